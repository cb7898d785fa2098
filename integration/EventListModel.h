#pragma once

#include "integration/Evento.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <memory>
#include <vector>

namespace ld::integration {

// The event list of the payroll calculation: one row per event, with the
// columns the processing window shows (code, title, quantity, unit,
// earning, discount and a state column). The texts and images are set by
// the engine; the model only keeps and shows them.
class EventListModel : public QAbstractTableModel {
  Q_OBJECT
public:
  enum Column { ColCode, ColTitle, ColQuantity, ColUnit, ColEarning, ColDiscount, ColState, ColumnCount };
  // The image index of a cell (code column: the blocking image; state
  // column: the launch image), -1 for none.
  static constexpr int ImageIndexRole = Qt::UserRole + 1;

  struct RowData {
    std::shared_ptr<TEvento> event;
    QStringList texts; // one per column
    int codeImage = -1;
    int stateImage = -1;
  };

  explicit EventListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  const RowData& rowData(int row) const { return m_rows.at(static_cast<size_t>(row)); }
  const std::shared_ptr<TEvento>& eventAt(int row) const { return rowData(row).event; }
  // The row of that event, -1 when it is not listed.
  int rowOf(const TEvento* event) const;

  void appendRow(RowData row);
  void updateRow(int row, RowData data);
  void removeRowAt(int row);
  void clear();

  // Changes between begin and end are announced as one reset (nesting
  // allowed), so a view redraws once.
  void beginBulkUpdate();
  void endBulkUpdate();
  bool inBulkUpdate() const { return m_bulk > 0; }

private:
  std::vector<RowData> m_rows;
  int m_bulk = 0;
};

} // namespace ld::integration
