/*
 * Serves a list of audit-log rows to Qt views as a flat, read-only table. setRows replaces the
 * whole list and data answers each cell from it: formatted text for display, raw values under
 * Qt::UserRole. The split matters for sorting, since as text "01/02/2024" would come before
 * "31/01/2024".
 */
#include "framework/ui/services/DlgLogModel.h"

namespace ld::fw {

void AuditLogModel::setRows(std::vector<AuditLogRow> rows) {
  // The reset pair must enclose the change, so that attached views and proxies drop the indexes
  // they hold into the old rows.
  beginResetModel();
  m_rows = std::move(rows);
  endResetModel();
}

int AuditLogModel::rowCount(const QModelIndex& parent) const {
  // Cells have no children, so a valid parent has zero rows; Qt expects this of a table model.
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int AuditLogModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QString AuditLogModel::codeText(const std::optional<int>& code) {
  // 7 gives "00007". Five is a minimum width, so 123456 is shown whole.
  return code ? QStringLiteral("%1").arg(*code, 5, 10, QLatin1Char('0')) : QString();
}

QVariant AuditLogModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const AuditLogRow& row = m_rows[static_cast<size_t>(index.row())];
  auto code = [role](const std::optional<int>& value) -> QVariant {
    // A missing code gives an invalid QVariant, which keeps it distinct from a real code 0.
    if (role == Qt::UserRole) return value ? QVariant(*value) : QVariant();
    return codeText(value);
  };
  if (role == Qt::DisplayRole || role == Qt::UserRole) {
    switch (index.column()) {
    case ColUsuario:
      return code(row.userId);
    case ColDataMaq:
      if (role == Qt::UserRole) return row.dataMaq;
      return row.dataMaq.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case ColTabela:
      return row.tabela;
    case ColHistorico:
      return row.historicoText();
    case ColEmpresa:
      return code(row.empresa);
    case ColFilial:
      return code(row.filial);
    default:
      return {};
    }
  }
  if (role == Qt::ToolTipRole && index.column() == ColHistorico) return row.historicoText();
  return {};
}

QVariant AuditLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  switch (section) {
  case ColUsuario:
    return QStringLiteral("Usuário");
  case ColDataMaq:
    return QStringLiteral("Data Maq.");
  case ColTabela:
    return QStringLiteral("Tabela");
  case ColHistorico:
    return QStringLiteral("Histórico");
  case ColEmpresa:
    return QStringLiteral("Empresa");
  case ColFilial:
    return QStringLiteral("Filial");
  default:
    return {};
  }
}

} // namespace ld::fw
