#pragma once

#include "journal/EntrySearch.h"
#include "platform/db/Row.h"

#include <QAbstractTableModel>
#include <QColor>

#include <vector>

namespace ld::journal {

// The search grid's rows (the rows of the search procedures) with their
// columns and text colours.
class SearchResultModel : public QAbstractTableModel {
  Q_OBJECT

public:
  enum Column {
    ColLote,
    ColLanc,
    ColContaDebito,
    ColContaCredito,
    ColData,
    ColValor,
    ColHistorico,
    ColFilialDebito,
    ColFilialCredito,
    ColCustoDebito,
    ColCustoCredito,
    ColGrupo,
    ColumnCount
  };

  explicit SearchResultModel(QObject* parent = nullptr);

  void setRows(std::vector<db::Row> rows);
  const std::vector<db::Row>& rows() const { return m_rows; }

  // The colour of a row colour (window text as given).
  static QColor colourOf(RowColour colour, const QColor& windowText);
  // The row's colour by its type, batch, group and sources.
  static RowColour rowColour(const db::Row& row);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  std::vector<db::Row> m_rows;
};

} // namespace ld::journal
