#pragma once

#include "journal/PeriodDifference.h"

#include <QDialog>

class QLabel;
class QTableWidget;

namespace ld::fw {
class TsysDataModules;
}

namespace ld::journal {

// "Diferença por Período": the days of a period whose debits and credits
// differ, with the three totals. A double click on a non-empty grid or Enter
// in the grid closes with OK; Esc closes.
class TsysDlgViewDiferenca : public QDialog {
  Q_OBJECT

public:
  explicit TsysDlgViewDiferenca(fw::TsysDataModules& modules, QWidget* parent = nullptr);

  // Reads the period of the session's company into the grid and the labels
  // and sets the caption. False after showing "Erro ao exibir pesquisa de
  // diferença !!! \r" and the message when the read fails.
  bool load(int firstBatch, int lastBatch, const QDate& from, const QDate& to);

  // Loads and shows it modally; true on OK. The totals (as text) are then
  // in totalDebitText() and totalCreditText().
  bool execute(int firstBatch, int lastBatch, const QDate& from, const QDate& to);

  // The two totals as the labels show them ("1.234,56").
  QString totalDebitText() const { return m_totalDebit; }
  QString totalCreditText() const { return m_totalCredit; }
  const PeriodDifference& difference() const { return m_difference; }

  QTableWidget* grdDiferenca = nullptr;
  QLabel* labTotalDeb = nullptr;
  QLabel* labTotalCre = nullptr;
  QLabel* labTotalDif = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  fw::TsysDataModules& m_modules;
  PeriodDifference m_difference;
  QString m_totalDebit;
  QString m_totalCredit;
};

} // namespace ld::journal
