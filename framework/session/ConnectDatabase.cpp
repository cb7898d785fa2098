// The data module's connections: the client's database (main and direct
// connection) by alias, and the sibling modules' databases.

#include "framework/session/ConnectDatabase.h"

#include "framework/base/Messages.h"
#include "framework/base/ProgramEnd.h"
#include "framework/session/ConnectNames.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/DbError.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>
#include <utility>

namespace ld::fw {

namespace {

const QString kServerNameParam = QStringLiteral("SERVER NAME");
const QString kUserNameParam = QStringLiteral("USER NAME");
const QString kDriverParam = QStringLiteral("DRIVER");

// Shows the text as an error box and ends the program.
[[noreturn]] void failAndEnd(const QString& text) {
  // The box comes before the throw, so the user reads the text before the program unwinds. Callers
  // rely on this not returning and go on without an else branch.
  ShowErrorMessage(text);
  throw EProgramEnd(text);
}

// The aliases that may be offered for choice: those of the engine's driver.
QStringList choosableAliases(const Aliases& aliases) {
  // Keeps the order of names() and compares the driver without regard to case.
  QStringList out;
  for (const QString& name : aliases.names())
    if (aliases.param(name, kDriverParam).compare(QLatin1String(kAliasDriver), Qt::CaseInsensitive) == 0)
      out << name;
  return out;
}

// The spelling of `wanted` in the list, or empty when the list lacks it.
QString findAlias(const QStringList& list, const QString& wanted) {
  // Returns the list's own spelling, not the caller's, so the dialog can find its preselected line
  // by that text.
  for (const QString& name : list)
    if (name.compare(wanted, Qt::CaseInsensitive) == 0) return name;
  return QString();
}

} // namespace

// Throwing on an unknown kind also serves as the range check of ConnectModuleDatabase, which calls
// this before it indexes the connection slots.
QString ModuleAlias(int kind) {
  switch (kind) {
  case mkAccounting:
    return QStringLiteral("Rarorivu");
  case mkFiscal:
    return QStringLiteral("Fiscal");
  case mkPayroll:
    return QString();
  case mkManagement:
    return QStringLiteral("Automacao");
  default:
    throw std::out_of_range("unknown module kind");
  }
}

QString MainConnectionErrorText(const QString& alias) {
  return QStringLiteral("Errro de Acesso , Alias BDE:[ ") + alias + QStringLiteral(" ]");
}

// The serverName argument is the session's ServerName setting, while database is the alias's
// "SERVER NAME" value; the latter appears twice, as host name and as database.
QString DirectConnectionErrorText(const QString& errorMessage, const QString& serverName,
                                  const QString& database, const QString& userName) {
  const QString nl = QStringLiteral("\n");
  return QStringLiteral(" Erro de conexção com Connection [ IBDAC ] verifique o steward.ini se o "
                        "Servername = Steward, ") +
         nl + QStringLiteral(" ou Fiscal.ini o Servername = Fiscal, ") + nl +
         QStringLiteral(" ou Davazedu.ini ServerName = Davazedu,") + nl + QStringLiteral(" Erro: ") +
         errorMessage + nl +
         QStringLiteral("======================== Dados Capturados Steward.ini "
                        "=======================>") +
         nl + QStringLiteral(" ServerName Capturado : ") + serverName + nl +
         QStringLiteral(" HostName   Caprurado : ") + database + nl +
         QStringLiteral(" UserName   Capturado : ") + userName + nl +
         QStringLiteral("======================== Dados IBDAC "
                        "=======================================>") +
         nl + QStringLiteral(" Database             : ") + database +
         QStringLiteral("============================================================================>");
}

QString ModuleConnectionErrorText(const QString& alias, const QString& errorMessage) {
  return QStringLiteral("Erro na conexão com o ") + alias + QStringLiteral("\n") + errorMessage;
}

QString UnknownAliasText(const QString& alias) {
  return QStringLiteral("Alias [") + alias + QStringLiteral("] não encontrado no arquivo de aliases.");
}

// A length of exactly 254 passes and 255 is refused. The name is tested first because the later
// message quotes it whole.
QString AliasValueProblem(const QString& alias, const QString& serverName, const QString& userName) {
  const QString limit = QString::number(kAliasValueMaxLength);
  if (alias.size() > kAliasValueMaxLength) {
    // The name itself is the problem: show only its beginning.
    return QStringLiteral("O nome do alias [%1\u2026] do arquivo de aliases é longo demais (%2 caracteres; o "
                          "máximo é %3).")
        .arg(alias.left(40), QString::number(alias.size()), limit);
  }
  for (const auto& [param, value] :
       {std::pair{kServerNameParam, serverName}, std::pair{kUserNameParam, userName}}) {
    if (value.size() > kAliasValueMaxLength) {
      // The values go in through one arg() call, so a "%1" inside an alias name is not taken for a
      // placeholder.
      return QStringLiteral("O alias [%1] do arquivo de aliases tem um valor longo demais em \"%2\" (%3 "
                            "caracteres; o máximo é %4).")
          .arg(alias, param, QString::number(value.size()), limit);
    }
  }
  return QString();
}

// --- TsysDataModules: aliases and connections ------------------------------

const Aliases& TsysDataModules::aliases() {
  // Created on first use, with the alias file expected in the folder of the shared ini file. Later
  // calls reuse the same object until setAliases replaces it, so a list set beforehand keeps the
  // file from being looked up here.
  if (!m_aliases) {
    const QString dir = QFileInfo(m_control.GetSharedIniFileName()).absolutePath();
    m_aliases.emplace(QDir(dir).filePath(QString::fromLatin1(Aliases::FileName)));
  }
  return *m_aliases;
}

void TsysDataModules::setAliases(Aliases aliases) {
  m_aliases = std::move(aliases);
}

QString TsysDataModules::GetAliasServerName(const QString& alias) {
  return aliases().param(alias, kServerNameParam);
}

db::Connection& TsysDataModules::VantConection() const {
  // Callers get a reference, so a missing connection has to surface as an exception; it carries
  // the Connection kind like a database error.
  if (!m_direct)
    throw db::DbError(QStringLiteral("Não há conexão direta com o banco de dados."), QString(), {}, {},
                      db::ErrorKind::Connection);
  return *m_direct;
}

db::Transaction& TsysDataModules::VantorTransaction() const {
  // Called for its check: it throws when there is no direct connection, before the transaction
  // pointer is dereferenced.
  VantConection();
  return *m_directTransaction;
}

void TsysDataModules::setDirectConnection(std::unique_ptr<db::Connection> connection) {
  // The old transaction and connection go first, since the transaction belongs to the connection
  // about to be replaced.
  closeDirectConnection();
  m_direct = std::move(connection);
  // None given: the direct connection stays closed.
  if (m_direct) m_directTransaction = std::make_unique<db::Transaction>(*m_direct);
}

void TsysDataModules::closeDirectConnection() {
  // Uncommitted work is rolled back, and the transaction is destroyed before the connection it was
  // built on. A second call finds both pointers empty and does nothing.
  if (m_directTransaction && m_directTransaction->isActive()) m_directTransaction->rollback();
  m_directTransaction.reset();
  if (m_direct) {
    // Moved out before closing, so the member is already null even if close() throws.
    auto c = std::move(m_direct);
    c->close();
  }
}

db::Connection* TsysDataModules::moduleConnection(int kind) const {
  // Tested before the cast, because a negative kind would become a huge index. A slot whose
  // connection is closed reads as nullptr, the same as one never opened.
  if (kind < 0 || kind >= kModuleKindCount) throw std::out_of_range("unknown module kind");
  const auto& c = m_modules[static_cast<size_t>(kind)];
  return c && c->isOpen() ? c.get() : nullptr;
}

// Settles on one alias, checks its values, then opens the direct and the main connection with the
// same options. Both old connections are closed at the start, so a failure does not leave the
// session on the previous database. Failures the user can cause show a message and throw
// EProgramEnd; a missing prompt function throws std::logic_error instead.
void TsysDataModules::ConnectDatabase(const ConnectPrompts& prompts) {
  TsysControl& c = m_control;
  const QString systemName = c.SystemName;
  closeMainConnection();
  closeDirectConnection();

  // Which alias: both connections go to the database of this one alias.
  QString alias;
  if (c.MultiAliasWeb) {
    if (!prompts.askClientCode)
      throw std::logic_error("ConnectDatabase: multi-client mode needs askClientCode");
    const auto typed =
        prompts.askClientCode(connect_texts::ClientCodeCaption, connect_texts::ClientCodePrompt);
    // A cancelled box and a blank entry both become an empty code and end the program in the same
    // way.
    const QString code = typed ? typed->trimmed() : QString();
    // Cleared before the checks, so a refused entry does not leave the previous client's code in
    // the session.
    c.ClientCode.clear();
    if (code.isEmpty()) failAndEnd(connect_texts::NoClientCode);
    // The code becomes part of an alias and of a folder name: only
    // letters and digits get that far.
    if (!IsValidClientCode(code)) failAndEnd(connect_texts::InvalidClientCode);
    // For code "7" the alias is "7Rovevozo" and the reports folder ends in "7Reports". ServerName
    // keeps the system's name here, while DatabasePath follows the client's alias.
    alias = ClientAlias(code);
    c.ServerName = systemName;
    c.DatabasePath = GetAliasServerName(alias);
    c.Reports = ClientReportsFolder(QDir::currentPath(), code);
    c.ClientCode = code;
  } else if (c.MultiAlias) {
    if (!prompts.selectAlias) throw std::logic_error("ConnectDatabase: multi-alias mode needs selectAlias");
    const QStringList list = choosableAliases(aliases());
    // The system's own alias is preselected when the list holds it; otherwise findAlias gives an
    // empty text and the dialog has no current line.
    const auto chosen = prompts.selectAlias(list, findAlias(list, systemName));
    if (!chosen || chosen->isEmpty()) failAndEnd(connect_texts::NoAliasChosen);
    alias = *chosen;
    c.ServerName = alias;
    c.DatabasePath = GetAliasServerName(alias);
  } else {
    // Without a choice to make, the configured server name serves as the alias, and the system
    // name stands in when none is configured.
    alias = c.ServerName.isEmpty() ? systemName : QString(c.ServerName);
  }

  const QString serverName = GetAliasServerName(alias);
  // Checked before connecting, so an overlong value gets its own message rather than a connection
  // error.
  const QString problem = AliasValueProblem(alias, serverName, aliases().param(alias, kUserNameParam));
  if (!problem.isEmpty()) failAndEnd(problem);
  // An alias without a server name, such as one the file does not hold, ends here, because there
  // is nothing to connect to.
  if (serverName.isEmpty()) failAndEnd(MainConnectionErrorText(alias));

  db::ConnectOptions options;
  options.serverName = serverName;
  // The login is this fixed user; the alias's "USER NAME" is checked for length above but not used
  // for these two connections.
  options.user = QString::fromLatin1(kAdministratorUser);
  options.password = c.DatabasePassword;

  // The direct connection first; its failure tells the most.
  try {
    m_direct = db::Connection::open(options);
    m_directTransaction = std::make_unique<db::Transaction>(*m_direct);
  } catch (const db::DbError& e) {
    // Also covers a transaction that could not be created after the connection had opened.
    closeDirectConnection();
    failAndEnd(DirectConnectionErrorText(e.message(), c.ServerName, serverName, options.user));
  }
  try {
    setMainConnection(db::Connection::open(options));
  } catch (const db::DbError&) {
    // Both are closed before the message box appears, so the direct connection that did open is
    // not held while the user reads.
    closeMainConnection();
    closeDirectConnection();
    failAndEnd(MainConnectionErrorText(alias));
  }

  // Server and path as the outside programs and libraries receive them.
  const ServerNameParts parts = SplitServerName(serverName);
  // Set once both connections are open. "srv:C:\dados\x.gdb" gives host "srv" and path
  // "C:\dados\x.gdb".
  c.HostName = parts.Host;
  c.HostPath = parts.Path;
}

// Unlike ConnectDatabase, a failure here does not end the program: it returns false and leaves the
// slot empty, so moduleConnection gives nullptr. An unknown kind throws from ModuleAlias before
// the slot is indexed.
bool TsysDataModules::ConnectModuleDatabase(int kind, const ConnectPrompts& prompts) {
  QString alias = ModuleAlias(kind);
  auto& slot = m_modules[static_cast<size_t>(kind)];
  // The old connection is dropped before anything can fail, so cancelling the payroll choice also
  // loses the connection that was open.
  if (slot) {
    slot->close();
    slot.reset();
  }
  if (kind == mkPayroll) {
    if (!prompts.selectAlias)
      throw std::logic_error("ConnectModuleDatabase: the payroll alias needs selectAlias");
    const QStringList list = choosableAliases(aliases());
    const auto chosen = prompts.selectAlias(list, findAlias(list, m_control.ServerName));
    // Cancelling is not an error, so no message is shown.
    if (!chosen || chosen->isEmpty()) return false;
    alias = *chosen;
    // Remembered before the connection is tried, so it holds the user's last choice even when
    // opening fails.
    m_lastPayrollAlias = alias;
  }

  const QString serverName = GetAliasServerName(alias);
  const QString problem = AliasValueProblem(alias, serverName, aliases().param(alias, kUserNameParam));
  if (!problem.isEmpty()) {
    ShowErrorMessage(ModuleConnectionErrorText(alias, problem));
    return false;
  }
  if (serverName.isEmpty()) {
    ShowErrorMessage(ModuleConnectionErrorText(alias, UnknownAliasText(alias)));
    return false;
  }
  db::ConnectOptions options;
  options.serverName = serverName;
  // The module user of the settings; without one, the alias's own user.
  options.user = m_control.DatabaseUser;
  // The user is taken from the settings, then the alias, then the fixed administrator name; the
  // password comes from the settings in each case.
  if (options.user.isEmpty()) options.user = aliases().param(alias, kUserNameParam);
  if (options.user.isEmpty()) options.user = QString::fromLatin1(kAdministratorUser);
  options.password = m_control.DatabasePassword;
  try {
    slot = db::Connection::open(options);
  } catch (const db::DbError& e) {
    slot.reset();
    ShowErrorMessage(ModuleConnectionErrorText(alias, e.message()));
    return false;
  }
  return true;
}

} // namespace ld::fw
