#pragma once

#include "books/AccountRangeReport.h"
#include "statements/StatementChartBuilder.h"
#include "statements/StatementChoices.h"

#include <QString>

#include <vector>

// The chart selection (TsysRepSelGrafico's logic): the account-range base
// reduced to the period, the branch and cost-centre ranges and the
// inclusion switches, plus the "Graficos Gerenciais" statement to draw.
namespace ld::statements {

class ChartSelectionReport : public books::AccountRangeReport {
public:
  ChartSelectionReport(fw::TsysControl& session, fw::TsysDataModules& modules);

  // The base's creation, the fixed switches ("Exibir contas com saldos
  // zerados" off, "Suprimir valores zerados" on) and the statement list.
  bool FormCreate() override;
  // The company's statements without parent and of type "20", by code.
  void readStatements();
  const std::vector<StatementChoice>& statements() const { return m_statements; }

  // The row chosen in the two combos (-1: none) and the texts they show;
  // choosing by code or by name moves both.
  int current = -1;
  QString codeText;
  QString nameText;
  void choose(int index);

  // The period, the branch and cost-centre ranges, then the statement.
  bool ValidateParameters() override;
  // The selection as the controls hold it (statement 0 when none is chosen).
  ChartSelection selection() const;

private:
  std::vector<StatementChoice> m_statements;
};

} // namespace ld::statements
