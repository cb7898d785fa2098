#pragma once

#include "framework/shell/CommandLedgerex.h"

#include <QString>

// The payroll module's company tool ("Importar Empresa do Vantor Zodad"):
// an outside program that the companies screen only starts. It is started
// from the absolute path configured under the key "FirmSync" of the
// configuration file's section, with no arguments and no shell; nothing is
// started from a path that is not configured, not absolute or not there.
namespace ld::fw {
class TsysControl;
}

namespace ld::masterdata {

inline const QString kPayrollToolKey = QStringLiteral("FirmSync");

enum class PayrollToolResult { Started, NotConfigured, NotFound, NotStarted };

// The configured program (the key's value, trimmed); empty when none.
QString PayrollCompanyToolPath(const fw::TsysControl& session);

// Starts the program detached; says what happened.
PayrollToolResult StartPayrollCompanyTool(const fw::TsysControl& session, const fw::ProgramStarter& starter);

// The text for the user when the program was not started (empty for Started).
QString PayrollToolMessage(PayrollToolResult result, const QString& path);

} // namespace ld::masterdata
