/*
 * Turns a management statement into chart rows and those rows into chart data. The builder takes
 * the currency and the exercise start from the session company once, in its constructor; build()
 * then reads the statement's lines, sets up an account lookup with these values and the selection,
 * and lets the formula engine compute the lines. The free functions hold no state and need just an
 * account source or finished rows.
 */
#include "statements/StatementChartBuilder.h"
#include "statements/StatementFormState.h"

#include "books/AccountRangeReport.h"
#include "framework/session/Login.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <algorithm>

namespace ld::statements {

std::vector<ChartValueRow> buildChartRows(StatementAccountSource& source,
                                          const std::vector<StatementLine>& lines, const QDate& start,
                                          const QDate& end, std::vector<ChartValueRow>* partial) {
  StatementFormulaEngine engine(source, StatementEngineOptions::chart());
  engine.setPeriod(start, end);
  std::vector<ChartValueRow> rows;
  rows.reserve(lines.size());
  // Tests the balance after it was rounded to three decimals, so a value such as 0.0004 is dropped
  // as well. Both the normal and the failing way out use it, which keeps partial rows under the
  // same rule.
  const auto withoutZeros = [](std::vector<ChartValueRow> all) {
    all.erase(
        std::remove_if(all.begin(), all.end(), [](const ChartValueRow& r) { return r.balance.isZero(); }),
        all.end());
    return all;
  };
  try {
    engine.build(lines, [&](const StatementLine& line, const std::vector<StatementValueRow>& values) {
      if (line.formulas.empty()) return; // not drawn; other lines still read its sum
      for (const StatementValueRow& value : values)
        rows.push_back(
            {line.name, value.formula, value.values[0].rounded(3, Rounding::HalfAwayFromZero), line.id});
    });
  } catch (...) {
    // The engine hands over lines one by one, so rows already holds those finished before the
    // failure. They can be moved out because the exception is passed on right after.
    if (partial) *partial = withoutZeros(std::move(rows));
    throw;
  }
  return withoutZeros(std::move(rows));
}

report::ChartData chartOfRows(const std::vector<ChartValueRow>& rows, report::ChartKind kind,
                              const QString& title) {
  report::ChartData chart;
  chart.kind = kind;
  chart.title = title;
  chart.decimals = 2;
  // Columns are marked with their values, the other three with percentages.
  chart.marks =
      kind == report::ChartKind::Column ? report::ChartMarks::Value : report::ChartMarks::Percentage;
  chart.points.reserve(rows.size());
  for (const ChartValueRow& row : rows)
    chart.points.push_back({row.description, row.balance});
  return chart;
}

QString chartErrorText(const QString& message) {
  return QString::fromUtf8("Ocorreu um erro na geração do gráfico.") + message;
}

StatementChartBuilder::StatementChartBuilder(fw::TsysDataModules& modules, fw::TsysControl& session)
    : m_modules(modules), m_session(session) {
  const CompanyCurrency currency = companyCurrency(session.CompanyProperties);
  m_rate = currency.rate;
  m_sign = currency.sign;
  m_exercise = companyExerciseStart(modules);
}

StatementLookupParams StatementChartBuilder::lookupParams(const ChartSelection& selection) const {
  StatementLookupParams p;
  p.company = m_session.Empresa;
  p.branchFrom = selection.branchFrom;
  p.branchTo = selection.branchTo;
  p.costFrom = selection.costFrom;
  p.costTo = selection.costTo;
  p.currencyRate = m_rate;
  p.currencySign = m_sign;
  p.lastGrau = QString::number(books::AccountRangeReport::companyLastGrau());
  p.exercise = m_exercise;
  p.corrections = selection.corrections;
  p.closing = selection.closing;
  p.exibirSaldoZerado = selection.zeroBalances;
  p.exibirContaSLanc = selection.withoutMovement;
  p.selection = QStringLiteral("G");
  return p;
}

std::vector<ChartValueRow> StatementChartBuilder::build(const ChartSelection& selection,
                                                        std::vector<ChartValueRow>* partial) const {
  db::Connection& c = m_modules.VantorServer();
  std::vector<StatementLine> lines;
  {
    // This block ends the reading transaction before the lookup starts its own; lines is declared
    // outside because it must outlive the block.
    db::TransactionOptions options;
    options.readOnly = true;
    db::Transaction tx(c, options);
    tx.start();
    lines = readStatementLines(c, tx, m_session.Empresa, selection.statement);
    tx.commit();
  }
  StatementAccountLookup lookup(c, lookupParams(selection));
  return buildChartRows(lookup, lines, selection.start, selection.end, partial);
}

// The match is exact: an empty field or a lowercase "s" does not make a supervisor.
bool StatementChartBuilder::userIsSupervisor() const {
  return fw::GetUserField(m_modules, m_session.UserId, QStringLiteral("US_SUPER")).toString() ==
         QLatin1String("S");
}

} // namespace ld::statements
