#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/db/Value.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace ld::fw {

class TsysControl;

// One field of a record as the audit log sees it.
struct AuditField {
  QString label;        // display label, or the field name when it has none
  QString text;         // the value as text
  bool visible = true;
  bool isNull = false;
  bool secret = false;  // passwords and the like never enter the audit text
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
// its one transaction, the transaction helpers, the audit-log writer and the
// help-text reader. The connection and alias logic build on it.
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
  // Takes over an open connection as the main one (drops any open transaction).
  void setMainConnection(std::unique_ptr<db::Connection> connection);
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
  // Builds the audit text of a record and writes it.
  void LogDataSet(const QString& table, int operation, const QString& key,
                  const AuditSource* dataSet);
  // The audit text LogDataSet writes (exposed for the screens and tests).
  static QString BuildLogText(int operation, const QString& key, const AuditSource* dataSet);

  QString GetHelpText(int tag);

  // The workstation clock; tests may replace it.
  void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
  QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

private:
  TsysControl& m_control;
  std::unique_ptr<db::Connection> m_main;
  std::unique_ptr<db::Transaction> m_transaction;
  std::function<QDateTime()> m_clock;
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
