#pragma once

#include "framework/session/SysControl.h"
#include "platform/db/Connection.h"
#include "updater/SysUpdateVersion.h"
#include "updater/UpdateProgress.h"
#include "updater/VersionScript.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace ld::db {
class Transaction;
}

namespace ld::updater {

// The answer to the question that follows a failed statement.
enum class FailureAnswer {
  None,   // no failure answered yet in this run
  Yes,    // go on; ask again at the next failure
  No,     // stop the run
  All,    // go on; later failures of this run are not asked about
  Closed, // the box was closed without a button: go on, as Yes
};

// What the update window shows and asks while the engine runs. The engine
// calls it from the thread that runs the update (the window's).
class UpdateView {
public:
  virtual ~UpdateView() = default;
  // The status line ("Aguarde... ").
  virtual void setStatus(const QString& text) = 0;
  // The first line of the statement being run.
  virtual void setStatementLine(const QString& text) = 0;
  virtual void setProgress(int position, int maximum) = 0;
  // Shows or hides the status line, the statement line and the progress bar.
  virtual void setProgressVisible(bool visible) = 0;
  // Lets the window draw what changed (the run blocks its event loop).
  virtual void repaint() {}
  // Asks for the client code ("Informe o Código do Cliente", "Código
  // Cliente"); nullopt when the prompt is cancelled.
  virtual std::optional<QString> askClientCode() = 0;
  // The Yes/No/All question after a failed statement.
  virtual FailureAnswer askAfterFailure(const QString& text) = 0;
};

enum class UpdateOutcome {
  UpToDate,   // nothing was newer than the stored version
  Updated,    // items ran
  Incomplete, // items ran, but the operator let failed statements pass: the
              // versions from the first failure on are not recorded
  Created,    // an empty database was built at the program's version
  Cancelled,  // the client-code prompt was cancelled; nothing connected
  Failed,     // the run stopped on a failure (shown to the operator)
};

struct UpdateOptions {
  // The installation root; empty: the parent of the current directory.
  QString installRoot;
  QString systemName = fw::kSystemName;
  // Where the failed statement is written; empty: beside the executable
  // when that folder is writable, else the temporary folder.
  QString errorFileFolder;
  // The day recorded with each version; invalid: today.
  QDate today;
};

// Brings one client database up to the program's version: connects through
// the alias of the configuration Ledgerdesk uses, makes sure the version
// table VTNVersionDB exists, runs in order every item of the collection that
// the stored version has not reached yet, and records each version as it
// completes. A database without any table is built new instead; a database
// of a version newer than the collection's newest is left alone.
//
// Once the operator lets a failed statement pass (Yes or All), no further
// version is recorded in the run: the next run starts again from the last
// recorded version, runs the statements that failed again and skips those
// that succeeded (UpdateProgress keeps which is which).
//
// Boxes go through the message helpers (Messages.h); the Yes/No/All question
// and the client-code prompt through the view.
class UpdateEngine {
public:
  static constexpr const char* ErrorFileName = "ErroSQL_UPD_Version.sql";

  UpdateEngine(UpdateView& view, TSysUpdateVersion versions, UpdateOptions options = {});
  ~UpdateEngine();
  UpdateEngine(const UpdateEngine&) = delete;
  UpdateEngine& operator=(const UpdateEngine&) = delete;

  // The module whose database is updated; its name is the database alias
  // (outside multi-client mode) and appears in the texts.
  QString ModuleName = fw::kSystemName;
  // The version read from VTNVersionDB at the start of the run.
  QString DatabaseVersion;
  // The answer to the latest failure question of this run.
  FailureAnswer ErrorAnswer = FailureAnswer::None;

  // The whole run. Failures are shown (a message presenter must be
  // installed) and give Failed; nothing is thrown.
  UpdateOutcome RunUpdate();
  // True when the statement is to run: it has no existence directive, or
  // the index or procedure its directive names does not exist.
  // `directiveLine` receives the directive's line index (-1 without one).
  bool CheckScriptDirective(const QStringList& statement, int& directiveLine);

  const TSysUpdateVersion& versions() const { return m_versions; }
  QString installRoot() const;
  // The file the last failed statement went to (empty when none failed).
  const QString& errorFilePath() const { return m_errorFilePath; }
  // The message of the failure that stopped the last run.
  const QString& failureMessage() const { return m_failureMessage; }

private:
  struct PlannedItem {
    const TQueryItem* item = nullptr;
    int ordinal = 1;        // place among the items of its version
    int statementsDone = 0; // the last statement an earlier run reached
    std::set<int> failed;   // statements up to there still to run
    std::vector<VersionStatement> statements;
  };

  UpdateOutcome run();
  QString chooseAlias(bool& cancelled);
  void connect(const QString& alias);
  void readVersion(bool hasVersionTable);
  // The version the collection brings a database to: its newest item's.
  QString targetVersion() const;
  std::vector<PlannedItem> plan() const;
  void RunVersionScript(const PlannedItem& planned);
  void execute(db::Transaction& transaction, const QString& sql);
  void statementFailed(const QString& version, const VersionStatement& statement, const QString& text,
                       const QString& error);
  void recordVersion(db::Transaction& transaction, const QString& version);
  void writeErrorFile(const QString& text);
  QDate today() const;
  void cleanUp();
  UpdateOutcome fail(const QString& message, bool alreadyShown = false);

  UpdateView& m_view;
  TSysUpdateVersion m_versions;
  UpdateOptions m_options;
  std::unique_ptr<db::Connection> m_connection;
  UpdateProgress m_progress;
  bool m_hasVersionRow = false;
  int m_itemsDone = 0;
  int m_itemsToRun = 0;
  QString m_errorFilePath;
  QString m_failureMessage;
};

} // namespace ld::updater
