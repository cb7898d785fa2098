/*
 * Prepares the lists, captions and titles of the statistics page and runs its query. A request
 * goes through statisticsCall, which picks the stored procedure and its parameters by mode; run
 * binds them by name in a read-only transaction and turns the fetched rows into labels and
 * amounts, which statisticsChartData passes on to the chart. The free functions keep no state
 * between calls and need no database. The two methods of EntryStatistics read from the data
 * module's connection and differ on failure: run shows the database error and returns nothing,
 * while accounts lets the exception reach its caller.
 */
#include "journal/EntryStatistics.h"

#include "framework/base/Messages.h"
#include "framework/session/SysDataModules.h"
#include "journal/WorkbenchContext.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/report/ReportFormat.h"

#include <algorithm>

namespace ld::journal {

namespace {

constexpr int kStatisticsFirstYear = 1995;

} // namespace

// The later of next year and the working year ends the list, so a working year far ahead is still
// offered: 2024 and 2027 give 1995 to 2027, 33 entries. When that last year falls before 1995, the
// reserve is held at 0 and the list comes back empty.
QStringList statisticsYears(int currentYear, int workingYear) {
  const int last = std::max(currentYear + 1, workingYear);
  QStringList years;
  years.reserve(std::max(0, last - kStatisticsFirstYear + 1));
  for (int year = kStatisticsFirstYear; year <= last; ++year)
    years << QString::number(year);
  return years;
}

QStringList statisticsPeriodNames() {
  return {QStringLiteral("Mensal"), QStringLiteral("Trimestral"), QStringLiteral("Semestral")};
}

QStringList statisticsChartNames() {
  return {QStringLiteral("Barra"), QStringLiteral("Pizza")};
}

QString monthName(const QDate& date) {
  // The same names the reports print.
  static const QStringList names = report::FormatSettings().longMonthNames;
  // Months count from 1 and the list from 0, so March (3) reads entry 2. An invalid date gives an
  // empty name instead of a lookup at -1.
  return date.isValid() ? names.value(date.month() - 1) : QString();
}

QString februaryLastDay(int year) {
  // QDate decides on leap years: 2024 gives "29", 2023 and 1900 give "28". QDate has no year 0 and
  // would answer 0 days for it, so statisticsCall asks for years above 0 only.
  return QString::number(QDate(year, 2, 1).daysInMonth());
}

StatisticsModeView statisticsModeView(StatisticsMode mode) {
  // The two labels keep a text in either case and change meaning with the mode, while exactly one
  // of the pairs, year and period or the two dates, is shown. A new mode has to keep labels and
  // flags in step.
  StatisticsModeView view;
  view.accountEnabled = mode == StatisticsMode::Account;
  view.yearAndPeriodShown = mode != StatisticsMode::User;
  view.datesShown = mode == StatisticsMode::User;
  view.yearLabel = mode == StatisticsMode::User ? QStringLiteral("Data Inicial") : QStringLiteral("Ano");
  view.periodLabel = mode == StatisticsMode::User ? QStringLiteral("Data Final") : QStringLiteral("Período");
  return view;
}

int statisticsChartPage(StatisticsMode mode, StatisticsChart chart) {
  // The result must fit the order of the names in statisticsChartPageName: Pie in user mode gives
  // 1 + 2 = 3, which is "PizzaU" there.
  return static_cast<int>(chart) + (mode == StatisticsMode::User ? 2 : 0);
}

QString statisticsChartPageName(int page) {
  static const char* const names[] = {"Barra", "Pizza", "BarraU", "PizzaU"};
  // The bounds test keeps a page such as -1 or 4 from reading outside the array; it yields an
  // empty name.
  return page >= 0 && page < 4 ? QString::fromLatin1(names[page]) : QString();
}

QString statisticsPrintTitle(StatisticsMode mode) {
  switch (mode) {
  case StatisticsMode::User:
    return QStringLiteral("Estatística de Lançamento Rarorivu por Usuário");
  case StatisticsMode::Account:
    return QStringLiteral("Estatística de Saldos por Conta");
  case StatisticsMode::Entries:
    break;
  }
  // Entries breaks out of the switch to this return, which also serves a value outside the
  // enumeration, so there is a title on every path.
  return QStringLiteral("Estatística de Lançamento Rarorivu por Período");
}

QString statisticsPrintSubtitle(StatisticsMode mode, const QString& accountName) {
  return mode == StatisticsMode::Account ? QStringLiteral("Conta: ") + accountName : QString();
}

db::Value StatisticsCall::param(const QString& name) const {
  // The first matching name wins. A name that is not in the list yields a default Value, the same
  // one statisticsCall stores for an unreadable year, so the result alone does not tell the two
  // cases apart.
  for (const auto& [key, value] : params)
    if (key == name) return value;
  return db::Value();
}

StatisticsCall statisticsCall(const StatisticsRequest& r, const WorkbenchContext& context, int lastGrau) {
  StatisticsCall call;
  // User mode returns before the year is parsed, so the request's year, period and account play no
  // part in it.
  if (r.mode == StatisticsMode::User) {
    call.sql = QStringLiteral("select RUSUARIO, RVALOR from SP_ESTATISTICA_USUARIO(:PID_EMPRESA, :PDATA_INI, "
                              ":PDATA_FIM)");
    call.params = {{QStringLiteral("PID_EMPRESA"), context.Company},
                   {QStringLiteral("PDATA_INI"), r.from},
                   {QStringLiteral("PDATA_FIM"), r.to}};
    return call;
  }
  // The year's February: a year that is no number reaches the database as
  // it is and fails there, as a wrong year should.
  bool isYear = false;
  // Only a number above 0 gets a February: "2024" gives "29", while "abc" or "0" put a default
  // Value in that parameter.
  const int year = r.year.trimmed().toInt(&isYear);
  const db::Value february = isYear && year > 0 ? db::Value(februaryLastDay(year)) : db::Value();
  // The enumeration's number is sent as text, so Quarterly goes out as "1". Renumbering
  // StatisticsPeriod would change what the procedure is asked as well as the list index.
  const QString period = QString::number(static_cast<int>(r.period));
  if (r.mode == StatisticsMode::Entries) {
    call.sql = QStringLiteral("select RMES, RVALOR from SP_ESTATISTICA_LANCAMENTO(:PID_EMPRESA, :PANO, "
                              ":PULT_DIA_FEVEREIRO, :PTIPO)");
    call.params = {{QStringLiteral("PID_EMPRESA"), context.Company},
                   {QStringLiteral("PANO"), r.year},
                   {QStringLiteral("PULT_DIA_FEVEREIRO"), february},
                   {QStringLiteral("PTIPO"), period}};
    return call;
  }
  // Each placeholder needs an entry of the same name in the list below, because run binds by name;
  // a parameter added to one must be added to the other.
  call.sql = QStringLiteral(
      "select RMES, RVALOR from SP_ESTATISTICA_CONTA(:PID_EMPRESA, :PID_PLANO, :PID_FILIAL_INI, "
      ":PID_FILIAL_FIM, :PID_CUSTO_INI, :PID_CUSTO_FIM, :PEXERCICIO, :PTIPO1, :PTIPO2, :PTIPO3, "
      ":PTIPOSELECAO, :PANO, :PULT_DIA_FEVEREIRO, :PTIPO, :PLAST_GRAU)");
  call.params = {{QStringLiteral("PID_EMPRESA"), context.Company},
                 {QStringLiteral("PID_PLANO"), r.account},
                 {QStringLiteral("PID_FILIAL_INI"), 0},
                 {QStringLiteral("PID_FILIAL_FIM"), 0},
                 {QStringLiteral("PID_CUSTO_INI"), 0},
                 {QStringLiteral("PID_CUSTO_FIM"), 0},
                 {QStringLiteral("PEXERCICIO"), context.ExerciseStart},
                 {QStringLiteral("PTIPO1"), QStringLiteral("N")},
                 {QStringLiteral("PTIPO2"), QStringLiteral("E")},
                 {QStringLiteral("PTIPO3"), QStringLiteral("D")},
                 {QStringLiteral("PTIPOSELECAO"), QStringLiteral("P")},
                 {QStringLiteral("PANO"), r.year},
                 {QStringLiteral("PULT_DIA_FEVEREIRO"), february},
                 {QStringLiteral("PTIPO"), period},
                 {QStringLiteral("PLAST_GRAU"), QString::number(lastGrau)}};
  return call;
}

report::ChartData statisticsChartData(const std::vector<StatisticsRow>& rows, StatisticsMode mode,
                                      StatisticsChart chart) {
  report::ChartData data;
  data.kind = chart == StatisticsChart::Pie ? report::ChartKind::Pie : report::ChartKind::Bar;
  // Counts are whole numbers; an account's movement is an amount.
  data.decimals = mode == StatisticsMode::Account ? 2 : 0;
  // The points keep the order of the rows and nothing is merged, so two rows with the same label
  // stay two points.
  data.points.reserve(rows.size());
  for (const StatisticsRow& row : rows)
    data.points.push_back({row.label, row.value});
  return data;
}

EntryStatistics::EntryStatistics(fw::TsysDataModules& modules, MessagePresenter& presenter)
    : m_modules(modules), m_presenter(presenter) {}

std::optional<std::vector<StatisticsRow>>
EntryStatistics::run(const StatisticsRequest& request, const WorkbenchContext& context, int lastGrau) {
  // Tested before any transaction is opened. The other modes do not use the account, so 0 is fine
  // for them.
  if (request.mode == StatisticsMode::Account && request.account <= 0) {
    ShowErrorMessage(m_presenter, QStringLiteral("Informe pelo menos uma conta !!!!"));
    return std::nullopt;
  }
  const StatisticsCall call = statisticsCall(request, context, lastGrau);
  std::vector<StatisticsRow> rows;
  try {
    db::Connection& connection = m_modules.VantorServer();
    db::TransactionOptions options;
    options.readOnly = true;
    // Guard and statement are local to the try block, so both are destroyed before a handler shows
    // its message and waits for the user.
    db::TransactionGuard guard(connection, options);
    db::Statement s(connection, *guard, call.sql);
    for (const auto& [name, value] : call.params)
      s.setParam(name, value);
    s.open(*guard);
    while (s.fetch()) {
      StatisticsRow row;
      const db::Value value = s.value(1);
      // A null value becomes a zero amount, so the row keeps its place in the chart.
      row.value = value.isNull() ? Money() : value.toMoney();
      // Column 0 is read according to the mode: a name for users, a date otherwise. The label
      // takes just the month of that date, so a quarter ending on 31 March reads "março".
      if (request.mode == StatisticsMode::User) {
        row.label = s.value(0).toString();
      } else {
        row.period = s.value(0).toDate();
        row.label = monthName(row.period);
      }
      rows.push_back(row);
    }
    s.close();
    // The commit belongs to the try block: if it fails, the rows already read are dropped and the
    // caller gets nothing.
    guard.commit();
  } catch (const db::DbError& e) {
    ShowErrorMessage(m_presenter, e.message());
    return std::nullopt;
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, QString::fromUtf8(e.what()));
    return std::nullopt;
  }
  return rows;
}

std::vector<StatisticsAccount> EntryStatistics::accounts(int company) {
  std::vector<StatisticsAccount> out;
  db::Connection& connection = m_modules.VantorServer();
  db::TransactionOptions options;
  options.readOnly = true;
  db::TransactionGuard guard(connection, options);
  // The table is joined to itself to find the parent's name. The left join keeps accounts that
  // have no parent, and comparing the company keeps out another company's account with the same
  // order code. Accounts with equal names follow their order code.
  db::Statement s(connection, *guard,
                  QStringLiteral("select P.ID_PLANO, P.PL_DESCRICAO, PAI.PL_DESCRICAO from PLANO_CONTA P "
                                 "left join PLANO_CONTA PAI on PAI.ID_EMPRESA = P.ID_EMPRESA and "
                                 "PAI.PL_COD_ORDEM = P.PL_COD_ORDEM_PARENTE "
                                 "where P.ID_EMPRESA = :E order by P.PL_DESCRICAO, P.PL_COD_ORDEM"));
  s.setParam(QStringLiteral("E"), company);
  s.open(*guard);
  while (s.fetch())
    out.push_back({static_cast<int>(s.value(0).toInt()), s.value(1).toString(), s.value(2).toString()});
  s.close();
  guard.commit();
  return out;
}

} // namespace ld::journal
