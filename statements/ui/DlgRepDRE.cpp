/*
 * Puts a form over an income statement report, which holds the values and the rules while the form
 * only carries them to and fro. The constructor lets the report set its defaults and then shows
 * them; printing copies the controls back before the base class handler runs. The DLPA boxes make
 * a round trip on each click, because the report decides what is checked and enabled. The amount
 * is kept in the report as money and rewritten in the edit after it is read.
 */
#include "statements/ui/DlgRepDRE.h"

#include "framework/record/FieldInput.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/ui/record/NumberValidator.h"
#include "platform/report/ReportFormat.h"
#include "ui_DlgRepDRE.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace ld::statements {

namespace {

// Shared by the validator and by showAmount, so that typing and reading follow the same
// two-decimal rule.
fw::NumberRule amountRule() {
  fw::NumberRule rule;
  rule.integer = false;
  rule.decimals = 2;
  return rule;
}

} // namespace

TsysDlgRepDRE::TsysDlgRepDRE(QWidget* parent)
    : TsysDlgRepDRE(fw::sysControl(), fw::sysDataModules(), parent) {}

// The base class takes over the report, and statement() casts it back unchecked, so it must be an
// IncomeStatementReport.
TsysDlgRepDRE::TsysDlgRepDRE(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent)
    : TsysFormReport(std::make_unique<IncomeStatementReport>(session, modules), parent),
      m_ui(std::make_unique<Ui::DlgRepDRE>()) {
  setObjectName(QStringLiteral("sysDlgRepDRE"));
  setWindowTitle(QString::fromUtf8("D.R.E. (Demonstrativo de Resultado do Exercício)"));
  editor().setCaption(windowTitle());
  def_labComentario->setText(QString::fromUtf8("Impirmir Demonstração de Resultado do Exercício"));
  def_labDescComentario->setText(QStringLiteral("Informe o período e em seguida clique em visualizar"));

  auto* page = new QWidget(clientArea());
  m_ui->setupUi(page);
  clientLayout()->addWidget(page);
  clientLayout()->addStretch();
  Ui::DlgRepDRE& ui = *m_ui;
  def_datInicial = ui.def_datInicial;
  def_datFinal = ui.def_datFinal;
  def_edtZodadInicial = ui.def_edtZodadInicial;
  cboGrau = ui.cboGrau;
  rdgModeloDRE = ui.rdgModeloDRE;
  rdbModelo1 = ui.rdbModelo1;
  rdbModelo2 = ui.rdbModelo2;
  chkImprimirDLPA = ui.chkImprimirDLPA;
  chkInfoSaldoAntDLPA = ui.chkInfoSaldoAntDLPA;
  edtDLPA = ui.edtDLPA;
  CkDataAbertura = ui.CkDataAbertura;

  cboGrau->addItems(IncomeStatementReport::gradeChoices());
  edtDLPA->setValidator(new fw::NumberValidator(amountRule(), edtDLPA));
  connect(edtDLPA, &QLineEdit::editingFinished, this, &TsysDlgRepDRE::showAmount);
  // Both boxes use clicked, not toggled, so the setChecked inside the handler does not call it
  // again.
  connect(chkImprimirDLPA, &QCheckBox::clicked, this, &TsysDlgRepDRE::chkImprimirDLPAClick);
  connect(chkInfoSaldoAntDLPA, &QCheckBox::clicked, this, &TsysDlgRepDRE::chkImprimirDLPAClick);

  // "Imprimir" copies the controls first; the preview button stays hidden.
  disconnect(def_btnPrinter, nullptr, this, nullptr);
  // With the form's earlier connections removed, a click runs printClicked, which calls the base
  // handler itself after the copy.
  connect(def_btnPrinter, &QToolButton::clicked, this, &TsysDlgRepDRE::printClicked);
  setPreviewButtonVisible(false);
  setTextModeVisible(true);

  IncomeStatementReport& r = statement();
  runGuarded([&] { r.FormCreate(); });
  // A date the report left invalid is skipped, and the control keeps the one it has.
  if (r.def_datInicial.isValid()) def_datInicial->setDate(r.def_datInicial);
  if (r.def_datFinal.isValid()) def_datFinal->setDate(r.def_datFinal);
  def_edtZodadInicial->setValue(r.def_edtZodadInicial);
  cboGrau->setCurrentText(r.cboGrau);
  showAmount();
}

TsysDlgRepDRE::~TsysDlgRepDRE() = default;

void TsysDlgRepDRE::showAmount() {
  IncomeStatementReport& r = statement();
  const std::optional<db::Value> typed = fw::numberValue(amountRule(), edtDLPA->text());
  // Text that gives no number, or a null one, becomes a default Money, so the report does not keep
  // an earlier amount.
  r.edtDLPA = typed && !typed->isNull() ? typed->toMoney() : Money();
  displayAmount();
}

void TsysDlgRepDRE::displayAmount() {
  const IncomeStatementReport& r = statement();
  edtDLPA->setText(report::formatMoney(r.edtDLPA, QStringLiteral("#,0.00;-#,0.00"), r.formatSettings()));
}

void TsysDlgRepDRE::chkImprimirDLPAClick() {
  IncomeStatementReport& r = statement();
  r.chkImprimirDLPA = chkImprimirDLPA->isChecked();
  r.chkInfoSaldoAntDLPA = chkInfoSaldoAntDLPA->isChecked();
  // The report needs both states before its click runs, and only afterwards are its second box and
  // enabled state read back.
  r.chkImprimirDLPAClick();
  chkInfoSaldoAntDLPA->setChecked(r.chkInfoSaldoAntDLPA);
  chkInfoSaldoAntDLPA->setEnabled(r.dlpaControlsEnabled());
  edtDLPA->setEnabled(r.dlpaControlsEnabled());
  // Once the controls are disabled, the edit shows the report's amount in place of text still
  // being typed.
  if (!r.dlpaControlsEnabled()) displayAmount();
}

void TsysDlgRepDRE::copyToEditor() {
  IncomeStatementReport& r = statement();
  r.def_datInicial = def_datInicial->date();
  r.def_datFinal = def_datFinal->date();
  r.def_edtZodadInicial = def_edtZodadInicial->value();
  r.cboGrau = cboGrau->currentText();
  // Modelo1 is also the result when neither button is checked.
  r.rdgModeloDRE = rdbModelo2->isChecked() ? DreModel::Modelo2 : DreModel::Modelo1;
  r.chkImprimirDLPA = chkImprimirDLPA->isChecked();
  r.chkInfoSaldoAntDLPA = chkInfoSaldoAntDLPA->isChecked();
  r.CkDataAbertura = CkDataAbertura->isChecked();
  // Reads the amount again, since printing can start before editingFinished has fired, for
  // instance when the click does not take the focus from the edit.
  showAmount();
}

void TsysDlgRepDRE::printClicked() {
  copyToEditor();
  TsysFormReport::def_btnPrinterClick();
}

} // namespace ld::statements
