// The save, the delete, the change check and the loading of a record of
// RecordEditor.
#include "framework/record/RecordEditor.h"

#include "framework/data/RecordValidation.h"
#include "framework/data/SqlBuilder.h"
#include "framework/data/SqlBuilderProc.h"
#include "platform/db/StoredProc.h"

#include <utility>

namespace ld::fw {

namespace {

const QString kChangedByOther =
    QStringLiteral("Os dados deste registro acabaram de ser modificados pelo usuário [%s]");
// The same for a row that names nobody (a table without an audit user column).
const QString kChangedByAnother =
    QStringLiteral("Os dados deste registro acabaram de ser modificados por outro usuário");
const QString kCriticalError = QStringLiteral("Error crítico no sistema :");
const QString kNotFound = QStringLiteral("Registro não encontrado !");
// Every write of a row gives it a new version (the number of the
// transaction that wrote it): the change check compares it, not the
// workstations' clocks.
const QString kVersion = QStringLiteral("RDB$RECORD_VERSION");

// Detaches a dataset event for a scope.
class DetachedEvent {
public:
  explicit DetachedEvent(TDataSet::Event& event) : m_event(event), m_saved(std::exchange(event, nullptr)) {}
  ~DetachedEvent() { m_event = std::move(m_saved); }
  DetachedEvent(const DetachedEvent&) = delete;
  DetachedEvent& operator=(const DetachedEvent&) = delete;

private:
  TDataSet::Event& m_event;
  TDataSet::Event m_saved;
};

} // namespace

// --- Transactions ------------------------------------------------------------------------

void RecordEditor::StartTransaction() {
  SqlWaitCursor wait;
  if (!m_transaction->isActive()) m_transaction->start();
}

void RecordEditor::CommitTransaction() {
  SqlWaitCursor wait;
  if (m_transaction->isActive()) m_transaction->commit();
}

void RecordEditor::RollbackTransaction() {
  SqlWaitCursor wait;
  if (m_transaction->isActive()) m_transaction->rollback();
}

void RecordEditor::LogDataSet(int operation) {
  m_modules.InsertLogRecord(*m_transaction, m_session, defTable.TableName,
                            TsysDataModules::BuildLogText(operation, QString(), &defTable));
}

// --- Reading the stored row ------------------------------------------------------------------

void RecordEditor::LocateRecord(const QStringList& keyFields, const QList<db::Value>& keyValues,
                                bool lockRow) {
  if (!readStoredRow(keyFields, keyValues, lockRow, db::Value())) RaiseSysDatabaseError(kNotFound);
}

// Reads the stored row with its version into defQuery. With lockRow (inside
// the save or delete transaction) the row is locked as it is read, so
// nobody changes it between the check and the write; with a version, only
// a row still at that version is read and locked.
bool RecordEditor::readStoredRow(const QStringList& keyFields, const QList<db::Value>& keyValues,
                                 bool lockRow, const db::Value& lockVersion) {
  SqlCommand command = buildSelectSQL(defTable.TableName, defTable.MultiEmpresa, defTable.MultiFilial, {},
                                      keyFields, keyValues, {}, {}, {}, SessionFilter::of(m_session));
  const QString everyColumn = QStringLiteral("select *");
  if (command.lines.first().startsWith(everyColumn))
    command.lines.first().replace(0, everyColumn.size(),
                                  QStringLiteral("select %1.*, %1.%2").arg(defTable.TableName, kVersion));
  if (!lockVersion.isNull()) {
    const bool conditioned = command.lines.size() > 1;
    command.lines << (conditioned ? QStringLiteral(" and ") : QStringLiteral("where ")) + kVersion +
                         QStringLiteral(" = :VERSAO_LIDA");
    command.params << qMakePair(QStringLiteral("VERSAO_LIDA"), lockVersion);
  }
  if (lockRow) command.lines << QStringLiteral("with lock");
  defQuery.clearSql();
  defQuery.SQL = command.lines;
  for (const auto& p : command.params)
    defQuery.setParam(p.first, p.second);
  defQuery.open();
  return !defQuery.isEmpty();
}

db::Value RecordEditor::readVersion() const {
  return defTable.state() == TDataSetState::Edit ? m_bufferVersion : m_readVersion;
}

bool RecordEditor::CheckRecordChanged(bool lockRow) {
  if (defTable.isEmpty()) {
    RecordChanged = true;
    return true;
  }
  const bool editing = defTable.state() == TDataSetState::Edit;
  QList<db::Value> keys;
  for (const QString& name : defTable.KeyFields) {
    const TField& f = defTable.fieldByName(name);
    keys << (editing ? f.oldValue() : f.value());
  }
  // The version the screen's values came from (none for a record the
  // screen did not read: nothing to compare then).
  const db::Value mine = readVersion();
  if (lockRow && !mine.isNull()) {
    if (readStoredRow(defTable.KeyFields, keys, true, mine)) {
      RecordChanged = false;
    } else {
      // Saved by someone else since it was read: read it as it is now to
      // name who did it ("Registro não encontrado !" when it is gone).
      LocateRecord(defTable.KeyFields, keys, false);
      RecordChanged = true;
    }
  } else {
    LocateRecord(defTable.KeyFields, keys, lockRow);
    const TField* stored = defQuery.findField(kVersion);
    RecordChanged = !mine.isNull() && stored && stored->value() != mine;
  }
  m_changedByUserId = 0;
  if (const TField* user = defQuery.findField(defTable.AuditUserField))
    if (!user->isNull()) m_changedByUserId = static_cast<int>(user->asInteger());
  return RecordChanged;
}

void RecordEditor::LoadRecordFromQuery(bool empty, bool /*muteEvents*/) {
  DetachedEvent beforePost(defTable.beforePost);
  DetachedEvent afterPost(defTable.afterPost);
  DetachedEvent beforeInsert(defTable.beforeInsert);
  DetachedEvent afterInsert(defTable.afterInsert);
  defTable.LoadingRecords = true;
  try {
    if (empty) {
      defTable.emptyTable();
      defTable.append();
    }
    for (const auto& f : defTable.fields()) {
      if (!f->isDataField()) continue;
      if (const TField* source = defQuery.findField(f->fieldName())) f->setValue(source->value());
    }
    if (empty)
      defTable.post();
    else
      defTable.SaveAudit(); // the edit now starts from the stored row
    defTable.Modified = false;
    const TField* version = defQuery.findField(kVersion);
    m_bufferVersion = version ? version->value() : db::Value();
    if (empty) m_readVersion = m_bufferVersion;
  } catch (...) {
    defTable.LoadingRecords = false;
    throw;
  }
  defTable.LoadingRecords = false;
  UpdateActions();
  OpenDetails();
  emit recordChanged();
}

void RecordEditor::ReloadRecord(const TDataSet& source) {
  if (defTable.isEditing()) defTable.cancel();
  if (defTable.state() != TDataSetState::Browse || defTable.KeyFields.isEmpty()) return;
  QList<db::Value> keys;
  for (const QString& name : defTable.KeyFields) {
    const TField* f = source.findField(name);
    keys << (f ? f->value() : db::Value());
  }
  LocateRecord(defTable.KeyFields, keys);
  LoadRecordFromQuery(true, true);
}

void RecordEditor::EditRecord() {
  if (defTable.state() != TDataSetState::Browse || defTable.isEmpty()) return;
  requireRight(taEdit);
  defTable.edit(); // runs the change check
  if (RecordChanged) LoadRecordFromQuery(false, true);
}

// --- Save -----------------------------------------------------------------------------------------

void RecordEditor::defTableBeforePost() {
  if (defTable.Mode == kModeInsert) NewAfterSave = true;
}

void RecordEditor::defTableAfterInsert() {
  emit showMainPage();
  OpenDetails();
  emit recordChanged();
}

void RecordEditor::addChangedByOtherError() {
  const QString name = changedByUserName();
  defTable.AddError(name.isEmpty() ? kChangedByAnother : formatMessage(kChangedByOther, {name}), nullptr,
                    RecordErrorKind::ChangedByOther, false);
}

void RecordEditor::SaveRecord() {
  // The rights of whoever is logged in now, not of who opened the screen.
  if (defTable.isEditing()) requireWriteRight();
  SqlWaitCursor wait;
  SaveErrorText.clear();
  NewAfterSave = false;
  bool saved = false;
  QList<db::Value> typedKeys;
  for (const QString& name : defTable.KeyFields)
    if (const TField* f = defTable.findField(name)) typedKeys << f->value();

  // Puts the record back as the user left it after a failed attempt: the
  // audit stamp and, after a failed write, the key that an insert procedure
  // may have handed back.
  auto undoAttempt = [&](bool keys) {
    RollbackTransaction();
    if (!defTable.isEditing()) return;
    defTable.RestoreAudit();
    if (!keys) return;
    for (int i = 0; i < defTable.KeyFields.size() && i < typedKeys.size(); ++i)
      defTable.fieldByName(defTable.KeyFields[i]).setValue(typedKeys[i]);
  };

  try {
    m_savedVersion = db::Value();
    for (int attempt = 1; attempt <= kSaveAttempts && !saved; ++attempt) {
      StartTransaction();
      try {
        SaveErrorText.clear();
        SaveToDatabase();
        CommitTransaction();
        saved = true;
      } catch (const EsysDatabaseError&) {
        undoAttempt(false);
        throw;
      } catch (const db::DbError& e) {
        undoAttempt(true);
        if (e.kind() == db::ErrorKind::LockConflict) {
          // Another workstation holds the row: wait and try again.
          SaveErrorText = e.message();
          sleep(kRetryWaitMs);
          continue;
        }
        // Any other engine error will not go away by waiting: report it now.
        if (!ReportUniqueViolation(defTable, e)) SaveErrorText = e.message();
        break;
      } catch (...) {
        undoAttempt(false);
        throw;
      }
    }
    // Only what was committed leaves the edit: after a failed attempt the
    // record is still as typed, and the next attempt writes all of it again.
    if (saved) finishSave();
  } catch (...) {
    finishSaveOrDelete();
    throw;
  }
  if (saved) {
    SaveErrorText.clear();
    showStoredRecord();
    NotifyDataChanged();
  } else {
    NewAfterSave = false;
    if (!SaveErrorText.isEmpty())
      defTable.AddError(kCriticalError + SaveErrorText, nullptr, RecordErrorKind::General, false);
  }
  finishSaveOrDelete();
  if (!saved) throw EAbort(SaveErrorText);
}

void RecordEditor::SaveToDatabase() {
  if (!defTable.isEditing()) return;
  const bool inserting = defTable.state() == TDataSetState::Insert;
  if (!inserting && CheckRecordChanged(true)) {
    // Another user saved the row since it was read: never overwrite it.
    addChangedByOtherError();
    throw EAbort();
  }
  CheckDetailsBrowseMode();
  defTable.StampAudit();
  defTable.ValidateRecord();
  defTableBeforePost();
  addTypedTextErrors();
  if (defTable.PendingErrorCount() > 0) throw EAbort();
  if (inserting) {
    InsertRecordInDatabase();
    AfterInsertRecord();
  } else {
    UpdateRecordInDatabase();
  }
  ApplyDetails();
  m_savedVersion = versionAfterSave();
}

// The version the save gave the row, read in the save transaction by the
// record's key (as an insert procedure may have just numbered it).
db::Value RecordEditor::versionAfterSave() {
  if (defTable.KeyFields.isEmpty()) return {};
  const QList<db::Value> keys = defTable.GetKeyValues();
  const SqlCommand command =
      buildSelectSQL(defTable.TableName, defTable.MultiEmpresa, defTable.MultiFilial, {kVersion},
                     defTable.KeyFields, keys, {}, {}, {}, SessionFilter::of(m_session));
  SqlQuery q(connection(), m_transaction.get());
  q.SQL = command.lines;
  for (const auto& p : command.params)
    q.setParam(p.first, p.second);
  q.open();
  return q.isEmpty() ? db::Value() : q.fieldByName(kVersion).value();
}

// After the commit: the record and the details' rows take what was written.
void RecordEditor::finishSave() {
  m_readVersion = m_bufferVersion = m_savedVersion;
  {
    DetachedEvent beforePost(defTable.beforePost);
    defTable.SkipValidation = true;
    try {
      defTable.post();
    } catch (...) {
      defTable.SkipValidation = false;
      throw;
    }
    defTable.SkipValidation = false;
  }
  for (const auto& d : m_details)
    if (!d->alone()) d->commitUpdates();
}

void RecordEditor::showStoredRecord() {
  if (defTable.KeyFields.isEmpty() || defTable.isEmpty() || defTable.state() != TDataSetState::Browse) return;
  try {
    if (readStoredRow(defTable.KeyFields, defTable.GetKeyValues(), false, db::Value()))
      LoadRecordFromQuery(true, true);
  } catch (const std::exception&) {
    // The save stands; the screen keeps the record as it was written.
  }
}

void RecordEditor::InsertRecordInDatabase() {
  if (!defStoredProc_Insert.isEmpty()) {
    db::StoredProc sp(connection(), defStoredProc_Insert);
    ExecStoredProcFrom(sp, defTable, true, *m_transaction);
    for (const QString& name : defTable.KeyFields) {
      TField& f = defTable.fieldByName(name);
      f.setValue(GetStoredProcResult(sp, name, f.value()));
    }
  } else {
    SqlQuery q(connection(), m_transaction.get());
    CreateSQLInsert(q, defTable.TableName, defTable);
  }
  LogDataSet(opInsert);
}

void RecordEditor::UpdateRecordInDatabase() {
  if (!defStoredProc_Update.isEmpty()) {
    db::StoredProc sp(connection(), defStoredProc_Update);
    ExecStoredProcFrom(sp, defTable, true, *m_transaction);
  } else {
    SqlQuery q(connection(), m_transaction.get());
    q.setSession(&m_session);
    CreateSQLUpdate(q, defTable.TableName, defTable.MultiEmpresa, defTable.MultiFilial, defTable,
                    defTable.KeyFields);
  }
  LogDataSet(opUpdate);
}

void RecordEditor::finishSaveOrDelete() {
  refreshErrorView();
  defQueryLocate.close();
}

// --- Delete -----------------------------------------------------------------------------------------

void RecordEditor::DeleteRecordInDatabase() {
  SqlQuery q(connection(), m_transaction.get());
  q.setSession(&m_session);
  DeleteSQL(q, defTable.TableName, defTable.MultiEmpresa, defTable.MultiFilial, defTable.KeyFields,
            defTable.GetKeyValues());
  LogDataSet(opDelete);
}

void RecordEditor::DeleteRecord() {
  if (defTable.isEmpty() || defTable.state() != TDataSetState::Browse) return;
  requireRight(taDelete);
  SqlWaitCursor wait;
  StartTransaction();
  try {
    if (CheckRecordChanged(true)) {
      addChangedByOtherError();
      throw EAbort();
    }
    defTable.ValidateDelete();
    if (defTable.PendingErrorCount() > 0) throw EAbort();
    DeleteRecordInDatabase();
    CommitTransaction();
  } catch (const EAbort&) {
    RollbackTransaction();
    finishSaveOrDelete();
    throw;
  } catch (const std::exception& e) {
    RollbackTransaction();
    DeleteErrorText = db::errorMessage(e);
    defTable.AddError(DeleteErrorText, nullptr, RecordErrorKind::General, false);
    finishSaveOrDelete();
    DeleteErrorText.clear();
    throw;
  }
  // The row is gone from the database; now from the screen.
  defTable.deleteRecord();
  finishSaveOrDelete();
  NotifyDataChanged();
}

} // namespace ld::fw
