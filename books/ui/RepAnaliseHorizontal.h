#pragma once

#include "books/HorizontalAnalysisReport.h"
#include "books/ui/RepDefPlanoContas.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace ld::books {

// "Análise Horizontal": the trial balance's dialog turned to two to six
// consecutive months or years. Its own controls: month, year (year mode
// only), year mode, "Saldo Anterior", the period count and the line fonts;
// the dates, text mode, the branch and cost-centre lines and the code
// choice are hidden.
class TsysRepAnaliseHorizontal : public TsysRepDefPlanoContas {
  Q_OBJECT

public:
  explicit TsysRepAnaliseHorizontal(QWidget* parent = nullptr);
  TsysRepAnaliseHorizontal(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent = nullptr);
  ~TsysRepAnaliseHorizontal() override;

  HorizontalAnalysisReport& analysis() const { return static_cast<HorizontalAnalysisReport&>(editor()); }

  void copyToEditor() override;

  QLabel* labMes = nullptr;
  QComboBox* cboMes = nullptr;
  QLabel* labAno = nullptr;
  QComboBox* cboAno = nullptr;
  QCheckBox* chkPesqAno = nullptr;
  QCheckBox* chkSaldoAnt = nullptr;
  QLabel* labUltimos = nullptr;
  QComboBox* cboAnos = nullptr;
  QLabel* labAnoMes = nullptr;

  // "Pesquisar por Ano" clicked: the year and its label show in year mode,
  // and the period count's label follows.
  void chkPesqAnoClick();

private:
  void buildOptions();
};

} // namespace ld::books
