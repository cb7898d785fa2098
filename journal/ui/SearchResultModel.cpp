/*
 * Serves the rows of a search to a grid, formatting cells on demand instead of keeping formatted
 * copies. setRows swaps the whole set under a model reset; data then finds the row, picks its
 * field by column number, and takes the text colour from other fields of the same row through
 * rowColour and colourOf. The column numbers tie together the alignment switch, the field switch
 * and the caption list, so a new column needs its place in them; one left out of the field switch
 * shows blank without any error.
 */
#include "journal/ui/SearchResultModel.h"

#include <QApplication>
#include <QPalette>

namespace ld::journal {

namespace {

// A null batch or group counts as 0 in the colour rule.
int intOf(const db::Value& v) {
  return v.isNull() ? 0 : static_cast<int>(v.toInt());
}

} // namespace

SearchResultModel::SearchResultModel(QObject* parent) : QAbstractTableModel(parent) {}

// The swap must stay between the two reset calls: views drop their old indexes and ask for the row
// count again, so none reads past the end of a shorter set.
void SearchResultModel::setRows(std::vector<db::Row> rows) {
  beginResetModel();
  m_rows = std::move(rows);
  endResetModel();
}

QColor SearchResultModel::colourOf(RowColour colour, const QColor& windowText) {
  switch (colour) {
  case RowColour::Maroon:
    return {128, 0, 0};
  case RowColour::Navy:
    return {0, 0, 128};
  case RowColour::DarkTeal:
    return {0, 64, 64};
  case RowColour::Olive:
    return {128, 128, 0};
  case RowColour::Grey:
    return {128, 128, 128};
  // Leaves the switch so that the caller's own window text colour is returned.
  case RowColour::WindowText:
    break;
  }
  return windowText;
}

// The history comes from IT_HISTORICO_F, not from the IT_HISTORICO that the grid displays, so a
// row's colour can depend on text the user does not see.
RowColour SearchResultModel::rowColour(const db::Row& r) {
  return EntryRowColour(
      r.value(QStringLiteral("IT_TIPO")).toString(), intOf(r.value(QStringLiteral("ID_LANCAMENTO"))),
      intOf(r.value(QStringLiteral("ID_ITEM_GRUPO"))), r.value(QStringLiteral("IT_HISTORICO_F")).toString(),
      r.value(QStringLiteral("IT_SISTEMA_EXPORTADOR")).toString());
}

int SearchResultModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int SearchResultModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant SearchResultModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const db::Row& r = m_rows.at(static_cast<size_t>(index.row()));
  // The palette is read at each request, so rows without a colour of their own follow a palette
  // change without being loaded again.
  if (role == Qt::ForegroundRole)
    return colourOf(rowColour(r), QApplication::palette().color(QPalette::WindowText));
  if (role == Qt::TextAlignmentRole) {
    switch (index.column()) {
    case ColLote:
    case ColLanc:
    case ColValor:
    case ColFilialDebito:
    case ColFilialCredito:
    case ColCustoDebito:
    case ColCustoCredito:
    case ColGrupo:
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    default:
      return {};
    }
  }
  if (role != Qt::DisplayRole) return {};
  const auto text = [&r](const char* name) { return r.value(QString::fromLatin1(name)).toString(); };
  switch (index.column()) {
  case ColLote:
    return text("ID_LANCAMENTO");
  case ColLanc:
    return text("ID_ITEM");
  case ColContaDebito:
    return text("PL_DESCRICAO_DEBITO");
  case ColContaCredito:
    return text("PL_DESCRICAO_CREDITO");
  case ColData:
    return r.value(QStringLiteral("IT_DATA")).toDate().toString(QStringLiteral("dd/MM/yyyy"));
  case ColValor:
    return r.value(QStringLiteral("IT_VALOR")).toMoney().toString(2, QLatin1Char(','), QLatin1Char('.'));
  case ColHistorico:
    return text("IT_HISTORICO");
  case ColFilialDebito:
    return text("ID_FILIAL_DEBITO");
  case ColFilialCredito:
    return text("ID_FILIAL_CREDITO");
  case ColCustoDebito:
    return text("ID_CUSTO_DEBITO");
  case ColCustoCredito:
    return text("ID_CUSTO_CREDITO");
  case ColGrupo:
    return text("ID_ITEM_GRUPO");
  default:
    return {};
  }
}

QVariant SearchResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // The order must match the Column enum, since the section number is the list index; value()
  // gives an empty caption for a section outside the list.
  static const QStringList captions{
      QStringLiteral("Lote"),          QStringLiteral("Lanc."),         QStringLiteral("Conta Débito"),
      QStringLiteral("Conta Crédito"), QStringLiteral("Data"),          QStringLiteral("Valor"),
      QStringLiteral("Histórico"),     QStringLiteral("Filial Débito"), QStringLiteral("Filial Crédito"),
      QStringLiteral("Custo Débito"),  QStringLiteral("Custo Crédito"), QStringLiteral("Grupo")};
  return captions.value(section);
}

} // namespace ld::journal
