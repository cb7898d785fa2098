/*
 * Runs one record through its life: defTable holds it, the details hang on it, and a single
 * transaction writes them. The actions pass their work through guard, which turns exceptions into
 * messages, and hand over to overridable steps such as EditRecord and SaveRecord. Events of
 * defTable lead back here, so an edit begins with a check against the stored row and state changes
 * refresh the actions and the message list. Two lists shared by all editors, one of open editors
 * and one of followers, carry the news of a save to other screens. Details registered before
 * open() are prepared by it, later ones on arrival.
 */
#include "framework/record/RecordEditor.h"

#include "framework/base/Words.h"
#include "framework/data/DefFile.h"
#include "framework/data/SqlBuilderProc.h"
#include "framework/data/SysTableRules.h"
#include "framework/session/CommandHostRequest.h"
#include "framework/session/Login.h"
#include "platform/db/StoredProc.h"

#include <QPointer>
#include <QThread>

#include <stdexcept>
#include <utility>

namespace ld::fw {

namespace {

// Built at first use, so no static initialisation order matters. The pointers are not owned: the
// constructor adds an editor and the destructor takes it out.
QList<RecordEditor*>& editors() {
  static QList<RecordEditor*> list;
  return list;
}

// The guarded pointer turns null when the owner is destroyed; it must be tested before reread
// runs, since the function may use that owner.
struct SaveFollower {
  QPointer<QObject> owner;
  std::function<void()> reread;
};

QList<SaveFollower>& saveFollowers() {
  static QList<SaveFollower> list;
  return list;
}

QString stampText(const QDateTime& stamp) {
  return QLatin1Char(' ') + StampText(stamp);
}

// Being ignorable changes the icon only for empty values and for kinds not named here; an
// ignorable duplicate still shows "KEY_ERROR".
QString iconForError(const TRecordError& e) {
  switch (e.Kind) {
  case RecordErrorKind::Empty:
    return e.Ignorable ? QStringLiteral("GREEN") : QStringLiteral("EDIT");
  case RecordErrorKind::AutoCode:
    return QStringLiteral("USER_CHANGED");
  case RecordErrorKind::NotFound:
  case RecordErrorKind::Duplicate:
    return QStringLiteral("KEY_ERROR");
  case RecordErrorKind::Referenced:
    return QStringLiteral("DEPENDE");
  default:
    return e.Ignorable ? QStringLiteral("GREEN") : QStringLiteral("RED");
  }
}

} // namespace

RecordEditor::RecordEditor(TsysDataModules& modules, TsysControl& session, MessagePresenter& presenter,
                           QObject* parent)
    : QObject(parent), defTable(session, &modules), m_modules(modules), m_session(session),
      m_presenter(presenter) {
  // The datasets are members, yet they get this parent so that findChildren in HandleNotification
  // reaches them. As members they are destroyed before the QObject base and leave its child list
  // by then, so they are not deleted twice.
  defTable.setParent(this);
  defQuery.setParent(this);
  defQueryLocate.setParent(this);
  defQueryCheck.setParent(this);
  defTable.setObjectName(QStringLiteral("defTable"));
  defQuery.setObjectName(QStringLiteral("defQuery"));
  defQueryLocate.setObjectName(QStringLiteral("defQueryLocate"));
  defQueryCheck.setObjectName(QStringLiteral("defQueryCheck"));

  db::TransactionOptions options;
  options.wait = false;
  m_transaction = std::make_unique<db::Transaction>(modules.VantorServer(), options);
  // The stored row and the checks are read in the save transaction while
  // one runs, so they see what it locked; otherwise in short ones.
  defQuery.setConnection(&modules.VantorServer(), m_transaction.get());
  defQueryCheck.setConnection(&modules.VantorServer(), m_transaction.get());
  // The search gets no transaction of ours, so its result does not depend on a save beginning or
  // ending.
  defQueryLocate.setConnection(&modules.VantorServer(), nullptr);
  for (SqlQuery* q : {&defQuery, &defQueryCheck, &defQueryLocate})
    q->setSession(&session);
  defTable.Query = &defQueryCheck;
  defTable.LoadFromFile = true;
  bindTableEvents();
  // Last, so that a notification reaches only an editor whose table and queries are set up.
  editors().append(this);
}

RecordEditor::~RecordEditor() {
  // First, so that no notification reaches an editor that is being taken apart.
  editors().removeAll(this);
  try {
    saveSettings();
  } catch (...) {
    // Leaving: a settings file that cannot be written is not worth a crash.
  }
  try {
    // A save cut short may leave the transaction active; its changes are dropped, and an error
    // while doing so must not leave the destructor.
    if (m_transaction && m_transaction->isActive()) m_transaction->rollback();
  } catch (...) {
  }
  // defTable is declared before m_typedTexts and m_details, so it outlives them. Its handlers
  // capture this editor; left in place, an event raised while the table is destroyed would run on
  // members that are already gone.
  defTable.beforeEdit = nullptr;
  defTable.beforePost = nullptr;
  defTable.afterInsert = nullptr;
  disconnect(&defTable, nullptr, this, nullptr);
}

db::Connection& RecordEditor::connection() const {
  return m_modules.VantorServer();
}

void RecordEditor::bindTableEvents() {
  defTable.afterInsert = [this](TDataSet&) { defTableAfterInsert(); };
  defTable.beforeEdit = [this](TDataSet&) {
    // Set before the check, so that the buffer already carries the version of the record shown
    // when the stored row is compared.
    m_bufferVersion = m_readVersion; // an edit starts from the record shown
    CheckRecordChanged();
  };
  defTable.beforePost = [this](TDataSet&) { defTableBeforePost(); };
  const auto stateChange = [this] {
    // Text that never became a value goes with the edit it was typed in.
    if (!defTable.isEditing()) m_typedTexts.clear();
    // Nothing is refreshed for an inactive table; open() makes up for it by calling UpdateActions
    // at its end.
    if (defTable.isActive()) {
      UpdateActions();
      refreshErrorView();
    }
  };
  connect(&defTable, &TDataSet::stateChanged, this, stateChange);
  connect(&defTable, &TDataSet::recordsChanged, this, stateChange);
}

void RecordEditor::setMenuItem(const SecuredItem* item) {
  // The rights are taken from this entry through defTable, so the enabled actions must be worked
  // out again.
  defTable.MenuItem = item;
  UpdateActions();
}

void RecordEditor::addDetail(std::unique_ptr<RecordDetail> detail) {
  if (!detail) return;
  m_details.push_back(std::move(detail));
  // A detail added to an open screen is prepared as the others were.
  if (m_opened) prepareDetail(*m_details.back());
}

void RecordEditor::open() {
  if (m_opened) return;
  // The table comes first because the carry-over settings, the search arrays and the details all
  // build on it. m_opened is set near the end: if a step throws, open() can be called again, and
  // saveSettings() writes nothing for a screen that never opened.
  defTable.open();
  LoadDuplicates(defTable);
  m_locate.LoadLocateFields(true);
  PrepareDetails();
  m_locate.setMonth(m_session.GetPeriodStart());
  m_opened = true;
  UpdateActions();
}

void RecordEditor::saveSettings() {
  if (!m_opened || m_settingsSaved) return;
  // Set before writing, so that the destructor does not repeat a failed attempt and its message.
  m_settingsSaved = true;
  if (!SaveDuplicates(defTable)) {
    ShowInfoMessage(m_presenter, SaveDuplicatesFailedText(DefFileName(defTable)));
    return;
  }
  SaveDisplays(defTable);
}

// --- Actions ------------------------------------------------------------------------------

bool RecordEditor::guard(const std::function<void()>& work) {
  // Collects the text in the handlers and shows it once they have ended. EAbort returns before
  // that point, so it refreshes the message list without a box. Exceptions not derived from the
  // types caught here pass through to the caller.
  QString text;
  try {
    work();
    return true;
  } catch (const EAbort&) {
    refreshErrorView();
    return false;
  } catch (const db::DbError& e) {
    text = e.message();
  } catch (const std::exception& e) {
    text = QString::fromUtf8(e.what());
  }
  refreshErrorView();
  ShowErrorMessage(m_presenter, text);
  return false;
}

bool RecordEditor::acNew() {
  return guard([this] {
    // Asked before the append, so a refusal leaves the table in its current state.
    requireRight(taInsert);
    defTable.append();
  });
}

bool RecordEditor::acEdit() {
  return guard([this] { EditRecord(); });
}

bool RecordEditor::acSave() {
  if (!guard([this] { SaveRecord(); })) return false;
  emit showMainPage();
  if (NewAfterSave) {
    // Cleared before acNew, so the request counts once. The save has succeeded by then: if
    // starting the next record fails, acNew reports it and this still returns true.
    NewAfterSave = false;
    acNew();
  }
  return true;
}

bool RecordEditor::acCancel() {
  // guard also returns true when the work leaves early, so this flag is what tells a refused
  // question from a completed cancel.
  bool done = false;
  guard([this, &done] {
    if (isModified() &&
        !ConfirmYesNo(m_presenter,
                      QStringLiteral("Confirma cancelamento das alterações efetuadas neste registro ?")))
      return;
    // The details drop their cached rows while the master is still in its edit; they are re-opened
    // only after the cancel, against the record the table has fallen back to.
    CancelDetails();
    defTable.cancel();
    OpenDetails();
    done = true;
    emit recordChanged();
  });
  return done;
}

bool RecordEditor::acDelete() {
  bool done = false;
  guard([this, &done] {
    if (!defTable.isEmpty()) requireRight(taDelete); // before the question
    if (!ConfirmYesNo(m_presenter, GetDeleteConfirmation())) return;
    // Reached only after a yes; if it throws, done stays false and the details are not re-opened.
    DeleteRecord();
    OpenDetails();
    done = true;
    emit recordChanged();
  });
  return done;
}

bool RecordEditor::acIgnorarError() {
  // Acknowledged errors leave the list because errorViewItems skips them; the save then runs as
  // usual and may still stop on the others.
  defTable.AcceptIgnorableErrors();
  refreshErrorView();
  return acSave();
}

void RecordEditor::acLocate(bool open) {
  // Repeating the current state emits nothing, so a toggle that is set from locateStateChanged
  // does not start a loop.
  if (open == m_locateOpen) return;
  if (open && !guard([this] { requireBrowseRight(); })) {
    emit locateStateChanged(m_locateOpen); // the toggle goes back
    return;
  }
  m_locateOpen = open;
  UpdateActions();
  emit locateStateChanged(open);
}

bool RecordEditor::acExecuteLocate() {
  const bool done = guard([this] {
    requireBrowseRight();
    m_locate.ExecuteLocate();
  });
  // Emitted after a failure as well, so the grid follows whatever the search query now holds.
  emit locateResultChanged();
  return done;
}

bool RecordEditor::toggleLocateOrder(const QString& fieldName) {
  const bool done = guard([this, &fieldName] {
    requireBrowseRight();
    m_locate.toggleOrder(fieldName);
  });
  emit locateResultChanged();
  return done;
}

bool RecordEditor::chooseLocateRow(int row) {
  // The view closes even when the row turns out to be unusable.
  acLocate(false);
  if (!defQueryLocate.isActive() || row < 0 || row >= defQueryLocate.recordCount()) return false;
  return guard([this, row] {
    requireBrowseRight();
    // ReloadRecord is handed the whole query, so the cursor must stand on the chosen row first.
    defQueryLocate.moveTo(row);
    ReloadRecord(defQueryLocate);
    emit showMainPage();
  });
}

bool RecordEditor::closeQuery() {
  if (!isModified()) return true;
  switch (ConfirmYesNoCancel(m_presenter, QStringLiteral("Os dados deste registro foram modificados.\n\n"
                                                         "Deseja salvar as modificações ?"))) {
  case MessageAnswer::Cancel:
    return false;
  case MessageAnswer::Yes:
    // Calls SaveRecord directly and not acSave, so that closing the screen does not start another
    // new record. A failed save returns false and keeps the screen open.
    return guard([this] { SaveRecord(); });
  default:
    acCancel();
    return true;
  }
}

bool RecordEditor::isModified() const {
  // An edit that was started but changed nothing does not count; changes held outside the record
  // count even while the table is only browsing.
  return (defTable.isEditing() && defTable.Modified) || hasPendingChanges();
}

QString RecordEditor::GetDeleteConfirmation() const {
  return QStringLiteral("Confirma exclusão deste registro ?");
}

// --- Details -------------------------------------------------------------------------------

void RecordEditor::PrepareDetails() {
  for (const auto& d : m_details)
    prepareDetail(*d);
}

void RecordEditor::prepareDetail(RecordDetail& d) {
  SqlQuery& q = d.dataSet();
  // Closed before the handlers and the caching are set. A detail that is alone stops here: it gets
  // neither, and ApplyDetails skips it as well.
  d.close();
  if (d.alone()) return;
  // Changing a detail row first puts the master into edit, so the change has a save to wait for. A
  // handler the screen has already set is kept, and that screen must then start the edit itself.
  if (!q.beforeInsert) q.beforeInsert = [this](TDataSet&) { EditRecord(); };
  if (!q.beforeEdit) q.beforeEdit = [this](TDataSet&) { EditRecord(); };
  if (!q.beforeDelete) q.beforeDelete = [this](TDataSet&) { EditRecord(); };
  // Removing a row touches no field of the master; without this mark the cancel and close
  // questions would miss it.
  if (!q.afterDelete) q.afterDelete = [this](TDataSet&) { defTable.Modified = true; };
  // Changes to the rows wait for the master's save.
  q.setCachedUpdates(true);
  d.open(defTable);
}

void RecordEditor::OpenDetails() {
  for (const auto& d : m_details)
    d->open(defTable);
}

void RecordEditor::CheckDetailsBrowseMode() {
  for (const auto& d : m_details)
    d->checkBrowseMode();
}

void RecordEditor::CancelDetails() {
  for (const auto& d : m_details)
    d->cancelUpdates();
  AfterCancelDetails();
}

void RecordEditor::ApplyDetails() {
  // Read from the table's state, so this must run before the master leaves Insert.
  const bool newMaster = defTable.state() == TDataSetState::Insert;
  for (const auto& d : m_details) {
    if (d->alone()) continue;
    SqlQuery& q = d->dataSet();
    if (newMaster && q.isActive()) {
      // Rows typed under a new master get the audit stamp and zeros for
      // empty amounts.
      const bool stamp = d->tag() != kTagDetailNoStamp;
      // Taken out while the rows are stamped: otherwise each edit() here would call EditRecord in
      // the middle of the save. It is put back after the last row.
      const auto before = std::exchange(q.beforeEdit, nullptr);
      for (int row = 0; row < q.recordCount(); ++row) {
        q.moveTo(row);
        q.edit();
        if (stamp) {
          // The audit fields are looked up by the master's column names; a detail without them is
          // simply not stamped.
          if (TField* f = q.findField(defTable.AuditDateField)) f->setValue(m_modules.now());
          if (TField* f = q.findField(defTable.AuditUserField))
            f->setValue(static_cast<int>(m_session.UserId));
        }
        // An empty decimal field is written as zero, not NULL: a row typed with no amount is
        // stored with 0.
        for (const auto& f : q.fields())
          if (isDecimalType(f->dataType()) && (f->isNull() || f->asMoney().isZero())) f->setValue(Money());
        q.post();
      }
      q.beforeEdit = before;
    }
    // Uses the save transaction, so the detail rows are committed or rolled back together with the
    // master.
    d->applyUpdates(connection(), *m_transaction);
  }
}

void RecordEditor::DetailAppend(TDataSet& dataSet) {
  // The edit comes first because the right asked next depends on whether the master is being
  // inserted or edited.
  EditRecord();
  requireWriteRight();
  dataSet.append();
}

void RecordEditor::DetailEdit(TDataSet& dataSet) {
  EditRecord();
  requireWriteRight();
  dataSet.edit();
}

void RecordEditor::DetailDelete(TDataSet& dataSet) {
  EditRecord();
  requireWriteRight();
  dataSet.deleteRecord();
  // Set here too, since a dataset with an afterDelete handler of its own does not get the one from
  // prepareDetail.
  defTable.Modified = true;
}

void RecordEditor::DetailPost(TDataSet& dataSet) {
  dataSet.post();
}

void RecordEditor::ApplyDetailUpdate(TDataSet& dataSet, const QString& insertProc, TUpdateKind kind) {
  RecordDetail* detail = nullptr;
  // Matched by address, so it must be the very dataset a registered detail owns; any other is
  // refused with an exception.
  for (const auto& d : m_details)
    if (&d->dataSet() == &dataSet) detail = d.get();
  if (!detail)
    throw std::logic_error(
        QStringLiteral("[%1] não é um detalhe deste cadastro.").arg(dataSet.objectName()).toStdString());
  if (kind != TUpdateKind::Insert) {
    detail->applyThroughUpdateObject(kind, connection(), *m_transaction);
    return;
  }
  db::StoredProc sp(connection(), insertProc);
  // The row's values go to the procedure within the save transaction, so a rollback undoes this
  // insert as well.
  ExecStoredProcFrom(sp, dataSet, true, *m_transaction);
}

bool RecordEditor::CopyQueryToTable(const TDataSet& query, TDataSet& memTable) {
  // Set aside because the rows are copies and not user input; it is put back whether the copy
  // worked or failed.
  const TDataSet::Event beforePost = std::exchange(memTable.beforePost, nullptr);
  bool copied = true;
  try {
    if (!memTable.isActive()) memTable.open();
    memTable.emptyTable();
    for (int row = 0; row < query.recordCount(); ++row) {
      memTable.append();
      for (const auto& f : memTable.fields()) {
        const int column = query.fields().indexOf(f->fieldName());
        // A field with no column of that name keeps what append() gave it.
        if (column >= 0) f->setValue(query.recordValue(row, column));
      }
      memTable.post();
    }
  } catch (...) {
    // The caller only needs to know it did not work.
    copied = false;
    try {
      // Drops only the row being filled; rows posted before the failure stay in the table.
      memTable.cancel();
    } catch (...) {
    }
  }
  memTable.beforePost = beforePost;
  return copied;
}

// --- What the form shows ----------------------------------------------------------------------

void RecordEditor::UpdateActions() {
  RecordActions a;
  const bool browse = defTable.state() == TDataSetState::Browse;
  const bool editing = defTable.isEditing();
  // An empty table can be browsing without a current row, and then there is nothing to edit or
  // delete.
  const bool hasRecord = browse && defTable.currentIndex() >= 0;
  const TSecurityOptions r = rights();
  // An open search view switches off the record actions, leaving only the search toggle and the
  // message list.
  a.newRecord = !m_locateOpen && browse && r.contains(taInsert);
  a.edit = !m_locateOpen && hasRecord && r.contains(taEdit);
  // Needs no right here: the state alone enables it, as the right was asked when the edit or
  // insert began.
  a.save = !m_locateOpen && editing;
  a.deleteRecord = !m_locateOpen && hasRecord && !a.save && r.contains(taDelete);
  a.cancel = !m_locateOpen && a.save;
  a.locate = browse;
  a.viewErrors = defTable.PendingErrorCount() > 0;
  m_actions = a;
  emit actionsChanged();
}

void RecordEditor::refreshErrorView() {
  // Updates this one flag without a full UpdateActions, so guard can call it after any failure.
  m_actions.viewErrors = defTable.PendingErrorCount() > 0;
  emit errorsChanged();
}

QList<ErrorViewItem> RecordEditor::errorViewItems() const {
  QList<ErrorViewItem> items;
  for (const TRecordError& e : defTable.PendingErrors) {
    // Compared by message text, so acknowledging one error also hides another with the same
    // wording.
    if (containsMessage(defTable.AcknowledgedErrors, e.Message)) continue;
    items << ErrorViewItem{e.Message, iconForError(e), e.Control};
  }
  return items;
}

QString RecordEditor::statusText() const {
  switch (defTable.state()) {
  case TDataSetState::Browse:
    return QStringLiteral("<Consulta>");
  case TDataSetState::Edit:
    return QStringLiteral("<Edição>");
  case TDataSetState::Insert:
    return QStringLiteral("<Inclusão>");
  default:
    return QStringLiteral("<Inativo>");
  }
}

QString RecordEditor::lastChangeText() const {
  const TField* date = defTable.findField(defTable.AuditDateField);
  const TField* user = defTable.findField(defTable.AuditUserField);
  // A table without the audit columns and a record without a stamp read the same to the user.
  if (!date || !user || date->isNull() || !date->asDateTime().isValid())
    return QStringLiteral(" Última alteração Inexistente");
  return stampText(date->asDateTime());
}

QString RecordEditor::lastChangeHint() const {
  const TField* date = defTable.findField(defTable.AuditDateField);
  const TField* user = defTable.findField(defTable.AuditUserField);
  QString name = QStringLiteral("Inexistente");
  if (date && user && !date->isNull() && !user->isNull()) {
    const int id = static_cast<int>(user->asInteger());
    // Each user is looked up once per editor, as the hint may be asked for often. A failed lookup
    // is stored as an empty name and is not tried again.
    if (!m_userNames.contains(id)) {
      QString found;
      try {
        found = GetUserField(m_modules, id, QStringLiteral("US_NOME")).toString();
      } catch (const std::exception&) {
      }
      m_userNames.insert(id, found);
    }
    name = m_userNames.value(id);
  }
  return formatMessage(QStringLiteral("Última modificação efetuada por (%s)"), {name});
}

QString RecordEditor::changedByUserName() const {
  try {
    // Not taken from the cache: this reads the user found by the last change check, which may
    // differ from the one on the record shown.
    return GetUserField(m_modules, m_changedByUserId, QStringLiteral("US_NOME")).toString();
  } catch (const std::exception&) {
    return QString();
  }
}

// --- Refresh between screens ----------------------------------------------------------------

void RecordEditor::HandleNotification(int code) {
  // New rights affect only the actions, so no dataset is read again.
  if (code == HR_REBUILD_RIGHTS) {
    UpdateActions();
    return;
  }
  if (code != HR_NOTIFY) return;
  // Takes in the datasets of the parent as well, such as lists placed on the form. The search is
  // recursive and this editor is itself a child of that parent, so without the contains test its
  // own datasets would be re-opened twice.
  QList<TDataSet*> sets = findChildren<TDataSet*>();
  if (parent())
    for (TDataSet* d : parent()->findChildren<TDataSet*>())
      if (!sets.contains(d)) sets << d;
  for (TDataSet* d : sets) {
    if (componentTag(d) != kTagRefresh) continue;
    // Remembered before closing: a dataset that was closed stays closed and is read when its
    // screen opens it.
    const bool wasOpen = d->isActive();
    d->close();
    if (wasOpen) d->open();
  }
}

int RecordEditor::MSGVANTOR(int code) {
  if (code != HR_REBUILD_RIGHTS && code != HR_NOTIFY) return 0;
  HandleNotification(code);
  return 1;
}

void RecordEditor::NotifyDataChanged() {
  // Tells the main window; the editors below are called directly and have re-read their lists
  // before this returns, the one that saved included.
  PostHostRequest(HR_NOTIFY);
  for (RecordEditor* e : editors()) {
    try {
      e->HandleNotification(HR_NOTIFY);
    } catch (const std::exception&) {
      // A list that cannot be re-read stays closed; the save stands.
    }
  }
  // Followers do not sign off; entries whose owner is gone are cleared out here.
  saveFollowers().removeIf([](const SaveFollower& f) { return f.owner.isNull(); });
  // A follower may add or close screens while it re-reads.
  const QList<SaveFollower> followers = saveFollowers();
  for (const SaveFollower& f : followers) {
    // Tested again in the loop, because an earlier follower may have destroyed the owner of a
    // later one.
    if (f.owner.isNull()) continue;
    try {
      f.reread();
    } catch (const std::exception&) {
      // The list keeps what it showed; the save stands.
    }
  }
}

void RecordEditor::followSaves(QObject* owner, std::function<void()> reread) {
  if (!owner || !reread) return;
  // Entries are not compared, so registering twice runs reread twice per notification. They run in
  // the order they were added.
  saveFollowers().append({owner, std::move(reread)});
}

QList<RecordEditor*> RecordEditor::openEditors() {
  // Returns a copy of the list, so it can be walked while screens open or close; the pointers in
  // it may still outlive their editors.
  return editors();
}

void RecordEditor::sleep(int ms) const {
  if (m_sleeper)
    m_sleeper(ms);
  else
    QThread::msleep(static_cast<unsigned long>(ms));
}

} // namespace ld::fw
