/*
 * Builds the workbench's working state from the session, its company properties and the database.
 * The switches are taken first because the accounting library needs the grade count from them, and
 * the company number has to be set before the head office and cost centre queries use it. Values
 * that are not found keep their defaults, so a missing head office or description is no error
 * here.
 */
#include "journal/WorkbenchContext.h"

#include "framework/data/SqlBuilderQuery.h"
#include "framework/session/Login.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/PeriodRunSetup.h"
#include "masterdata/AccountingLib.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace ld::journal {

namespace {

// Spaces around the letter are ignored but case counts: " S " is on, while "s" and an empty value
// are off.
bool isOn(const QString& value) {
  return value.trimmed() == QLatin1String("S");
}

} // namespace

void WorkbenchContext::setRights(fw::TSecurityOptions options) {
  // All four flags are overwritten, so a right missing from the new set is withdrawn even if it
  // was given earlier.
  CanInsert = options.contains(fw::taInsert);
  CanEdit = options.contains(fw::taEdit);
  CanBrowse = options.contains(fw::taBrowse);
  CanDelete = options.contains(fw::taDelete);
}

void WorkbenchContext::setSwitches(const fw::PropertyList& properties) {
  UseBranches = isOn(properties.value(QStringLiteral("PR_FILIAL")));
  UseCostCentres = isOn(properties.value(QStringLiteral("PR_CENTRO_CUSTO")));
  UseAssets = isOn(properties.value(QStringLiteral("PR_PATRIMONIO")));
  UseBatches = isOn(properties.value(QStringLiteral("PR_USAR_LOTE")));
  AutoCounterpart = isOn(properties.value(QStringLiteral("PR_CP_AUTOMATICA")));
  const QString search = properties.value(QStringLiteral("PR_PESQ_CODIGO")).trimmed();
  // "S" turns on code entry alone, "D" turns on code entry and the check digit, and other values
  // turn on neither. The check digit mode thus never occurs without code entry.
  CodeEntry = search == QLatin1String("S") || search == QLatin1String("D");
  CheckDigitEntry = search == QLatin1String("D");
  LastGrau = properties.value(QStringLiteral("PR_GRAU")).trimmed().toInt();
}

WorkbenchContext WorkbenchContext::read(fw::TsysDataModules& modules, fw::TSecurityOptions rights) {
  const fw::TsysControl& session = modules.control();
  WorkbenchContext c;
  c.setRights(rights);
  c.setSwitches(session.CompanyProperties);
  c.Company = session.Empresa;
  c.UserId = session.UserId;
  c.WorkingYear = session.Ano;
  c.IsSupervisor = isOn(fw::GetUserField(modules, session.UserId, QStringLiteral("US_SUPER")).toString());

  // Each read in a statement transaction of its own, so nothing depends on
  // a transaction the caller may hold open on the main connection.
  const masterdata::AccountingLib lib(modules, c.LastGrau);
  {
    // The block ends this query before the next one is created, which keeps the two reads
    // independent.
    fw::SqlQuery query(modules.VantorServer(), nullptr);
    c.ExerciseStart = lib.GetExerciseStart(query);
  }
  {
    fw::SqlQuery query(modules.VantorServer(), nullptr);
    c.LastClosingDate = lib.GetLastClosingDate(query);
  }

  db::Connection& connection = modules.VantorServer();
  db::TransactionOptions readOnly;
  readOnly.readOnly = true;
  db::TransactionGuard tx(connection, readOnly);
  // With no head office the branch stays 0, which WorkbenchState::open() tests in order to tell
  // the user.
  if (const std::optional<HeadOffice> office = readHeadOffice(connection, *tx, c.Company)) {
    c.HeadOfficeBranch = office->id;
    c.HeadOfficeName = office->name;
  }
  {
    db::Statement q(connection, *tx,
                    QStringLiteral("select CU_DESCRICAO from CENTRO_CUSTO where ID_EMPRESA = :E "
                                   "and ID_CUSTO = 1"));
    q.setParam(QStringLiteral("E"), c.Company);
    q.open(*tx);
    // A missing row and a null description both leave the name empty, so the name can't tell
    // whether cost centre 1 exists; WorkbenchState checks that with a count.
    if (q.fetch() && !q.value(0).isNull()) c.DefaultCostCentreName = q.value(0).toString();
  }
  return c;
}

} // namespace ld::journal
