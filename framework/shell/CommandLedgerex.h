#pragma once

#include "framework/session/DadosFB.h"

#include <QString>
#include <QStringList>

#include <functional>

// The two ways the accounting system reaches SPED: the outside SPED
// bookkeeping program (a Java program beside the executable, started with an
// argument list) and the SPED ECF generator library Ledgerex (loaded by file
// name from the installation's Dll folder and called with TDadosFB).
namespace ld::fw {

class TsysControl;

// --- The outside SPED program ---------------------------------------------

// Starts a program detached with its arguments (no shell); true when it
// started. Tests replace it.
using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
ProgramStarter defaultProgramStarter();

// "sped.jar" in the executable's folder.
QString spedJarPath(const TsysControl& session);

// The month argument of the SPED program: the month before the working
// month, without leading zero (January gives "0").
QString spedMonthArgument(int mes);

// "-jar", the jar, then server, database path, "SYSDBA", the database
// administrator's password, company, branch, year and `lastArgument`.
QStringList spedProgramArguments(const QString& jarPath, const TsysControl& session,
                                 const QString& lastArgument);

// The Java runtime that runs the jar: "javaw" when present, else "java".
QString javaRuntime();

enum class SpedProgramResult { Started, JarMissing, NotStarted };

// Starts the SPED program when its jar exists; shows nothing.
SpedProgramResult LaunchSpedProgram(const TsysControl& session, const QString& lastArgument,
                                    const ProgramStarter& starter);

inline QString spedJarMissingText() {
  return QStringLiteral("Módulo SPED Rarorivu não localizado na máquina!");
}

// --- The SPED ECF generator library ------------------------------------------

// <parent of the executable's folder>/Dll/Ledgerex.so.
QString ledgerexLibraryPath(const TsysControl& session);

enum class LibraryCallResult { Called, LibraryMissing, EntryMissing, Refused };

struct LibraryCallOutcome {
  LibraryCallResult result = LibraryCallResult::Called;
  QString message; // the text for the user when the call did not happen
};

// The record of the SPED ECF call: server and database path of the session,
// the working branch's CNPJ and the first day of the working period. Throws
// EDadosFBTooLong when the server name or the path does not fit.
TDadosFB makeSpedDadosFB(const TsysControl& session);

// Loads the library, resolves "Sped_Show", calls it with the company, the
// branch, the record and the mode, and frees the library. Never throws; the
// outcome says what happened:
//   library missing: "Não foi possível abrir a biblioteca [%s] " (the path)
//   entry missing:   "A função [Sped_Show] não foi encontrada na biblioteca !"
LibraryCallOutcome CallSpedShow(const QString& libraryPath, std::int32_t empresa, std::int32_t filial,
                                const TDadosFB& record, TpSPED mode);

// The main window's SPED ECF command: the record of the session, then
// CallSpedShow with the session's company and branch. A server name or path
// too long for the record is refused before the library is even loaded
// (Refused, with the text for the user).
LibraryCallOutcome RunSpedShow(const TsysControl& session, const QString& libraryPath, TpSPED mode);

} // namespace ld::fw
