// The save, the delete, the change check and the loading of a record of
// RecordEditor.
#include "framework/RecordEditor.h"

#include "framework/RecordValidation.h"
#include "framework/SqlBuilder.h"
#include "framework/SqlBuilderProc.h"
#include "platform/db/StoredProc.h"

#include <utility>

namespace ld::fw {

namespace {

// The placeholder receives the name of the user who saved the row last; see
// addChangedByOtherError.
const QString kChangedByOther =
    QStringLiteral("Os dados deste registro acabaram de ser modificados pelo usuário [%s]");
const QString kCriticalError = QStringLiteral("Error crítico no sistema :");
const QString kNotFound = QStringLiteral("Registro não encontrado !");

// Two stamps are the same change when they agree to the second.
bool sameStamp(const QDateTime& a, const QDateTime& b) {
  // Two missing stamps count as equal, while a stamp on one side only counts as a change.
  if (!a.isValid() || !b.isValid()) return a.isValid() == b.isValid();
  // Fractions of a second are ignored: 10:15:30.200 and 10:15:30.900 agree, 10:15:30.900 and
  // 10:15:31.000 do not.
  return a.date() == b.date() && a.time().hour() == b.time().hour() &&
         a.time().minute() == b.time().minute() && a.time().second() == b.time().second();
}

QString messageOf(const std::exception& e) {
  if (const auto* d = dynamic_cast<const db::DbError*>(&e)) return d->message();
  return QString::fromUtf8(e.what());
}

// Detaches a dataset event for a scope.
class DetachedEvent {
public:
  // The handler is moved out and the event left null until the scope ends; the destructor puts it
  // back on an exception too. The event must outlive this object, which holds a reference to it.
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
  // Joins a transaction that is already active instead of starting a second one.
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

// Runs in the record's own transaction, so a rollback takes the log entry away together with the
// write it describes.
void RecordEditor::LogDataSet(int operation) {
  db::StoredProc sp(connection(), QStringLiteral("SP_INSERT_LOG_RECORD"));
  sp.setParam(QStringLiteral("PID_USUARIO"), static_cast<int>(m_session.UserId));
  sp.setParam(QStringLiteral("PID_EMPRESA"), static_cast<int>(m_session.Empresa));
  sp.setParam(QStringLiteral("PID_FILIAL"), static_cast<int>(m_session.Estabelecimento));
  sp.setParam(QStringLiteral("PLG_TABELA"), defTable.TableName);
  sp.setParam(QStringLiteral("PLG_DATA_MAQ"), m_modules.now());
  sp.setParam(QStringLiteral("PLG_HISTORICO"),
              TsysDataModules::BuildLogText(operation, QString(), &defTable));
  sp.execute(*m_transaction);
}

// --- Reading the stored row ------------------------------------------------------------------

void RecordEditor::LocateRecord(const QStringList& keyFields, const QList<db::Value>& keyValues,
                                bool lockRow) {
  // Leaves the stored row open in defQuery, where CheckRecordChanged and LoadRecordFromQuery read
  // it. No match raises the not-found error, so callers that go on can count on a row.
  SqlCommand command = buildSelectSQL(defTable.TableName, defTable.MultiEmpresa, defTable.MultiFilial, {},
                                      keyFields, keyValues, {}, {}, {}, SessionFilter::current());
  // Inside the save or delete transaction the row is locked as it is read,
  // so nobody changes it between the check and the write.
  if (lockRow) command.lines << QStringLiteral("with lock");
  defQuery.clearSql();
  defQuery.SQL = command.lines;
  for (const auto& p : command.params)
    defQuery.setParam(p.first, p.second);
  defQuery.open();
  if (defQuery.isEmpty()) RaiseSysDatabaseError(kNotFound);
}

// Compares the audit stamp of the stored row with the one this screen read. The result is also
// kept in RecordChanged, and the stored row stays in defQuery for a reload. With lockRow the
// caller must have the transaction active, so that the lock lasts until its write.
bool RecordEditor::CheckRecordChanged(bool lockRow) {
  // With no record on screen there is nothing to compare; it is reported as changed.
  if (defTable.isEmpty()) {
    RecordChanged = true;
    return true;
  }
  const bool editing = defTable.state() == TDataSetState::Edit;
  QList<db::Value> keys;
  for (const QString& name : defTable.KeyFields) {
    const TField& f = defTable.fieldByName(name);
    // The user may have retyped a key field: if 10 became 20, the database still holds the row
    // under 10, so the old value has to be used to find it.
    keys << (editing ? f.oldValue() : f.value());
  }
  LocateRecord(defTable.KeyFields, keys, lockRow);
  const TField* stored = defQuery.findField(defTable.AuditDateField);
  const TField* mine = defTable.findField(defTable.AuditDateField);
  if (const TField* user = defQuery.findField(defTable.AuditUserField))
    m_changedByUserId = static_cast<int>(user->asInteger());
  // Without the audit date on both sides no change can be detected, and the record passes as
  // unchanged.
  if (!stored || !mine) {
    RecordChanged = false;
  } else {
    // While editing, the stamp the edit started from (the field itself may
    // already hold the new stamp of a save under way).
    const QDateTime read = editing ? defTable.SavedUpdateTime : mine->asDateTime();
    RecordChanged = !sameStamp(stored->asDateTime(), read);
  }
  return RecordChanged;
}

// Copies the row in defQuery into defTable. With empty set, the table is rebuilt with that single
// row and posted; otherwise the values go into the edit already open. The four events are detached
// so that filling the table does not set off the handlers meant for a user's own insert or post.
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
      // Fields are matched by name; one without a column in the query keeps its value.
      if (const TField* source = defQuery.findField(f->fieldName())) f->setValue(source->value());
    }
    if (empty)
      defTable.post();
    else
      defTable.SaveAudit(); // the edit now starts from the stored row
    defTable.Modified = false;
  } catch (...) {
    // The flag has to drop on failure as well, or the table would go on treating later changes as
    // loading.
    defTable.LoadingRecords = false;
    throw;
  }
  defTable.LoadingRecords = false;
  UpdateActions();
  // Details take their parameters from the master, so they are opened only after its new values
  // are in place.
  OpenDetails();
  emit recordChanged();
}

void RecordEditor::ReloadRecord(const TDataSet& source) {
  if (defTable.isEditing()) defTable.cancel();
  if (defTable.state() != TDataSetState::Browse || defTable.KeyFields.isEmpty()) return;
  QList<db::Value> keys;
  for (const QString& name : defTable.KeyFields) {
    const TField* f = source.findField(name);
    // A key field that the source lacks is searched for with an empty value.
    keys << (f ? f->value() : db::Value());
  }
  // Raises if the row is missing, before the table is emptied, so the record shown stays in place.
  LocateRecord(defTable.KeyFields, keys);
  LoadRecordFromQuery(true, true);
}

void RecordEditor::EditRecord() {
  if (defTable.state() != TDataSetState::Browse || defTable.isEmpty()) return;
  defTable.edit(); // runs the change check
  // The check has just read the stored row into defQuery, so the edit continues from the newer
  // values without another query.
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
  defTable.AddError(formatMessage(kChangedByOther, {changedByUserName()}), nullptr,
                    RecordErrorKind::ChangedByOther, false);
}

// Saves the record with up to kSaveAttempts tries. Only a lock conflict is retried; another engine
// error ends the loop and is listed in the table's errors, and other exceptions pass to the caller
// after a rollback. A save that fails without such an exception ends in EAbort, so returning
// normally means that it was saved.
void RecordEditor::SaveRecord() {
  SqlWaitCursor wait;
  SaveErrorText.clear();
  NewAfterSave = false;
  bool saved = false;
  // Taken before the first attempt, because an insert procedure can replace the key fields during
  // a write that is later rolled back.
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
          // The rollback above has already released this transaction's locks, so the wait does not
          // hold up other workstations.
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
  } catch (...) {
    // Refreshes the error list before the exception leaves, so errors collected by validation are
    // visible.
    finishSaveOrDelete();
    throw;
  }
  if (saved) {
    SaveErrorText.clear();
    NotifyDataChanged();
  } else {
    NewAfterSave = false;
    if (!SaveErrorText.isEmpty())
      defTable.AddError(kCriticalError + SaveErrorText, nullptr, RecordErrorKind::General, false);
  }
  finishSaveOrDelete();
  if (!saved) throw EAbort(SaveErrorText);
}

// Writes master and details in the caller's transaction, and posts defTable only at the end. Until
// that post the table is still in edit or insert state, which lets SaveRecord restore the stamp
// and keys after a failed write.
void RecordEditor::SaveToDatabase() {
  if (!defTable.isEditing()) return;
  const bool inserting = defTable.state() == TDataSetState::Insert;
  // A new record has no stored row to compare. For an edit, the check also locks the row until the
  // transaction ends.
  if (!inserting && CheckRecordChanged(true)) {
    // Another user saved the row since it was read: never overwrite it.
    addChangedByOtherError();
    throw EAbort();
  }
  // A detail row still being edited must be posted first, or its last changes would be missing
  // from ApplyDetails.
  CheckDetailsBrowseMode();
  defTable.StampAudit();
  defTable.ValidateRecord();
  defTableBeforePost();
  // Validation gathers errors instead of stopping at the first; this one test ends the save before
  // anything is written.
  if (defTable.PendingErrorCount() > 0) throw EAbort();
  if (inserting) {
    InsertRecordInDatabase();
    AfterInsertRecord();
  } else {
    UpdateRecordInDatabase();
  }
  // After the master, so that details of a new record can use the key the insert handed back.
  ApplyDetails();

  // defTableBeforePost and ValidateRecord have already run above; the detached event and
  // SkipValidation keep the post from repeating them.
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

void RecordEditor::InsertRecordInDatabase() {
  if (!defStoredProc_Insert.isEmpty()) {
    db::StoredProc sp(connection(), defStoredProc_Insert);
    ExecStoredProcFrom(sp, defTable, true, *m_transaction);
    // The procedure may assign the key itself. It is copied back before the log entry is written
    // and before AfterInsertRecord and the details run, all of which come after this point.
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
    CreateSQLUpdate(q, defTable.TableName, defTable.MultiEmpresa, defTable.MultiFilial, defTable,
                    defTable.KeyFields);
  }
  LogDataSet(opUpdate);
}

// Common ending of save and delete, on success and on failure alike.
void RecordEditor::finishSaveOrDelete() {
  refreshErrorView();
  defQueryLocate.close();
}

// --- Delete -----------------------------------------------------------------------------------------

void RecordEditor::DeleteRecordInDatabase() {
  SqlQuery q(connection(), m_transaction.get());
  DeleteSQL(q, defTable.TableName, defTable.MultiEmpresa, defTable.MultiFilial, defTable.KeyFields,
            defTable.GetKeyValues());
  // The log text is built from defTable, which still shows the deleted row: it is removed from the
  // screen only after the commit.
  LogDataSet(opDelete);
}

// Deletes the record shown, provided it is not being edited and the user has the delete right. The
// row is checked and locked first, as in a save, but a lock conflict is not retried here.
void RecordEditor::DeleteRecord() {
  if (defTable.isEmpty() || defTable.state() != TDataSetState::Browse) return;
  if (!rights().contains(taDelete)) RaiseSysDatabaseError(QStringLiteral("Acesso negado !"));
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
    // The reasons are already in the table's errors, so no general error is added, unlike in the
    // handler below.
    RollbackTransaction();
    finishSaveOrDelete();
    throw;
  } catch (const std::exception& e) {
    RollbackTransaction();
    // Holds the text only while the error view is refreshed; it is cleared before the exception
    // goes on.
    DeleteErrorText = messageOf(e);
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
