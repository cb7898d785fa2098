#pragma once

#include "platform/Money.h"
#include "platform/report/Chart.h"
#include "statements/StatementAccountLookup.h"
#include "statements/StatementFormulaEngine.h"

#include <QDate>
#include <QString>

#include <vector>

namespace ld::fw {
class TsysControl;
class TsysDataModules;
} // namespace ld::fw

// The management charts without widgets: what the chart selection hands
// over, the value table built from a "Graficos Gerenciais" statement through
// the formula engine with the chart options, and the chart data the four
// pages draw from it.
namespace ld::statements {

// The selection, in the order of the array the selection dialog returns
// (index in brackets).
struct ChartSelection {
  int statement = 0;            // [0] ID_DEMONSTRATIVO; 0 = nothing chosen
  QDate start;                  // [1]
  QDate end;                    // [2]
  int branchFrom = 0;           // [3] the edits read as integers, 0 when not a number
  int branchTo = 0;             // [4]
  int costFrom = 0;             // [5]
  int costTo = 0;               // [6]
  bool corrections = true;      // [7] "Incorporar lançamentos de correção e depreciação"
  bool closing = true;          // [8] "Incorporar lançamentos de encerramento"
  bool zeroBalances = false;    // [9] "Exibir contas com saldos zerados"
  bool withoutMovement = false; // [10] "Exibir contas sem movimento"
  bool suppressZero = true;     // [11] "Suprimir valores zerados"
  QString name;                 // [12] DE_NOME
};

// A row of the value table: DESCRICAO, EXPRESSAO, SALDO_ATUAL, ID_ITEM.
struct ChartValueRow {
  QString description;
  QString expression;
  Money balance; // three decimals
  int itemId = 0;
};

// The rows of a statement's lines (DI_ORDEM order) named as the lines: a line
// without formulas gets no row (never drawn); a line with formulas
// one row per formula, whatever its exercise range, evaluated on the period
// as kind 0 and kept to three decimals. Rows worth 0 are then removed.
// Throws StatementFormulaError for a line that cannot be computed; the rows
// of the lines before it then go to *partial (zero rows removed).
std::vector<ChartValueRow> buildChartRows(StatementAccountSource& source,
                                          const std::vector<StatementLine>& lines, const QDate& start,
                                          const QDate& end, std::vector<ChartValueRow>* partial = nullptr);

// A chart of one page over the rows: labels DESCRICAO, values SALDO_ATUAL
// with two decimals ("#,##0.00"), titled with the statement's name.
report::ChartData chartOfRows(const std::vector<ChartValueRow>& rows, report::ChartKind kind,
                              const QString& title);

// "Ocorreu um erro na geração do gráfico." followed by the error's message.
QString chartErrorText(const QString& message);

class StatementChartBuilder {
public:
  // Reads the session company's exercise start, "pr_valor_moeda" and
  // "PR_SINAL_MOEDA".
  StatementChartBuilder(fw::TsysDataModules& modules, fw::TsysControl& session);

  // The value table of the selection's statement. Throws on a formula or
  // database error (the caller shows chartErrorText); the rows computed
  // before a failing line then go to *partial.
  std::vector<ChartValueRow> build(const ChartSelection& selection,
                                   std::vector<ChartValueRow>* partial = nullptr) const;

  // SP_LIST_DEMONSTRATIVO's parameters for the selection.
  StatementLookupParams lookupParams(const ChartSelection& selection) const;

  // Only a supervisor (US_SUPER "S") may type over the table's values.
  bool userIsSupervisor() const;

  const QDate& exerciseStart() const { return m_exercise; }

private:
  fw::TsysDataModules& m_modules;
  fw::TsysControl& m_session;
  QDate m_exercise;
  Money m_rate;
  QString m_sign;
};

} // namespace ld::statements
