/*
 * Keeps the main connection and its one transaction in step, so that a caller either starts the
 * transaction or joins the one already running. Audit rows and help texts go through stored
 * procedures on a transaction, and ScopedTransaction wraps start, commit and rollback for one
 * scope. The pointer g_modules makes one module reachable process-wide; ScopedSysDataModules sets
 * it and puts the former one back. A main connection must be set before the transaction is used,
 * since VantorServer throws without one.
 */
#include "framework/session/SysDataModules.h"

#include "framework/session/SysControl.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"

namespace ld::fw {

namespace {
TsysDataModules* g_modules = nullptr;

QString operationWord(int operation) {
  switch (operation) {
  case opInsert:
    return QStringLiteral("Inclusão");
  case opDelete:
    return QStringLiteral("Exclusão");
  case opUpdate:
    return QStringLiteral("Alteração");
  default:
    return QString();
  }
}
} // namespace

TsysDataModules::TsysDataModules(TsysControl& control) : m_control(control) {}

TsysDataModules::~TsysDataModules() {
  // Without this, hasSysDataModules would go on reporting a module that no longer exists.
  if (g_modules == this) g_modules = nullptr;
  // Each close has its own try: an exception leaving a destructor ends the program, and one failed
  // close must not keep the remaining connections from being closed.
  try {
    closeMainConnection();
  } catch (...) {
  }
  try {
    closeDirectConnection();
  } catch (...) {
  }
  for (auto& module : m_modules) {
    try {
      if (module) module->close();
    } catch (...) {
    }
  }
}

db::Connection& TsysDataModules::VantorServer() const {
  if (!m_main)
    throw db::DbError(QStringLiteral("Não há conexão com o banco de dados."), QString(), {}, {},
                      db::ErrorKind::Connection);
  return *m_main;
}

void TsysDataModules::setMainConnection(std::unique_ptr<db::Connection> connection,
                                        db::TransactionOptions options) {
  closeMainConnection();
  m_main = std::move(connection);
  // Made after the move because the transaction is bound to the connection now held in m_main; the
  // connection passed in must not be null.
  m_transaction = std::make_unique<db::Transaction>(*m_main, options);
}

void TsysDataModules::closeMainConnection() {
  // The transaction goes first, as it was built on the connection closed below.
  if (m_transaction && m_transaction->isActive()) m_transaction->rollback();
  m_transaction.reset();
  if (m_main) {
    // Moving the pointer out leaves m_main null even when close throws, so the module then counts
    // as unconnected.
    auto c = std::move(m_main);
    c->close();
  }
}

db::Transaction& TsysDataModules::transaction() const {
  // Called only for its exception: with no main connection m_transaction is null and must not be
  // dereferenced.
  VantorServer();
  return *m_transaction;
}

bool TsysDataModules::StartTransaction() {
  db::Transaction& t = transaction();
  if (t.isActive()) return false;
  t.start();
  return true;
}

void TsysDataModules::CommitTransaction() {
  // Does nothing when no transaction is active or no connection is set.
  if (inTransaction()) m_transaction->commit();
}

void TsysDataModules::RollbackTransaction() {
  if (inTransaction()) m_transaction->rollback();
}

void TsysDataModules::InsertLogRecord(const QString& table, const QString& text) {
  // In the caller's transaction: the audit row stands or falls with the change.
  InsertLogRecord(transaction(), m_control, table, text);
}

void TsysDataModules::InsertLogRecord(db::Transaction& tx, const TsysControl& session, const QString& table,
                                      const QString& text, std::optional<int> company) {
  db::StoredProc sp(tx.connection(), QStringLiteral("SP_INSERT_LOG_RECORD"));
  sp.setParam(QStringLiteral("PID_USUARIO"), static_cast<int>(session.UserId));
  sp.setParam(QStringLiteral("PID_EMPRESA"), company.value_or(static_cast<int>(session.Empresa)));
  sp.setParam(QStringLiteral("PID_FILIAL"), static_cast<int>(session.Estabelecimento));
  sp.setParam(QStringLiteral("PLG_TABELA"), table);
  // The time comes from the module's clock, which setClock can replace, not from the database.
  sp.setParam(QStringLiteral("PLG_DATA_MAQ"), now());
  sp.setParam(QStringLiteral("PLG_HISTORICO"), text);
  sp.execute(tx);
}

QString TsysDataModules::BuildLogText(int operation, const QString& key, const AuditSource* dataSet) {
  QString fields;
  if (dataSet) {
    QStringList pairs;
    for (const AuditField& f : dataSet->auditFields()) {
      if (!f.visible || f.isNull || f.secret) continue;
      pairs << f.label + QStringLiteral(":=") + f.text;
    }
    fields = pairs.join(QStringLiteral("; "));
  }
  const QString head =
      operationWord(operation) + (key.isEmpty() ? QString() : QLatin1Char('{') + key + QLatin1Char('}'));
  // Keeps the whole text within 255 characters: insert with key "15" gives the head "Inclusão{15}"
  // of 12, so 239 remain for the fields and 12 + 3 + 239 + 1 = 255.
  const qsizetype limit = 255 - (head.size() + 4); // ": []"
  // The test is needed because QString::left returns the whole string for a negative length.
  fields = limit > 0 ? fields.left(limit) : QString();
  return head + QStringLiteral(": [") + fields + QLatin1Char(']');
}

void TsysDataModules::LogDataSet(const QString& table, int operation, const QString& key,
                                 const AuditSource* dataSet) {
  InsertLogRecord(table, BuildLogText(operation, key, dataSet));
}

QString TsysDataModules::GetHelpText(int tag) {
  // Joins a caller's transaction if there is one; the commit and the rollback below then leave it
  // alone.
  const bool started = StartTransaction();
  try {
    db::StoredProc sp(VantorServer(), QStringLiteral("SP_HELP"));
    sp.setParam(QStringLiteral("PTAG"), tag);
    sp.setParam(QStringLiteral("PTIPO"), QStringLiteral("X"));
    sp.execute(transaction());
    const QString text = sp.value(QStringLiteral("RHELP")).toString();
    if (started) CommitTransaction();
    return text;
  } catch (...) {
    if (started) RollbackTransaction();
    throw;
  }
}

ScopedTransaction::~ScopedTransaction() {
  if (m_started && !m_done) {
    try {
      m_modules.RollbackTransaction();
    } catch (...) {
      // Leaving after a failure: the original error is the one that matters.
    }
  }
}

void ScopedTransaction::commit() {
  if (m_started && !m_done) m_modules.CommitTransaction();
  // Set only after the commit has returned, so if it throws, the destructor still tries a
  // rollback.
  m_done = true;
}

TsysDataModules& sysDataModules() {
  if (!g_modules) throw std::logic_error("no data module installed");
  return *g_modules;
}

bool hasSysDataModules() {
  return g_modules != nullptr;
}

ScopedSysDataModules::ScopedSysDataModules(TsysDataModules& modules) : m_previous(g_modules) {
  g_modules = &modules;
}

ScopedSysDataModules::~ScopedSysDataModules() {
  // Nested scopes must end in reverse order, or an outer module would be replaced by the wrong
  // one.
  g_modules = m_previous;
}

} // namespace ld::fw
