#pragma once

#include "platform/Money.h"
#include "platform/db/Value.h"
#include "platform/report/Chart.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace ld {
class MessagePresenter;
} // namespace ld

namespace ld::fw {
class TsysDataModules;
} // namespace ld::fw

// The workbench's statistics page without its widgets: the number of
// entries per month, quarter or half-year of a year, the movement of one
// account per period, and the number of entries per user over two dates,
// as rows for the page's bar and pie charts and the print's titles.
namespace ld::journal {

struct WorkbenchContext;

// The mode buttons "Por lançamentos", "Por Conta", "Por Usuário".
enum class StatisticsMode { Entries, Account, User };
// "Mensal", "Trimestral", "Semestral" (the list's index).
enum class StatisticsPeriod { Monthly = 0, Quarterly = 1, HalfYearly = 2 };
// "Barra", "Pizza" (the list's index).
enum class StatisticsChart { Bar = 0, Pie = 1 };

// The years of the year list: "1995" to the latest of the current year + 1
// and the working year.
QStringList statisticsYears(int currentYear, int workingYear);
QStringList statisticsPeriodNames();
QStringList statisticsChartNames();
// The full Portuguese name of the date's month in lower case ("março").
QString monthName(const QDate& date);
// The last day of February of the year, as two digits ("28" or "29").
QString februaryLastDay(int year);

// What the controls show in a mode.
struct StatisticsModeView {
  bool accountEnabled = false; // the account lookup and its label
  bool yearAndPeriodShown = true;
  bool datesShown = false;
  QString yearLabel;   // "Ano" / "Data Inicial"
  QString periodLabel; // "Período" / "Data Final"
};
StatisticsModeView statisticsModeView(StatisticsMode mode);
// The chart page shown: the chart list's index, plus 2 in user mode
// ("Barra" 0, "Pizza" 1, "BarraU" 2, "PizzaU" 3).
int statisticsChartPage(StatisticsMode mode, StatisticsChart chart);
QString statisticsChartPageName(int page);

// The print's title and subtitle ("Conta: " and the account's name in
// account mode, else empty).
QString statisticsPrintTitle(StatisticsMode mode);
QString statisticsPrintSubtitle(StatisticsMode mode, const QString& accountName);

struct StatisticsRequest {
  StatisticsMode mode = StatisticsMode::Entries;
  QString year; // the year list's text
  StatisticsPeriod period = StatisticsPeriod::Monthly;
  int account = 0; // "Por Conta": the account chosen, 0 for none
  QDate from;      // "Por Usuário"
  QDate to;
};

// The statement a mode opens, with its parameters in order.
struct StatisticsCall {
  QString sql;
  QList<std::pair<QString, db::Value>> params;
  db::Value param(const QString& name) const;
};
// The company; the year; February's last day; the period as one digit;
// for the account also the account, branches and cost centres 0 to 0, the
// exercise start, kinds "N", "E", "D", selection "P" and the company's last
// grade.
StatisticsCall statisticsCall(const StatisticsRequest& request, const WorkbenchContext& context,
                              int lastGrau);

// One bar or slice: the period's month name (or the user's name) and the value.
struct StatisticsRow {
  QDate period; // the period's last day (null for users)
  QString label;
  Money value;
};

// The rows as a chart of the given kind.
report::ChartData statisticsChartData(const std::vector<StatisticsRow>& rows, StatisticsMode mode,
                                      StatisticsChart chart);

// One line of the account lookup: the account and its parent.
struct StatisticsAccount {
  int id = 0;
  QString name;       // "Conta Analítica"
  QString parentName; // "Conta Sintética"
};

class EntryStatistics {
public:
  EntryStatistics(fw::TsysDataModules& modules, MessagePresenter& presenter);

  // "&Gerar": an account mode without an account shows the error box
  // "Informe pelo menos uma conta !!!!"; a database error shows its
  // message. Nothing is returned then.
  std::optional<std::vector<StatisticsRow>> run(const StatisticsRequest& request,
                                                const WorkbenchContext& context, int lastGrau);
  // The company's accounts by name, for the lookup.
  std::vector<StatisticsAccount> accounts(int company);

private:
  fw::TsysDataModules& m_modules;
  MessagePresenter& m_presenter;
};

} // namespace ld::journal
