#include "updater/UpdateEngine.h"

#include "framework/base/Messages.h"
#include "framework/base/ProgramEnd.h"
#include "framework/session/ConnectNames.h"
#include "platform/Aliases.h"
#include "platform/Win1252.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "updater/DatabaseCreator.h"
#include "updater/UpdateSettings.h"
#include "updater/VersionOrder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <stdexcept>

namespace ld::updater {

namespace {

// A failure the operator answered No to: the run stops with its message.
struct RunStopped {
  QString message;
};

const QLatin1String kVersionTable("VTNVersionDB");

} // namespace

UpdateEngine::UpdateEngine(UpdateView& view, TSysUpdateVersion versions, UpdateOptions options)
    : m_view(view), m_versions(std::move(versions)), m_options(std::move(options)) {}

UpdateEngine::~UpdateEngine() = default;

QString UpdateEngine::installRoot() const {
  if (!m_options.installRoot.isEmpty()) return m_options.installRoot;
  return QFileInfo(QDir::currentPath()).path();
}

QDate UpdateEngine::today() const {
  return m_options.today.isValid() ? m_options.today : QDate::currentDate();
}

UpdateOutcome UpdateEngine::RunUpdate() {
  m_view.setStatus(QStringLiteral("Aguarde... Conectando com o banco de dados"));
  m_view.setProgressVisible(true);
  m_view.setStatementLine(QString());
  m_view.setProgress(0, 0);
  ErrorAnswer = FailureAnswer::None;
  DatabaseVersion.clear();
  m_failureMessage.clear();
  m_hasVersionRow = false;
  m_itemsDone = 0;
  m_itemsToRun = 0;
  m_view.repaint();
  try {
    const UpdateOutcome outcome = run();
    cleanUp();
    return outcome;
  } catch (const RunStopped& e) {
    return fail(e.message);
  } catch (const fw::EProgramEnd& e) {
    return fail(e.message(), true);
  } catch (const db::DbError& e) {
    return fail(e.message());
  } catch (const std::exception& e) {
    return fail(QString::fromStdString(e.what()));
  }
}

UpdateOutcome UpdateEngine::fail(const QString& message, bool alreadyShown) {
  cleanUp();
  m_failureMessage = message;
  const QString text =
      QStringLiteral("Não foi possível atualizar banco de dados. ") + QStringLiteral("\n\n") + message;
  m_view.setStatus(text);
  if (!alreadyShown) ShowErrorMessage(text);
  return UpdateOutcome::Failed;
}

void UpdateEngine::cleanUp() {
  m_view.setProgressVisible(false);
  if (m_connection) {
    try {
      m_connection->close();
    } catch (...) {
      // Closing a connection that already broke: nothing left to undo.
    }
    m_connection.reset();
  }
}

UpdateOutcome UpdateEngine::run() {
  bool cancelled = false;
  const QString alias = chooseAlias(cancelled);
  if (cancelled) {
    cleanUp();
    ShowWarningMessage(QStringLiteral("Código do cliente obrigatório para continuar a atualização"));
    return UpdateOutcome::Cancelled;
  }
  connect(alias);

  QStringList tables;
  {
    db::TransactionGuard tx(*m_connection);
    tables = m_connection->tableNames(*tx);
    tx.commit();
  }
  if (tables.isEmpty()) {
    // A database without the system's tables: build it whole at the
    // program's version; no update item applies to it.
    m_view.setStatus(QStringLiteral("Aguarde... Atualizando Versão ") + programVersion());
    m_view.repaint();
    DatabaseCreator::build(*m_connection, today());
    DatabaseVersion = programVersion();
  } else {
    // Everything that decides whether the run can go ahead comes before the
    // first change to the database, so a refusal leaves it as it was.
    const bool hasVersionTable = tables.contains(kVersionTable, Qt::CaseInsensitive);
    readVersion(hasVersionTable);
    const QString target = targetVersion();
    if (isNewerVersion(DatabaseVersion, target))
      throw RunStopped{
          QStringLiteral("O banco de dados está na versão %1, mais nova que a versão %2 deste "
                         "programa, e não foi alterado. Use o sistema na versão %1 ou mais nova.")
              .arg(DatabaseVersion.trimmed(), target)};

    const std::vector<PlannedItem> items = plan();
    // An item whose statements this program does not carry yet must not be
    // recorded as applied: the database would claim a schema it lacks.
    for (const PlannedItem& item : items)
      if (m_versions.pendingVersions().contains(item.item->Version))
        throw RunStopped{
            QStringLiteral("O script da versão %1 não está disponível nesta versão do "
                           "programa; o banco de dados (versão %2) não foi alterado.")
                .arg(item.item->Version, DatabaseVersion.isEmpty() ? QStringLiteral("?") : DatabaseVersion)};

    if (!hasVersionTable) {
      db::TransactionGuard tx(*m_connection);
      m_connection->executeImmediate(
          *tx, QStringLiteral(
                   "CREATE TABLE VTNVersionDB (VERSAO VARCHAR(15) NOT NULL, DATA_UPDATE DATE NOT NULL)"));
      tx.commit();
    }
    m_itemsToRun = static_cast<int>(items.size());
    m_view.setProgress(0, m_itemsToRun);
    if (!items.empty()) UpdateProgress::ensureTable(*m_connection);
    for (const PlannedItem& item : items)
      RunVersionScript(item);
  }

  m_view.setStatementLine(QString());
  if (ErrorAnswer != FailureAnswer::None) {
    // Statements failed and the operator let the run go on: the database is
    // not at the program's version, whatever ran after the failure.
    const QString text =
        QStringLiteral("Atualização do sistema %1 concluída com erros: o banco de dados continua %2. Os "
                       "comandos que falharam serão executados novamente na próxima atualização.")
            .arg(ModuleName, DatabaseVersion.isEmpty() ? QStringLiteral("sem versão registrada")
                                                       : QStringLiteral("na versão ") + DatabaseVersion);
    m_view.setStatus(text);
    cleanUp();
    ShowWarningMessage(text);
    return UpdateOutcome::Incomplete;
  }
  m_view.setStatus(QStringLiteral("Sistema ") + ModuleName + QStringLiteral(" atualizado com êxito"));
  if (tables.isEmpty()) return UpdateOutcome::Created;
  return m_itemsToRun == 0 ? UpdateOutcome::UpToDate : UpdateOutcome::Updated;
}

QString UpdateEngine::chooseAlias(bool& cancelled) {
  const QString settingsFile = UpdateSettings::settingsFileName(installRoot(), m_options.systemName);
  if (UpdateSettings::readMultiAliasWeb(settingsFile) != QLatin1String("1")) return ModuleName;

  const std::optional<QString> typed = m_view.askClientCode();
  if (!typed) {
    cancelled = true;
    return QString();
  }
  // The code becomes part of an alias name: the same rule as Ledgerdesk's.
  const QString code = typed->trimmed();
  if (!fw::IsValidClientCode(code))
    throw std::runtime_error(
        QStringLiteral("Código do Cliente inválido: use de 1 a 10 letras ou números.").toStdString());
  return fw::ClientAlias(code);
}

void UpdateEngine::connect(const QString& alias) {
  const Aliases aliases(UpdateSettings::aliasFileName(installRoot()));
  if (!aliases.exists(alias))
    throw std::runtime_error(
        QStringLiteral("Alias de banco de dados não encontrado [%1].").arg(alias).toStdString());
  db::ConnectOptions options;
  options.serverName = aliases.param(alias, QStringLiteral("SERVER NAME"));
  const QString user = aliases.param(alias, QStringLiteral("USER NAME"));
  if (!user.isEmpty()) options.user = user;
  options.password = UpdateSettings::readDatabasePassword(
      UpdateSettings::settingsFileName(installRoot(), m_options.systemName), installRoot(),
      m_options.systemName);
  m_connection = db::Connection::open(options);
}

void UpdateEngine::readVersion(bool hasVersionTable) {
  db::TransactionGuard tx(*m_connection);
  if (hasVersionTable) {
    db::Statement q(*m_connection, *tx, QStringLiteral("select VERSAO from VTNVersionDB"));
    q.open(*tx);
    if (q.fetch()) {
      DatabaseVersion = q.value(0).toString();
      m_hasVersionRow = true;
    }
    q.close();
  }
  m_progress.load(*m_connection, *tx);
  tx.commit();
}

QString UpdateEngine::targetVersion() const {
  QString newest;
  for (const TQueryItem& item : m_versions.Querys)
    if (newest.isEmpty() || isNewerVersion(item.Version, newest)) newest = item.Version;
  return newest.isEmpty() ? programVersion() : newest;
}

std::vector<UpdateEngine::PlannedItem> UpdateEngine::plan() const {
  std::vector<PlannedItem> out;
  const TQueryList& items = m_versions.Querys;
  for (size_t i = 0; i < items.size(); ++i) {
    const TQueryItem& item = items[i];
    int ordinal = 1;
    for (size_t k = 0; k < i; ++k)
      if (compareVersions(items[k].Version, item.Version) == 0) ++ordinal;

    const int order = compareVersions(item.Version, DatabaseVersion);
    const UpdateProgress::ItemState* state = m_progress.find(item.Version, ordinal);
    bool runIt = false;
    if (order > 0)
      runIt = true;
    else if (order == 0)
      // The stored version's own items ran unless this program recorded
      // that one of them is still to run (a run stopped between two items
      // of the same version).
      runIt = m_progress.hasVersion(item.Version) && !(state && state->complete);
    if (!runIt) continue;

    PlannedItem p;
    p.item = &item;
    p.ordinal = ordinal;
    // Every item is split before anything runs, so a malformed script stops
    // the run before it changes the database.
    p.statements = splitVersionScript(item.Sql, item.Version);
    if (state) {
      // What an earlier run did stays done, also for an item that ran whole
      // after a failure that kept its version from being recorded.
      p.statementsDone = state->statementsDone;
      for (const int n : state->failed)
        if (n <= static_cast<int>(p.statements.size())) p.failed.insert(n);
    }
    out.push_back(std::move(p));
  }
  return out;
}

void UpdateEngine::RunVersionScript(const PlannedItem& planned) {
  const QString& version = planned.item->Version;
  m_view.setStatus(QStringLiteral("Aguarde... Atualizando Versão ") + version);
  m_view.repaint();

  UpdateProgress::ItemState state;
  state.statementsDone = planned.statementsDone;
  state.failed = planned.failed;
  for (const VersionStatement& statement : planned.statements) {
    if (statement.number <= planned.statementsDone && !planned.failed.count(statement.number)) continue;
    m_view.setStatementLine(statement.caption);

    int directiveLine = -1;
    const bool runIt = CheckScriptDirective(statement.lines, directiveLine);
    state.statementsDone = std::max(state.statementsDone, statement.number);
    state.failed.erase(statement.number);
    db::Transaction tx(*m_connection);
    if (runIt) {
      m_view.repaint();
      const QString text = withoutDirective(statement.lines, directiveLine).join(QLatin1Char('\n'));
      try {
        // The statement and the note that it ran are committed together.
        // Some failures (a unique index over duplicate rows) only show at
        // the commit, so it belongs to the statement.
        tx.start();
        execute(tx, text);
        m_progress.record(*m_connection, tx, version, planned.ordinal, state);
        tx.commit();
        continue;
      } catch (const db::DbError& e) {
        try {
          tx.rollback();
        } catch (const db::DbError&) {
          // A broken transaction: the next statement tells whether the
          // connection still works.
        }
        // Throws when the operator stops the run; otherwise the item goes
        // on and the statement stays to be run again by the next run.
        statementFailed(version, statement, text, e.engineMessage());
        state.failed.insert(statement.number);
      }
    }
    tx.start();
    m_progress.record(*m_connection, tx, version, planned.ordinal, state);
    tx.commit();
  }

  db::TransactionGuard tx(*m_connection);
  state.complete = state.failed.empty();
  m_progress.record(*m_connection, *tx, version, planned.ordinal, state);
  // After a failure the operator let pass, the database holds this item's
  // changes but lacks the failed statement: recording this version (or a
  // later one) would make the next run skip the statement for good.
  if (ErrorAnswer == FailureAnswer::None && state.complete) {
    recordVersion(*tx, version);
    m_progress.forgetOlderVersions(*m_connection, *tx, version);
  }
  tx.commit();

  ++m_itemsDone;
  m_view.setProgress(m_itemsDone, m_itemsToRun);
  m_view.repaint();
}

bool UpdateEngine::CheckScriptDirective(const QStringList& statement, int& directiveLine) {
  directiveLine = -1;
  const std::optional<ScriptDirective> directive = findScriptDirective(statement);
  if (!directive) return true;
  directiveLine = directive->lineIndex;
  db::TransactionGuard tx(*m_connection);
  const bool exists = directive->kind == ScriptDirective::Kind::Index
                          ? m_connection->indexExists(*tx, directive->objectName)
                          : m_connection->procedureExists(*tx, directive->objectName);
  tx.commit();
  return !exists;
}

void UpdateEngine::execute(db::Transaction& transaction, const QString& sql) {
  // Statements that return rows (a SELECT advancing a generator, EXECUTE
  // PROCEDURE with outputs) are read to the end and their rows dropped.
  if (db::sqltext::startsWithWords(sql, {QStringLiteral("SELECT")})) {
    db::Statement q(*m_connection, transaction, sql);
    q.open(transaction);
    while (q.fetch()) {
    }
    q.close();
  } else if (db::sqltext::startsWithWords(sql, {QStringLiteral("EXECUTE"), QStringLiteral("PROCEDURE")})) {
    db::Statement q(*m_connection, transaction, sql);
    q.execute(transaction);
  } else {
    m_connection->executeImmediate(transaction, sql);
  }
}

void UpdateEngine::statementFailed(const QString& version, const VersionStatement& statement,
                                   const QString& text, const QString& error) {
  writeErrorFile(text);
  if (ErrorAnswer == FailureAnswer::All) return;
  ErrorAnswer = m_view.askAfterFailure(
      QStringLiteral("Erro em script ") + version + QStringLiteral(" no comando: ") + QStringLiteral(" [") +
      QString::number(statement.number) + QStringLiteral("] ") + statement.head + QStringLiteral("\n\n") +
      error + QStringLiteral("\n\n\n") + QStringLiteral("Continua executando a atualização?"));
  if (ErrorAnswer == FailureAnswer::No) throw RunStopped{error};
  // A failure has been answered: whatever the box gave back, the run no
  // longer records versions.
  if (ErrorAnswer == FailureAnswer::None) ErrorAnswer = FailureAnswer::Closed;
}

void UpdateEngine::recordVersion(db::Transaction& transaction, const QString& version) {
  const QString sql =
      m_hasVersionRow
          ? QStringLiteral("update VTNVersionDB set VERSAO = :VERSAO, DATA_UPDATE = :DataUp")
          : QStringLiteral("insert into VTNVersionDB (VERSAO, DATA_UPDATE) values (:VERSAO, :DataUp)");
  db::Statement q(*m_connection, transaction, sql);
  q.setParam(QStringLiteral("VERSAO"), version);
  q.setParam(QStringLiteral("DataUp"), today());
  q.execute(transaction);
  m_hasVersionRow = true;
  DatabaseVersion = version;
}

void UpdateEngine::writeErrorFile(const QString& text) {
  QStringList folders;
  if (!m_options.errorFileFolder.isEmpty())
    folders << m_options.errorFileFolder;
  else if (QCoreApplication::instance())
    folders << QCoreApplication::applicationDirPath();
  folders << QStandardPaths::writableLocation(QStandardPaths::TempLocation);

  QString body = text;
  body.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  body += QLatin1String("\r\n");
  for (const QString& folder : folders) {
    const QString path = QDir(folder).filePath(QLatin1String(ErrorFileName));
    try {
      win1252::writeFile(path, body);
      m_errorFilePath = path;
      return;
    } catch (const std::runtime_error&) {
      // Not writable here: try the next folder.
    }
  }
}

} // namespace ld::updater
