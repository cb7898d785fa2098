#pragma once

#include "books/BalanceSheetReport.h"
#include "books/ui/RepDefPlanoContas.h"

class QButtonGroup;
class QGroupBox;
class QRadioButton;

namespace ld::books {

// "Balanço Patrimonial": the closing balance sheet's dialog. Its twin, the
// opening sheet ("Balanço Abertura", TsysRepBalancoAbert), is this form with
// one date and the base's display switches shown.
class TsysRepBalancoEncerramento : public TsysRepDefPlanoContas {
  Q_OBJECT

public:
  explicit TsysRepBalancoEncerramento(QWidget* parent = nullptr);
  TsysRepBalancoEncerramento(fw::TsysControl& session, fw::TsysDataModules& modules,
                             QWidget* parent = nullptr);
  ~TsysRepBalancoEncerramento() override;

  BalanceSheetReport& sheet() const { return static_cast<BalanceSheetReport&>(editor()); }

  void copyToEditor() override;

  QCheckBox* chePuloPagina = nullptr;
  QGroupBox* RGImpressao = nullptr;
  QButtonGroup* RGImpressaoItems = nullptr;
  QCheckBox* CkDataAbertura = nullptr;
  QLabel* labFonteSintetica1 = nullptr;
  QLabel* labFonteAnalitica1 = nullptr;

  // The font dialog of "[Alterar Fonte ...]" (tests answer it): given the
  // current font, the chosen one or nothing when cancelled.
  std::function<std::optional<QFont>(const QFont&)> askFont;
  void labFonteSintetica1Click();
  void labFonteAnalitica1Click();

protected:
  TsysRepBalancoEncerramento(BalanceSheetKind kind, fw::TsysControl& session, fw::TsysDataModules& modules,
                             QWidget* parent);

private:
  void buildOptions();
  void changeFont(report::FontSpec& font);
};

} // namespace ld::books
