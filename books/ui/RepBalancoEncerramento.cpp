/*
 * Serves both balance sheets with one form: the kind passed to the protected constructor selects
 * the report, the titles and which switches are shown. The public constructors choose the closing
 * sheet, while a derived dialog can pass the opening one. buildOptions() adds the controls both
 * kinds share, copyToEditor() passes their states to the BalanceSheetReport, and the destructor
 * saves the fonts.
 */
#include "books/ui/RepBalancoEncerramento.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace ld::books {

TsysRepBalancoEncerramento::TsysRepBalancoEncerramento(QWidget* parent)
    : TsysRepBalancoEncerramento(fw::sysControl(), fw::sysDataModules(), parent) {}

TsysRepBalancoEncerramento::TsysRepBalancoEncerramento(fw::TsysControl& session, fw::TsysDataModules& modules,
                                                       QWidget* parent)
    : TsysRepBalancoEncerramento(BalanceSheetKind::Closing, session, modules, parent) {}

TsysRepBalancoEncerramento::TsysRepBalancoEncerramento(BalanceSheetKind kind, fw::TsysControl& session,
                                                       fw::TsysDataModules& modules, QWidget* parent)
    : TsysRepDefPlanoContas(std::make_unique<BalanceSheetReport>(kind, session, modules), parent) {
  // The kind is not kept in the dialog; whatever depends on it in this class is decided in this
  // constructor.
  const bool opening = kind == BalanceSheetKind::Opening;
  setObjectName(opening ? QStringLiteral("sysRepBalancoAbertura") : QStringLiteral("sysRepBalancoEnc"));
  setWindowTitle(opening ? QString::fromUtf8("Balanço Abertura") : QString::fromUtf8("Balanço Patrimonial"));
  editor().setCaption(windowTitle());
  def_labComentario->setText(opening ? QString::fromUtf8("Imprimir Balanço Abertura")
                                     : QString::fromUtf8("Imprimir Balanço Patrimonial"));
  buildOptions();
  if (!opening) {
    // The closing sheet: the result-group switch and the display switches
    // stay hidden (and unchecked).
    def_cheSaldosZerados->setText(QStringLiteral("Incorporar contas do grupo de resultado"));
    // Hiding a check box does not change its state, and the user can no longer reach it, so each
    // one is unchecked first. For the opening sheet the three keep the base's captions and states.
    for (QCheckBox* box : {def_cheSaldosZerados, def_cheContasSemMovimento, def_cheValorZero}) {
      box->setChecked(false);
      box->hide();
    }
  }
}

// Also runs for the derived opening dialog, which declares no destructor of its own. The report is
// still alive here, as the base releases it later.
TsysRepBalancoEncerramento::~TsysRepBalancoEncerramento() {
  if (!closedOnCreate()) sheet().saveFonts();
}

void TsysRepBalancoEncerramento::buildOptions() {
  // Unchecked cast: the base must have given reportOptions a vertical layout.
  QVBoxLayout* layout = static_cast<QVBoxLayout*>(reportOptions->layout());
  chePuloPagina = new QCheckBox(QString::fromUtf8("Pulo de página"), reportOptions);
  chePuloPagina->setObjectName(QStringLiteral("chePuloPagina"));
  chePuloPagina->setChecked(true);
  CkDataAbertura = new QCheckBox(QStringLiteral("Data Abertura"), reportOptions);
  CkDataAbertura->setObjectName(QStringLiteral("CkDataAbertura"));
  // Also sets RGImpressaoItems, which copyToEditor() dereferences without a null check.
  RGImpressao = createCodeStyleGroup(&RGImpressaoItems);
  createFontLinks(sheet().fonts.synthetic, sheet().fonts.analytic);
  layout->addWidget(chePuloPagina);
  layout->addWidget(CkDataAbertura);
  layout->addWidget(RGImpressao);
  layout->addWidget(labFonteSintetica1);
  layout->addWidget(labFonteAnalitica1);
}

void TsysRepBalancoEncerramento::copyToEditor() {
  // The base copies the controls it owns; the lines below add only those made in buildOptions().
  TsysRepDefPlanoContas::copyToEditor();
  BalanceSheetReport& s = sheet();
  s.chePuloPagina = chePuloPagina->isChecked();
  s.CkDataAbertura = CkDataAbertura->isChecked();
  // An id of -1, meaning no button is checked, becomes 0 before the cast, so the report never
  // receives a negative style.
  s.RGImpressao = static_cast<AccountCodeStyle>(std::max(0, RGImpressaoItems->checkedId()));
}

} // namespace ld::books
