#pragma once

#include "platform/db/Value.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The audit-log viewer's logic: its filters and their defaults, the orders,
// the query they make (values always as parameters) and the rows it reads.
namespace ld::fw {

class TsysDataModules;

// The order of the listed rows: as written, by workstation time, by user.
enum class AuditLogOrder { Inclusao, DataHora, Usuario };

struct AuditLogFilter {
  QDateTime start;           // "Data/Hora Inicial", included
  QDateTime end;             // "Data/Hora Final", included to the end of its second
  std::optional<int> userId; // the chosen user; nothing: every user
  QString table;             // compared exactly as typed; empty: every table
  AuditLogOrder order = AuditLogOrder::Inclusao;

  // The first day of today's month at 00:00:00 to today at 23:59:59.
  static AuditLogFilter defaults(QDate today);
};

// One LOG_RECORD row.
struct AuditLogRow {
  std::optional<int> userId;
  QDateTime dataMaq;
  QString tabela;
  QString historico;
  std::optional<int> empresa;
  std::optional<int> filial;
  QDate dataSrv;

  // The audit text as the grid shows it (at most 1024 characters).
  QString historicoText() const { return historico.left(1024); }
};

// A user of the "Usuário" lookup.
struct AuditLogUser {
  int id = 0;
  QString login;
  QString name;
};

// A query text with its parameters, in order of appearance.
struct AuditLogSql {
  QString text;
  std::vector<std::pair<QString, db::Value>> params;
};

// The query of a search over the companies given: only their rows are read
// (no company given: the query reads nothing).
AuditLogSql BuildAuditLogQuery(const AuditLogFilter& filter, const QList<int>& companies);

// Runs the search on the main connection (in its transaction when one is
// open, else in one of its own). No company given: no rows.
std::vector<AuditLogRow> SearchAuditLog(TsysDataModules& modules, const AuditLogFilter& filter,
                                        const QList<int>& companies);

// The users of the lookup, by login; the reserved master account is not
// listed and passwords are never read.
std::vector<AuditLogUser> ListAuditLogUsers(TsysDataModules& modules);

} // namespace ld::fw
