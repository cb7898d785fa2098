#pragma once

#include <QString>

// The check that the program and the client's database are of the same
// version: VERSAO of the version table VTNVersionDB (written by the update
// program) against the program's file version. The program never runs
// against a database of another version, nor against one that does not say
// its version.
namespace ld::fw {

class TsysDataModules;

enum class VersionCheckStatus {
  Match,    // the versions agree: start-up goes on
  Mismatch, // show TfrmSobreVersion with both versions, then end
  Missing,  // no version table, or no version in it: show `message`, then end
};

struct VersionCheckResult {
  VersionCheckStatus status = VersionCheckStatus::Missing;
  QString databaseVersion; // empty when Missing
  QString programVersion;
  QString message; // the refusal text when Missing
};

namespace version_texts {
// TfrmSobreVersion
inline const QString Caption = QStringLiteral("Informação sobre a versão atual");
inline const QString Banner =
    QStringLiteral("ATENÇÃO !!! Versão do Programa está diferente da versão do Banco de Dados.");
inline const QString DatabaseVersionLabel = QStringLiteral("Versão Banco de Dados: ");
inline const QString ProgramVersionLabel = QStringLiteral("Versão Programa: ");
inline const QString OkButton = QStringLiteral("&Ok");
// Refusals of a database that does not say its version.
inline const QString NoVersionTable =
    QStringLiteral("O banco de dados não possui a tabela de versão (VTNVersionDB). Atualize o banco de dados "
                   "com o programa de atualização antes de usar o sistema.");
inline const QString NoVersionRow = QStringLiteral(
    "O banco de dados não informa a sua versão (tabela VTNVersionDB vazia). Atualize o banco de "
    "dados com o programa de atualização antes de usar o sistema.");
} // namespace version_texts

// VERSAO of the first row of VTNVersionDB; empty when the table has no row.
// A database error (no such table) is thrown.
QString GetDatabaseVersion(TsysDataModules& modules);

// Compares the database's version with the program's (its file version,
// "2.0.4.4") as exact, case-sensitive texts ("2.0.4.4 " with a trailing
// blank differs).
VersionCheckResult CheckDatabaseVersion(TsysDataModules& modules, const QString& programVersion);

} // namespace ld::fw
