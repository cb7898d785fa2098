#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QString>

namespace ld::fw {
class PropertyList;
class TsysControl;
class TsysDataModules;
} // namespace ld::fw

// What the statement forms read from the company when they open: its
// currency, the start of its exercise and the working month.
namespace ld::statements {

// The company's currency: the conversion rate, sign and name of its
// properties.
struct CompanyCurrency {
  Money rate;
  QString sign;
  QString name;
};
CompanyCurrency companyCurrency(const fw::PropertyList& properties);

// The first day of the company's exercise (invalid when it has none).
QDate companyExerciseStart(fw::TsysDataModules& modules);

// The working month, its first and last day (both invalid without a working
// period).
struct MonthPeriod {
  QDate first;
  QDate last;
};
MonthPeriod workingMonth(const fw::TsysControl& session);

// The period, first page and currency fields a statement form shares with
// the others, and the values it starts with.
struct StatementFormState {
  QDate def_datInicial;
  QDate def_datFinal;
  int def_edtZodadInicial = 1;

  Money CurrencyRate;
  QString CurrencyName;
  QString CurrencySign;
  QDate ExerciseStart;

  // The company's currency and exercise start, the working month as the
  // period and page 1.
  void readFormDefaults(const fw::TsysControl& session, fw::TsysDataModules& modules);
  // The period's checks: the final date not before the initial one, neither
  // before the exercise. Shows the first fault and returns false.
  bool checkPeriod() const;
};

} // namespace ld::statements
