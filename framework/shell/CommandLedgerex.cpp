/*
 * Hands the session's data to two outside SPED components. LaunchSpedProgram checks for the jar,
 * picks a Java runtime and starts it detached with a positional argument list. RunSpedShow packs
 * the session into a TDadosFB record and passes it to CallSpedShow, which loads the library and
 * calls its entry in this process. Both report expected failures as result values, so the caller
 * decides what to show.
 */
#include "framework/shell/CommandLedgerex.h"

#include "framework/session/SysControl.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace ld::fw {

namespace {

// The installation the running executable belongs to: the parent of its
// folder. Code and programs are only taken from there.
QString installationOf(const TsysControl& session) {
  // An executable in /opt/app/bin gives /opt/app. cleanPath removes the ".." textually, without
  // following symbolic links.
  return QDir::cleanPath(QDir(session.executableDir()).absoluteFilePath(QStringLiteral("..")));
}

} // namespace

ProgramStarter defaultProgramStarter() {
  return [](const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
  };
}

QString spedJarPath(const TsysControl& session) {
  return QDir(session.executableDir()).absoluteFilePath(QStringLiteral("sped.jar"));
}

QString spedMonthArgument(int mes) {
  // Month 7 gives "6" and month 1 gives "0"; max keeps a month of 0 or less from giving a negative
  // number.
  return QString::number(std::max(0, mes - 1));
}

QStringList spedProgramArguments(const QString& jarPath, const TsysControl& session,
                                 const QString& lastArgument) {
  // Java passes everything after the jar to the program as positional arguments, so the order
  // matters and an option for the runtime itself would have to stand before "-jar".
  return {QStringLiteral("-jar"),
          jarPath,
          session.HostName,
          session.HostPath,
          QStringLiteral("SYSDBA"),
          session.DatabasePassword,
          QString::number(session.Empresa),
          QString::number(session.Estabelecimento),
          QString::number(session.Ano),
          lastArgument};
}

QString javaRuntime() {
  QString javaw = QStandardPaths::findExecutable(QStringLiteral("javaw"));
  if (!javaw.isEmpty()) return javaw;
  const QString java = QStandardPaths::findExecutable(QStringLiteral("java"));
  // With neither runtime found, the bare name is still returned; the start then fails and
  // LaunchSpedProgram answers NotStarted.
  return java.isEmpty() ? QStringLiteral("java") : java;
}

SpedProgramResult LaunchSpedProgram(const TsysControl& session, const QString& lastArgument,
                                    const ProgramStarter& starter) {
  const QString jar = spedJarPath(session);
  // Checked beforehand because Java itself would start without the jar, and the result would
  // wrongly be Started.
  if (!QFileInfo(jar).isFile()) return SpedProgramResult::JarMissing;
  // An empty starter means the default one.
  const ProgramStarter start = starter ? starter : defaultProgramStarter();
  // Nothing is waited for or checked once the program is on its way.
  return start(javaRuntime(), spedProgramArguments(jar, session, lastArgument))
             ? SpedProgramResult::Started
             : SpedProgramResult::NotStarted;
}

QString ledgerexLibraryPath(const TsysControl& session) {
  return installationOf(session) + QStringLiteral("/Dll/Ledgerex.so");
}

TDadosFB makeSpedDadosFB(const TsysControl& session) {
  return makeDadosFB(session.HostName, session.HostPath, session.BranchCNPJ, session.GetPeriodStart());
}

LibraryCallOutcome CallSpedShow(const QString& libraryPath, std::int32_t empresa, std::int32_t filial,
                                const TDadosFB& record, TpSPED mode) {
  LibraryCallOutcome outcome;
  QLibrary library(libraryPath);
  // Windows of the library may outlive the call's return in Qt's queues;
  // keep the code mapped.
  library.setLoadHints(QLibrary::PreventUnloadHint);
  // Load failures of other kinds, such as an unresolved dependency, also end here as
  // LibraryMissing.
  if (!library.load()) {
    outcome.result = LibraryCallResult::LibraryMissing;
    outcome.message = QStringLiteral("Não foi possível abrir a biblioteca [%1] ").arg(libraryPath);
    return outcome;
  }
  // The cast is unchecked: the library must export the plain C name "Sped_Show" with exactly the
  // signature of TSped_Show.
  auto entry = reinterpret_cast<TSped_Show>(library.resolve("Sped_Show"));
  if (!entry) {
    library.unload();
    outcome.result = LibraryCallResult::EntryMissing;
    outcome.message = QStringLiteral("A função [Sped_Show] não foi encontrada na biblioteca !");
    return outcome;
  }
  entry(empresa, filial, record, mode);
  // Gives up this handle only; because of the load hint the code stays mapped.
  library.unload();
  return outcome;
}

LibraryCallOutcome RunSpedShow(const TsysControl& session, const QString& libraryPath, TpSPED mode) {
  // Declared outside the try so that the record is still in scope for the call after it. Only
  // EDadosFBTooLong becomes Refused; other exceptions pass through to the caller.
  TDadosFB record = emptyDadosFB();
  try {
    record = makeSpedDadosFB(session);
  } catch (const EDadosFBTooLong& e) {
    LibraryCallOutcome refused;
    refused.result = LibraryCallResult::Refused;
    refused.message = e.message();
    return refused;
  }
  return CallSpedShow(libraryPath, session.Empresa, session.Estabelecimento, record, mode);
}

} // namespace ld::fw
