#pragma once

#include "framework/session/ConnectDatabase.h"
#include "platform/Aliases.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/db/Value.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ld::fw {

class TsysControl;

// One field of a record as the audit log sees it.
struct AuditField {
  QString label; // display label, or the field name when it has none
  QString text;  // the value as text
  bool visible = true;
  bool isNull = false;
  bool secret = false; // passwords and the like never enter the audit text
};

// Anything whose current record can be written to the audit log.
class AuditSource {
public:
  virtual ~AuditSource() = default;
  virtual std::vector<AuditField> auditFields() const = 0;
};

// Operation numbers of the audit text.
enum AuditOperation { opInsert = 0, opDelete = 1, opUpdate = 2 };

// The main data module: owner of the main connection (`VantorServer`) and
// its one transaction, the second direct connection to the same database
// (`VantConection`), the sibling modules' connections, the transaction
// helpers, the audit-log writer and the help-text reader. The login and the
// rights (framework/Login.h, framework/Rights.h) work through it.
class TsysDataModules {
public:
  explicit TsysDataModules(TsysControl& control);
  virtual ~TsysDataModules();
  TsysDataModules(const TsysDataModules&) = delete;
  TsysDataModules& operator=(const TsysDataModules&) = delete;

  TsysControl& control() const { return m_control; }

  // The main connection. Throws when none is open.
  db::Connection& VantorServer() const;
  bool isConnected() const { return m_main != nullptr && m_main->isOpen(); }
  // Takes over an open connection as the main one (drops any open
  // transaction); its transaction is made with `options`.
  void setMainConnection(std::unique_ptr<db::Connection> connection, db::TransactionOptions options = {});
  void closeMainConnection();

  // The main connection's transaction (started or not).
  db::Transaction& transaction() const;
  bool inTransaction() const { return m_transaction && m_transaction->isActive(); }

  // Start-if-none: true when this call started the transaction, so that only
  // the starter ends it.
  bool StartTransaction();
  void CommitTransaction();
  void RollbackTransaction();

  // Writes one audit row in the caller's transaction (starts none).
  void InsertLogRecord(const QString& table, const QString& text);
  // The same in a transaction of the caller's own (a unit that commits its
  // change and its audit row together), for the given session's user and
  // branch; the company is the session's unless given.
  void InsertLogRecord(db::Transaction& tx, const TsysControl& session, const QString& table,
                       const QString& text, std::optional<int> company = std::nullopt);
  // Builds the audit text of a record and writes it.
  void LogDataSet(const QString& table, int operation, const QString& key, const AuditSource* dataSet);
  // The audit text LogDataSet writes (exposed for the screens and tests).
  static QString BuildLogText(int operation, const QString& key, const AuditSource* dataSet);

  QString GetHelpText(int tag);

  // --- Connections (ConnectDatabase.cpp) ------------------------------------
  // Opens the main and the direct connection to the client's database, by
  // the alias that the session's settings name: normal (ServerName), a
  // choice among the aliases (MultiAlias) or a client code that prefixes
  // the alias (MultiAliasWeb). Updates ServerName, HostName, HostPath,
  // DatabasePath, Reports and ClientCode as the mode says. A failure is
  // shown through the message helpers and then ends the program: throws
  // EProgramEnd carrying the text shown.
  void ConnectDatabase(const ConnectPrompts& prompts = {});
  // Opens one sibling module's database (ModuleKind); the payroll one asks
  // for its alias through prompts.selectAlias. On failure shows "Erro na
  // conexão com o ..." and returns false; a payroll choice closed without a
  // selection returns false without a message.
  bool ConnectModuleDatabase(int kind, const ConnectPrompts& prompts = {});
  // The module's connection when it is open, else nullptr.
  db::Connection* moduleConnection(int kind) const;
  // The payroll alias last chosen (empty before the first choice).
  const QString& lastPayrollAlias() const { return m_lastPayrollAlias; }

  // The "SERVER NAME" of an alias; empty when the alias or the parameter
  // does not exist.
  QString GetAliasServerName(const QString& alias);
  // The alias file ("Aliases.ini" beside the configuration file), read on
  // first use.
  const Aliases& aliases();
  void setAliases(Aliases aliases);

  // The direct connection and its default transaction (not started).
  // Throw when the connection is not open.
  db::Connection& VantConection() const;
  db::Transaction& VantorTransaction() const;
  // Takes over an open connection as the direct one (tests and embedded
  // set-ups that open their connections themselves).
  void setDirectConnection(std::unique_ptr<db::Connection> connection);

  // The workstation clock; tests may replace it.
  void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
  QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

private:
  void closeDirectConnection();

  TsysControl& m_control;
  std::unique_ptr<db::Connection> m_main;
  std::unique_ptr<db::Transaction> m_transaction;
  std::unique_ptr<db::Connection> m_direct;
  std::unique_ptr<db::Transaction> m_directTransaction;
  std::array<std::unique_ptr<db::Connection>, kModuleKindCount> m_modules;
  std::optional<Aliases> m_aliases;
  QString m_lastPayrollAlias;
  std::function<QDateTime()> m_clock;
};

// Start-if-none for one scope: starts the main connection's transaction when
// none is open; commit() commits it and leaving the scope without commit()
// rolls it back, both only when this scope started it (an outer transaction
// is left to its owner).
class ScopedTransaction {
public:
  explicit ScopedTransaction(TsysDataModules& modules)
      : m_modules(modules), m_started(modules.StartTransaction()) {}
  ~ScopedTransaction();
  ScopedTransaction(const ScopedTransaction&) = delete;
  ScopedTransaction& operator=(const ScopedTransaction&) = delete;

  bool started() const { return m_started; }
  db::Transaction& transaction() const { return m_modules.transaction(); }
  void commit();

private:
  TsysDataModules& m_modules;
  bool m_started;
  bool m_done = false;
};

// The process-wide data module (shared by the program and the libraries it
// loads). Install one with ScopedSysDataModules.
TsysDataModules& sysDataModules();
bool hasSysDataModules();

class ScopedSysDataModules {
public:
  explicit ScopedSysDataModules(TsysDataModules& modules);
  ~ScopedSysDataModules();
  ScopedSysDataModules(const ScopedSysDataModules&) = delete;
  ScopedSysDataModules& operator=(const ScopedSysDataModules&) = delete;

private:
  TsysDataModules* m_previous;
};

} // namespace ld::fw
