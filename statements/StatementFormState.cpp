/*
 * Fills a statement form's starting values from the company's properties, its exercise start and
 * the working month, and later checks the period left in the form against that exercise start;
 * readFormDefaults has to run before checkPeriod, which compares with the ExerciseStart it stored.
 */
#include "statements/StatementFormState.h"

#include "books/AccountRangeReport.h"
#include "framework/base/Messages.h"
#include "framework/data/SqlBuilderQuery.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "masterdata/AccountingLib.h"

namespace ld::statements {

CompanyCurrency companyCurrency(const fw::PropertyList& properties) {
  return {books::AccountRangeReport::currencyRate(properties),
          properties.value(QStringLiteral("PR_SINAL_MOEDA")), properties.value(QStringLiteral("pr_moeda"))};
}

QDate companyExerciseStart(fw::TsysDataModules& modules) {
  fw::SqlQuery query(modules.VantorServer(), nullptr);
  return masterdata::AccountingLib(modules, books::AccountRangeReport::companyLastGrau())
      .GetExerciseStart(query);
}

MonthPeriod workingMonth(const fw::TsysControl& session) {
  const QDate first = session.GetPeriodStart();
  // The last day is one day before the first of the next month, so month lengths and leap years
  // need no table: 2024-02-01 gives 2024-03-01, then 2024-02-29.
  return {first, first.isValid() ? first.addMonths(1).addDays(-1) : QDate()};
}

void StatementFormState::readFormDefaults(const fw::TsysControl& session, fw::TsysDataModules& modules) {
  const CompanyCurrency currency = companyCurrency(session.CompanyProperties);
  CurrencyRate = currency.rate;
  CurrencyName = currency.name;
  CurrencySign = currency.sign;
  ExerciseStart = companyExerciseStart(modules);
  const MonthPeriod month = workingMonth(session);
  def_datInicial = month.first;
  def_datFinal = month.last;
  def_edtZodadInicial = 1;
}

bool StatementFormState::checkPeriod() const {
  const char* fault = nullptr;
  // An invalid QDate sorts before valid ones, so a company without an exercise start passes both
  // exercise comparisons.
  if (def_datInicial > def_datFinal)
    fault = "Data Final menor que data Inicial !!!";
  else if (def_datInicial < ExerciseStart)
    fault = "Data Inicial Inferior ao ano Exercício !!!";
  else if (def_datFinal < ExerciseStart)
    fault = "Data Final Inferior ao ano Exercício !!!";
  if (!fault) return true;
  ShowErrorMessage(QString::fromUtf8(fault));
  return false;
}

} // namespace ld::statements
