/*
 * Builds the print form of the financial ratios and carries its values to and from the
 * FinancialRatiosReport reached through editor(). Construction follows a fixed order: the controls
 * are created, the range edits are bound, FormCreate prepares the report, and the switches, dates
 * and first page are read from it. A click on the print button then copies the controls back and
 * hands over to the base class.
 */
#include "statements/ui/RepDlgAnaliseFinanceira.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "statements/ui/RangeEdits.h"
#include "ui_RepDlgAnaliseFinanceira.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace ld::statements {

TsysRepDlgAnaliseFinanceira::TsysRepDlgAnaliseFinanceira(QWidget* parent)
    : TsysRepDlgAnaliseFinanceira(fw::sysControl(), fw::sysDataModules(), parent) {}

TsysRepDlgAnaliseFinanceira::TsysRepDlgAnaliseFinanceira(fw::TsysControl& session,
                                                         fw::TsysDataModules& modules, QWidget* parent)
    : TsysFormReport(std::make_unique<FinancialRatiosReport>(session, modules), parent),
      m_ui(std::make_unique<Ui::RepDlgAnaliseFinanceira>()) {
  setObjectName(QStringLiteral("sysRepDlgAnaliseFinanceira"));
  setWindowTitle(QStringLiteral("Análise Financeira"));
  editor().setCaption(windowTitle());
  def_labComentario->setText(QStringLiteral("Imprimir Análise Financeira"));
  def_labDescComentario->setText(QStringLiteral("Informe o período e em seguida clique em imprimir"));

  auto* page = new QWidget(clientArea());
  m_ui->setupUi(page);
  clientLayout()->addWidget(page);
  clientLayout()->addStretch();
  Ui::RepDlgAnaliseFinanceira& ui = *m_ui;
  def_datInicial = ui.def_datInicial;
  def_datFinal = ui.def_datFinal;
  def_edtZodadInicial = ui.def_edtZodadInicial;
  def_cheImpSaldosCorrigidosDep = ui.def_cheImpSaldosCorrigidosDep;
  def_cheSaldosEncerrados = ui.def_cheSaldosEncerrados;

  FinancialRatiosReport& r = analysis();
  // The order of both lists matters: initial branch, final branch, initial cost centre, final cost
  // centre. Each name edit has to stand at the index of its code edit, or a name would appear
  // beside the wrong code.
  m_edits = new RangeEdits(
      r.range(),
      {ui.def_edtcodFilialInicial, ui.def_codFilialFinal, ui.def_edtCodCustoInicial, ui.def_edtCodCustoFinal},
      {ui.def_edtNomeFilialInicial, ui.def_edtNomeFilialFinal, ui.def_edtNomeCustoInicial,
       ui.def_edtNomeCustoFinal},
      [](const std::function<void()>& work) { runGuarded(work); }, this);

  // Without this, a connection made earlier between the button and this form would run besides
  // printClicked and could print values not yet copied.
  disconnect(def_btnPrinter, nullptr, this, nullptr);
  connect(def_btnPrinter, &QToolButton::clicked, this, &TsysRepDlgAnaliseFinanceira::printClicked);
  setPreviewButtonVisible(false);
  setTextModeVisible(false);

  bool created = false;
  runGuarded([&] { created = r.FormCreate(); });
  if (!created) {
    // A report that could not be prepared closes the form, but through a zero timer, because the
    // object is not fully constructed yet.
    QTimer::singleShot(0, this, &QWidget::close);
    return;
  }
  // Has to follow FormCreate, since the switches it reads belong to the range of the report just
  // prepared.
  m_edits->applySwitches({ui.labFilialInicial, ui.labFilialFinal, ui.labCustoInicial, ui.labCustoFinal});
  // An invalid date in the report leaves the date that setupUi put in the edit.
  if (r.def_datInicial.isValid()) def_datInicial->setDate(r.def_datInicial);
  if (r.def_datFinal.isValid()) def_datFinal->setDate(r.def_datFinal);
  def_edtZodadInicial->setValue(r.def_edtZodadInicial);
}

// Defined here, where the Ui class is complete; the header merely declares it, and unique_ptr
// needs the full type to delete it.
TsysRepDlgAnaliseFinanceira::~TsysRepDlgAnaliseFinanceira() = default;

void TsysRepDlgAnaliseFinanceira::copyToEditor() {
  FinancialRatiosReport& r = analysis();
  r.def_datInicial = def_datInicial->date();
  r.def_datFinal = def_datFinal->date();
  r.def_edtZodadInicial = def_edtZodadInicial->value();
  r.def_cheImpSaldosCorrigidosDep = def_cheImpSaldosCorrigidosDep->isChecked();
  r.def_cheSaldosEncerrados = def_cheSaldosEncerrados->isChecked();
  // Besides the texts, this stores a code typed but not yet left, so it belongs before the print
  // call.
  m_edits->copyTexts();
}

void TsysRepDlgAnaliseFinanceira::printClicked() {
  copyToEditor();
  TsysFormReport::def_btnPrinterClick();
}

} // namespace ld::statements
