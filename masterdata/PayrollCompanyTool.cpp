/*
 * Reads a program path from the session's configuration file, checks it, and hands it to a starter
 * callback. The outcome comes back as an enum, which a separate function turns into the text for
 * the user.
 */
#include "masterdata/PayrollCompanyTool.h"

#include "framework/session/SysControl.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace ld::masterdata {

QString PayrollCompanyToolPath(const fw::TsysControl& session) {
  const QString file = session.configFileName();
  if (file.isEmpty()) return QString();
  IniFile ini;
  if (!ini.load(file)) return QString();
  // The section is the session's SystemName, so one file can hold a different path for each
  // system. A blank value trims to empty and counts as not configured.
  return ini.value(session.SystemName, kPayrollToolKey).trimmed();
}

PayrollToolResult StartPayrollCompanyTool(const fw::TsysControl& session, const fw::ProgramStarter& starter) {
  const QString path = PayrollCompanyToolPath(session);
  if (path.isEmpty()) return PayrollToolResult::NotConfigured;
  const QFileInfo info(path);
  // A relative path would resolve against the current directory, so it is refused even if a file
  // exists there.
  if (!QDir::isAbsolutePath(path) || !info.isFile() || !info.isExecutable())
    return PayrollToolResult::NotFound;
  // An empty starter falls back to the framework's default.
  const fw::ProgramStarter start = starter ? starter : fw::defaultProgramStarter();
  return start(info.absoluteFilePath(), {}) ? PayrollToolResult::Started : PayrollToolResult::NotStarted;
}

QString PayrollToolMessage(PayrollToolResult result, const QString& path) {
  switch (result) {
  case PayrollToolResult::Started:
    return QString();
  case PayrollToolResult::NotConfigured:
    return QStringLiteral("O programa de importação de empresas do Vantor Zodad não está configurado "
                          "(chave [%1] do arquivo de configuração).")
        .arg(kPayrollToolKey);
  case PayrollToolResult::NotFound:
    return QStringLiteral("Programa não encontrado: [%1]").arg(path);
  case PayrollToolResult::NotStarted:
    return QStringLiteral("Não foi possível iniciar o programa [%1]").arg(path);
  }
  return QString();
}

} // namespace ld::masterdata
