#pragma once

#include "framework/data/SqlBuilderQuery.h"
#include "framework/data/SysTableDataSet.h"
#include "framework/data/SysTableRules.h"
#include "framework/session/SysDataModules.h"
#include "framework/session/SysTableSecurity.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace ld::fw {

// Record modes of a validating table.
inline constexpr quint8 kModeBrowse = 1;
inline constexpr quint8 kModeInsert = 2;
inline constexpr quint8 kModeEdit = 3;

// The record buffer of a record-maintenance screen: an in-memory dataset
// holding the record looked at, inserted or edited, with the user's rights
// from the secured menu item that opened the screen, field rules checked
// before a post (ValidateRecord), referential rules checked before a delete
// (ValidateDelete), automatic codes, carry-over of chosen fields into the
// next new record, the company and branch fill, the audit columns and the
// pending error list that the screen shows.
//
// Loading rows from the database and writing them is the screen's work;
// the table queries the database only for its checks, through `Query`.
class TSysTable : public TDataSet, public AuditSource {
  Q_OBJECT

public:
  // The session fills the company and branch and the audit user; the data
  // module, when given, also dates the audit stamp by its clock.
  TSysTable(TsysControl& session, TsysDataModules* modules, QObject* owner = nullptr);
  explicit TSysTable(TsysDataModules& modules, QObject* owner = nullptr);
  ~TSysTable() override;

  TsysControl& session() const { return m_session; }
  TsysDataModules* dataModules() const { return m_modules; }

  // --- Settings -------------------------------------------------------------
  QString TableName;
  // The query of the duplicate, lookup and automatic-code checks; cleared
  // when the query is destroyed. Without one those checks do not run.
  QPointer<SqlQuery> Query;
  bool MultiEmpresa = false;
  bool MultiFilial = false; // only together with MultiEmpresa
  TValidCommands Commands{this};
  bool LoadFromFile = false;
  TEventValidate OnValidate;
  TEventGenerate OnGenerate;

  // --- State ----------------------------------------------------------------
  bool Modified = false;
  bool LoadingRecords = false;
  // The secured menu item whose options are the rights; none means no right.
  const SecuredItem* MenuItem = nullptr;
  QStringList KeyFields;
  // The audit columns a save stamps (a table whose key is ID_USUARIO names
  // another user column).
  QString AuditUserField = QStringLiteral("ID_USUARIO");
  QString AuditDateField = QStringLiteral("DT_UPDATE");
  bool SkipValidation = false;
  quint8 Mode = kModeBrowse;
  bool DuplicatesModified = false;
  TErrorList PendingErrors;
  TErrorList AcknowledgedErrors;
  QStringList Displays;
  QStringList OrderBy;
  int SavedUserId = 0;
  QDateTime SavedUpdateTime;

  // --- Errors ---------------------------------------------------------------
  // Adds a pending error unless the message is blank or already pending or
  // acknowledged.
  void AddError(const QString& message, QObject* control, int kind, bool ignorable);
  void ClearErrors();
  // Pending errors not acknowledged: a post goes on only when there are none.
  int PendingErrorCount() const;
  // Acknowledges every pending ignorable error.
  void AcceptIgnorableErrors();

  // --- Keys, rights, audit, mode ---------------------------------------------
  QList<db::Value> GetKeyValues() const;
  TSecurityOptions GetAccessOptions() const;
  void SaveAudit();
  void StampAudit();
  void RestoreAudit();
  void SetMode(quint8 mode);
  void UpdateMode();

  // --- Steps of a record's life (overridable) ----------------------------------
  virtual void SetCompanyFields();
  virtual void BuildKeyFieldList();
  virtual void SaveDuplicateValues();
  virtual void ApplyDuplicateValues();
  virtual void ValidateRecord();
  virtual void ValidateDelete();

  // The current record for the audit log.
  std::vector<AuditField> auditFields() const override;

protected:
  void DoBeforeInsert() override;
  void DoAfterInsert() override;
  void DoBeforeEdit() override;
  void DoAfterEdit() override;
  void DoBeforePost() override;
  void DoAfterCancel() override;
  void DoBeforeDelete() override;
  void DoAfterDelete() override;
  void DoAfterOpen() override;
  void DataEvent(TDataEvent event, TField* field) override;

private:
  void requireRight(TSecurityOption right) const;

  TsysControl& m_session;
  TsysDataModules* m_modules;
};

// True when the error list holds that exact message.
bool containsMessage(const TErrorList& list, const QString& message);

// Conversions for carry-over values: whether a value may go into a field as
// it is, the empty value of a field's type, and a typed text as a value of
// the field's type (std::invalid_argument when it is not a number for a
// numeric field).
bool ValueFitsField(const TField& field, const db::Value& value);
db::Value EmptyValueFor(const TField& field);
db::Value TextToFieldValue(const TField& field, const QString& text);

} // namespace ld::fw
