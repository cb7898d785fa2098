#pragma once

#include "framework/data/SysTableDataSet.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QVector>

namespace ld::fw {

// A dataset shown in a grid: one row per record (plus the record being
// inserted, at its place), one column per visible field, headed by the
// field's display label. The record being edited shows its edit buffer.
// The model follows the dataset's changes; it is read-only (screens edit
// through their controls and the dataset).
class DataSetModel : public QAbstractTableModel {
  Q_OBJECT

public:
  explicit DataSetModel(TDataSet* dataSet = nullptr, QObject* parent = nullptr);

  void setDataSet(TDataSet* dataSet);
  TDataSet* dataSet() const { return m_dataSet; }

  // The dataset's field shown in a column, or nullptr.
  TField* fieldAt(int column) const;
  // The grid row of the dataset's current record (-1 when none).
  int currentRow() const;
  // Makes the record of a grid row the dataset's current one.
  void setCurrentRow(int row);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
  void rebuild();
  void onFieldChanged(int fieldIndex);
  // The stored record of a grid row; -1 for the row being inserted.
  int recordOfRow(int row) const;
  bool showsBuffer(int row) const;

  QPointer<TDataSet> m_dataSet;
  QVector<int> m_columns; // dataset field index per column
};

} // namespace ld::fw
