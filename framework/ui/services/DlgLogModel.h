#pragma once

#include "framework/services/AuditLogQuery.h"

#include <QAbstractTableModel>

#include <vector>

// The rows of the audit-log viewer's grid: "Usuário", "Data Maq.", "Tabela",
// "Histórico", "Empresa", "Filial". Codes show as "00000"; the sort role
// (Qt::UserRole) gives the raw values.
namespace ld::fw {

class AuditLogModel : public QAbstractTableModel {
  Q_OBJECT

public:
  enum Column { ColUsuario, ColDataMaq, ColTabela, ColHistorico, ColEmpresa, ColFilial, ColumnCount };

  explicit AuditLogModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  void setRows(std::vector<AuditLogRow> rows);
  const std::vector<AuditLogRow>& rows() const { return m_rows; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // "00000" of a code; empty for none.
  static QString codeText(const std::optional<int>& code);

private:
  std::vector<AuditLogRow> m_rows;
};

} // namespace ld::fw
