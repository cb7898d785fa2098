#pragma once

#include "framework/base/Messages.h"
#include "framework/data/SqlBuilderQuery.h"
#include "framework/data/SysTable.h"
#include "framework/record/RecordEditorDetail.h"
#include "framework/record/RecordEditorLocate.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/Transaction.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The logic of a record-maintenance screen ("cadastro"), without widgets:
// one record in a validating table (`defTable`), read from the database on
// demand and written back in one transaction, with the user's rights from
// the menu entry that opened the screen, the search view, the message list,
// the last-change indicator, detail datasets and the notification that
// makes the other open screens re-read their lists. The form binds its
// controls to it and shows what it says; tests drive it directly.
namespace ld::fw {

// Which record actions are enabled.
struct RecordActions {
  bool newRecord = false;
  bool edit = false;
  bool save = false;
  bool cancel = false;
  bool deleteRecord = false;
  bool locate = false;
  bool viewErrors = false; // the message list is shown
  bool operator==(const RecordActions&) const = default;
};

// One line of the message list: the text, the icon's name by the error's
// kind ("GREEN", "EDIT", "USER_CHANGED", "KEY_ERROR", "DEPENDE", "RED") and
// the control to focus.
struct ErrorViewItem {
  QString message;
  QString icon;
  QPointer<QObject> control;
};

class RecordEditor : public QObject {
  Q_OBJECT
  // Data-aware controls take the editor as their data source.
  Q_PROPERTY(QObject* DataSet READ dataSetObject CONSTANT)
  Q_PROPERTY(bool AutoEdit READ autoEdit)

public:
  // How the save waits between attempts (milliseconds); tests count calls.
  using Sleeper = std::function<void(int)>;

  static constexpr int kSaveAttempts = 101;
  static constexpr int kRetryWaitMs = 500;

  RecordEditor(TsysDataModules& modules, TsysControl& session, MessagePresenter& presenter,
               QObject* parent = nullptr);
  ~RecordEditor() override;

  // --- Components ----------------------------------------------------------------------
  TSysTable defTable;      // the record
  SqlQuery defQuery;       // the stored row, read by key
  SqlQuery defQueryLocate; // the search result
  SqlQuery defQueryCheck;  // the table's checks (duplicates, lookups, codes)
  // Optional insert and update procedures (P-inputs filled from the record,
  // the key read back from the R-outputs); generated SQL when empty.
  QString defStoredProc_Insert;
  QString defStoredProc_Update;

  TsysDataModules& modules() const { return m_modules; }
  TsysControl& session() const { return m_session; }
  MessagePresenter& presenter() const { return m_presenter; }
  RecordLocate& locate() { return m_locate; }
  QObject* dataSetObject() { return &defTable; }

  // --- Set-up ---------------------------------------------------------------------------
  // The menu entry whose options are the rights (none: no right at all).
  void setMenuItem(const SecuredItem* item);
  TSecurityOptions rights() const { return defTable.GetAccessOptions(); }
  // Typing starts an edit only with the edit right.
  bool autoEdit() const { return rights().contains(taEdit); }
  void setSleeper(Sleeper sleeper) { m_sleeper = std::move(sleeper); }
  // Registers a detail dataset (kept by the editor); its changes are cached
  // and written by the save.
  void addDetail(std::unique_ptr<RecordDetail> detail);
  const std::vector<std::unique_ptr<RecordDetail>>& DetailDataSets() const { return m_details; }
  // Opens the table, reads its carry-over and display settings, builds the
  // search arrays and prepares the details. Call once, after the screen
  // defined its fields and rules.
  void open();
  // Writes the carry-over and display settings (also done on destruction).
  void saveSettings();

  // --- Rights of the session, read when an action runs ---------------------------------------
  // Refuses with "Acesso negado !" (the actions re-evaluated first) when
  // the rights the menu entry gives now lack `right`: a screen left open
  // keeps no rights of its own. Screens may ask more of the session.
  virtual void requireRight(TSecurityOption right);
  // Reading the table's records: browse or partial access.
  void requireBrowseRight();
  // Changing the record under way: insert while inserting, else edit.
  void requireWriteRight();

  // --- Text typed into the record's controls --------------------------------------------------
  // Writes what the user typed into a field. Text that is no value of the
  // field's type (letters in a number, a number the field cannot hold)
  // leaves the field as it was and waits: the control shows it, and the
  // save lists it naming the field and stops. True when the field took it.
  bool writeTypedText(const QString& fieldName, const QString& text, QObject* control = nullptr);
  // The same for a value the screen keeps elsewhere (a settings row): the
  // key names it, `label` is the caption the message names.
  void setTypedTextError(const QString& key, const QString& label, const QString& text, QObject* control);
  void clearTypedTextError(const QString& key);
  // The unreadable text waiting for a field (or key); nullopt when none.
  std::optional<QString> typedText(const QString& key) const;

  // --- Actions (errors shown through the presenter; true when done) --------------------
  bool acNew();
  bool acEdit();
  // Saves; after a new record the next one is started at once.
  bool acSave();
  bool acCancel();
  bool acDelete();
  // Acknowledges the ignorable errors and saves.
  bool acIgnorarError();
  // Opens or closes the search view.
  void acLocate(bool open);
  bool locateOpen() const { return m_locateOpen; }
  bool acExecuteLocate();
  // A click on a search column's title: the column joins or leaves the order.
  bool toggleLocateOrder(const QString& fieldName);
  // Loads the search result's row (double click or Enter in the grid) and
  // closes the search view.
  bool chooseLocateRow(int row);
  // The close question; false keeps the screen open.
  bool closeQuery();
  // Changes the screen holds outside the record (rows of its own lists or
  // trees) that only its SaveRecord writes. The cancel and close questions
  // count them as a changed record. None by default.
  virtual bool hasPendingChanges() const { return false; }

  // --- The record's life (overridable) ------------------------------------------------------
  virtual bool CheckRecordChanged(bool lockRow = false);
  virtual void EditRecord();
  virtual void SaveRecord();
  virtual void DeleteRecord();
  virtual QString GetDeleteConfirmation() const;
  virtual void ReloadRecord(const TDataSet& source);
  virtual void LocateRecord(const QStringList& keyFields, const QList<db::Value>& keyValues,
                            bool lockRow = false);
  virtual void LoadRecordFromQuery(bool empty, bool muteEvents);
  virtual void StartTransaction();
  virtual void CommitTransaction();
  virtual void RollbackTransaction();
  virtual void OpenDetails();
  virtual void CancelDetails();
  virtual void UpdateActions();
  void DetailAppend(TDataSet& dataSet);
  void DetailEdit(TDataSet& dataSet);
  void DetailDelete(TDataSet& dataSet);
  void DetailPost(TDataSet& dataSet);
  // Writes a pending change of a detail's row in the save transaction: an
  // added row through the stored procedure `insertProc` (its P-inputs taken
  // from the row), a changed or removed row through the detail's update
  // object. Screens bind it as the detail's onUpdateRecord.
  void ApplyDetailUpdate(TDataSet& dataSet, const QString& insertProc, TUpdateKind kind);
  // Empties the in-memory table and appends every row of the query (fields
  // matched by name) without the table's before-post event. False when
  // anything failed; the error is not passed on.
  static bool CopyQueryToTable(const TDataSet& query, TDataSet& memTable);

  // --- State read by the form --------------------------------------------------------------
  bool RecordChanged = false;
  bool NewAfterSave = false;
  QString SaveErrorText;
  QString DeleteErrorText;
  const RecordActions& actions() const { return m_actions; }
  // The message list: every pending error not yet acknowledged.
  QList<ErrorViewItem> errorViewItems() const;
  // " Última alteração Inexistente", or the stamp of the last change.
  QString lastChangeText() const;
  // "Última modificação efetuada por (<name>)".
  QString lastChangeHint() const;
  // "<Inativo>", "<Consulta>", "<Edição>" or "<Inclusão>".
  QString statusText() const;
  // The user's name on the stored row read by the last change check (empty
  // when the table has no audit user column or the row names nobody).
  QString changedByUserName() const;

  // --- Refresh between screens --------------------------------------------------------------
  // 1350 re-evaluates the actions, 1351 re-opens the open datasets tagged 90.
  void HandleNotification(int code);
  // The host message to this screen: 1 for 1350 and 1351, else 0.
  int MSGVANTOR(int code);
  // After a save or a delete: the main window is told (queued) and every
  // open record-maintenance screen re-reads its lists.
  void NotifyDataChanged();
  // The open record-maintenance screens, oldest first.
  static QList<RecordEditor*> openEditors();
  // A screen that is no record screen but lists records of its own (a
  // report's choice of statements) re-reads them after every notification
  // too: `reread` runs each time while `owner` lives. An error it throws is
  // its own; the save stands.
  static void followSaves(QObject* owner, std::function<void()> reread);

  // The save transaction on the main connection (no wait: a row another
  // workstation holds fails at once, and the save loop retries).
  db::Transaction& saveTransaction() const { return *m_transaction; }
  db::Connection& connection() const;

signals:
  // The actions, the last-change indicator or the message list changed.
  void actionsChanged();
  void errorsChanged();
  void locateStateChanged(bool open);
  // A search ran: the result grid shows new rows and columns.
  void locateResultChanged();
  // The main page should come to the front.
  void showMainPage();
  // A record was loaded, inserted, cancelled or deleted.
  void recordChanged();

protected:
  // The steps a screen may replace.
  virtual void PrepareDetails();
  virtual void ApplyDetails();
  virtual void CheckDetailsBrowseMode();
  virtual void AfterCancelDetails() {}
  virtual void InsertRecordInDatabase();
  virtual void UpdateRecordInDatabase();
  virtual void DeleteRecordInDatabase();
  virtual void AfterInsertRecord() {}
  // The form-specific checks before a post; the base notes a new record.
  virtual void defTableBeforePost();
  // Runs after every insert of a record: shows the main page and re-opens
  // the details; screens set their defaults after calling it.
  virtual void defTableAfterInsert();
  // Writes the audit row of the current record in the save transaction.
  void LogDataSet(int operation);
  // Runs an action: shows its error (a silent abort shows nothing).
  bool guard(const std::function<void()>& work);
  void refreshErrorView();
  void sleep(int ms) const;

private:
  void bindTableEvents();
  void prepareDetail(RecordDetail& detail);
  void SaveToDatabase();
  void finishSave();
  bool readStoredRow(const QStringList& keyFields, const QList<db::Value>& keyValues, bool lockRow,
                     const db::Value& lockVersion);
  db::Value versionAfterSave();
  // The row version (RDB$RECORD_VERSION) the record shown, or the edit
  // buffer, was read with; NULL for a record not read from the database.
  db::Value readVersion() const;
  void addChangedByOtherError();
  void finishSaveOrDelete();
  bool isModified() const;
  void addTypedTextErrors();
  // After a save: the screen shows the row as stored.
  void showStoredRecord();

  TsysDataModules& m_modules;
  TsysControl& m_session;
  MessagePresenter& m_presenter;
  std::unique_ptr<db::Transaction> m_transaction;
  RecordLocate m_locate{defTable, defQueryLocate};
  std::vector<std::unique_ptr<RecordDetail>> m_details;
  Sleeper m_sleeper;
  RecordActions m_actions;
  bool m_locateOpen = false;
  bool m_opened = false;
  bool m_settingsSaved = false;
  int m_changedByUserId = 0;
  // Row versions: of the record shown, of the edit buffer (the stored row an
  // edit was refreshed from) and of the row the save under way wrote.
  db::Value m_readVersion;
  db::Value m_bufferVersion;
  db::Value m_savedVersion;
  mutable QHash<int, QString> m_userNames;
  struct TypedTextError {
    QString key; // upper-case field name or key
    QString label;
    QString text;
    QPointer<QObject> control;
  };
  QList<TypedTextError> m_typedTexts; // in the order they were typed
};

} // namespace ld::fw
