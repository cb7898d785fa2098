/*
 * Adds the choice of a statement to the account-range report and packs the whole selection into
 * one value for drawing the chart. FormCreate sets the switches and loads the list; choose then
 * keeps the row and its two texts together, and ValidateParameters is meant to pass before
 * selection is used, since selection itself checks no ranges.
 */
#include "statements/ChartSelectionReport.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"

namespace ld::statements {

ChartSelectionReport::ChartSelectionReport(fw::TsysControl& session, fw::TsysDataModules& modules)
    : AccountRangeReport(session, modules) {}

bool ChartSelectionReport::FormCreate() {
  const bool opened = AccountRangeReport::FormCreate();
  // Set after the base's creation, so these values stand whatever the base chose.
  def_cheImpSaldosCorrigidosDep = true;
  def_cheSaldosEncerrados = true;
  def_cheContasSemMovimento = false;
  def_cheSaldosZerados = false;
  def_cheValorZero = true;
  readStatements();
  return opened;
}

void ChartSelectionReport::readStatements() {
  m_statements = readStatementChoices(modules().VantorServer(), session().Empresa, StatementList::Charts);
  // A row number from the previous list could point at another statement in the new one, so the
  // choice is dropped.
  choose(-1);
}

void ChartSelectionReport::choose(int index) {
  if (index < 0 || index >= static_cast<int>(m_statements.size())) {
    current = -1;
    codeText.clear();
    nameText.clear();
    return;
  }
  current = index;
  const StatementChoice& choice = m_statements[static_cast<std::size_t>(index)];
  codeText = QString::number(choice.id);
  nameText = choice.name;
}

bool ChartSelectionReport::ValidateParameters() {
  if (!validatePeriod() || !validateRanges()) return false;
  // The texts are public and can change apart from the row, so all three must be filled.
  if (current < 0 || codeText.trimmed().isEmpty() || nameText.trimmed().isEmpty()) {
    ShowErrorMessage(QStringLiteral("Informe um demonstrativo !!!"));
    return false;
  }
  return true;
}

ChartSelection ChartSelectionReport::selection() const {
  ChartSelection s;
  // The bounds are tested again because current can be set without going through choose.
  if (current >= 0 && current < static_cast<int>(m_statements.size())) {
    s.statement = m_statements[static_cast<std::size_t>(current)].id;
    s.name = m_statements[static_cast<std::size_t>(current)].name;
  }
  s.start = def_datInicial;
  s.end = def_datFinal;
  s.branchFrom = books::rangeNumber(rangeText(books::RangeEdit::InitialBranch));
  s.branchTo = books::rangeNumber(rangeText(books::RangeEdit::FinalBranch));
  s.costFrom = books::rangeNumber(rangeText(books::RangeEdit::InitialCostCentre));
  s.costTo = books::rangeNumber(rangeText(books::RangeEdit::FinalCostCentre));
  s.corrections = def_cheImpSaldosCorrigidosDep;
  s.closing = def_cheSaldosEncerrados;
  s.zeroBalances = def_cheSaldosZerados;
  s.withoutMovement = def_cheContasSemMovimento;
  s.suppressZero = def_cheValorZero;
  return s;
}

} // namespace ld::statements
