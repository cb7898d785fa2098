/*
 * Builds the print form of the horizontal managerial income statement and moves values between its
 * controls and the ManagerialDreReport reached through editor(). The constructor lays out the
 * controls, lets FormCreate prepare the report and then fills the controls from it. After that the
 * controls lead: printing first copies them into the report, while a new period count is passed on
 * at once. The branch and cost-centre codes go through a RangeEdits object that works directly on
 * the report's range.
 */
#include "statements/ui/DlgRepDREGerencialA.h"

#include "framework/base/Words.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "statements/ui/RangeEdits.h"
#include "ui_DlgRepDREGerencialA.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace ld::statements {

TsysDlgRepDREGerencial_A::TsysDlgRepDREGerencial_A(QWidget* parent)
    : TsysDlgRepDREGerencial_A(fw::sysControl(), fw::sysDataModules(), parent) {}

TsysDlgRepDREGerencial_A::TsysDlgRepDREGerencial_A(fw::TsysControl& session, fw::TsysDataModules& modules,
                                                   QWidget* parent)
    : TsysFormReport(std::make_unique<ManagerialDreReport>(session, modules, ManagerialKind::Periods),
                     parent),
      m_ui(std::make_unique<Ui::DlgRepDREGerencialA>()) {
  setObjectName(QStringLiteral("sysDlgRepDREGerencial_A"));
  ManagerialDreReport& r = statement();
  setWindowTitle(r.caption);
  editor().setCaption(windowTitle());
  def_labComentario->setText(QStringLiteral("Impirmir Demonstração de Resultado Gerencial"));
  def_labDescComentario->setText(QStringLiteral("Informe o período e em seguida clique em imprimir"));

  auto* page = new QWidget(clientArea());
  m_ui->setupUi(page);
  clientLayout()->addWidget(page);
  clientLayout()->addStretch();
  Ui::DlgRepDREGerencialA& ui = *m_ui;
  cboMes = ui.cboMes;
  cboAno = ui.cboAno;
  cboAnos = ui.cboAnos;
  rdbAnual = ui.rdbAnual;
  rdbMensal = ui.rdbMensal;
  def_edtZodadInicial = ui.def_edtZodadInicial;
  def_cheSaldosZerados = ui.def_cheSaldosZerados;
  chkAnalitico = ui.chkAnalitico;
  // A row index is the month minus one: March sits at index 2, and copyToEditor adds the one back.
  for (int m = 1; m <= 12; ++m)
    cboMes->addItem(MonthName(m));
  for (int n = 2; n <= 6; ++n)
    cboAnos->addItem(QString::number(n));

  // Keeps a reference to the report's range, so the report must outlive the edits' events. The
  // form owns this object as its QObject parent.
  m_edits = new RangeEdits(
      r.range(),
      {ui.def_edtcodFilialInicial, ui.def_codFilialFinal, ui.def_edtCodCustoInicial, ui.def_edtCodCustoFinal},
      {ui.def_edtNomeFilialInicial, ui.def_edtNomeFilialFinal, ui.def_edtNomeCustoInicial,
       ui.def_edtNomeCustoFinal},
      [](const std::function<void()>& work) { runGuarded(work); }, this);

  // Drops the earlier connections from the button to this form, so a click cannot also start a
  // handler that prints without the copy.
  disconnect(def_btnPrinter, nullptr, this, nullptr);
  connect(def_btnPrinter, &QToolButton::clicked, this, &TsysDlgRepDREGerencial_A::printClicked);
  setPreviewButtonVisible(false);
  setTextModeVisible(false);

  bool created = false;
  // The flag starts false, so a FormCreate that never reaches the assignment counts as failed too.
  runGuarded([&] { created = r.FormCreate(); });
  if (!created) {
    // The constructor is still running, so the close waits for the event loop; the fields below
    // stay unfilled.
    QTimer::singleShot(0, this, &QWidget::close);
    return;
  }
  m_edits->applySwitches({ui.labFilialInicial, ui.labFilialFinal, ui.labCustoInicial, ui.labCustoFinal});
  cboAno->addItems(ManagerialDreReport::yearChoices(r.cboAno));
  cboAno->setCurrentText(QString::number(r.cboAno));
  cboMes->setCurrentIndex(r.cboMes - 1);
  cboAnos->setCurrentText(QString::number(r.cboAnos));
  def_edtZodadInicial->setValue(r.def_edtZodadInicial);
  // Connected after the fill, so that showing the stored count does not itself run cboAnosChange.
  connect(cboAnos, &QComboBox::currentIndexChanged, this, &TsysDlgRepDREGerencial_A::cboAnosChange);
}

TsysDlgRepDREGerencial_A::~TsysDlgRepDREGerencial_A() = default;

void TsysDlgRepDREGerencial_A::cboAnosChange() {
  ManagerialDreReport& r = statement();
  r.cboAnos = cboAnos->currentText().toInt();
  runGuarded([&] { r.cboAnosChange(); });
}

void TsysDlgRepDREGerencial_A::copyToEditor() {
  ManagerialDreReport& r = statement();
  r.cboMes = cboMes->currentIndex() + 1;
  r.cboAno = cboAno->currentText().toInt();
  r.cboAnos = cboAnos->currentText().toInt();
  // Anual, or neither button checked, gives 0.
  r.rdgModelo = rdbMensal->isChecked() ? 1 : 0;
  r.def_edtZodadInicial = def_edtZodadInicial->value();
  r.def_cheSaldosZerados = def_cheSaldosZerados->isChecked();
  r.chkAnalitico = chkAnalitico->isChecked();
  m_edits->copyTexts();
}

void TsysDlgRepDREGerencial_A::printClicked() {
  copyToEditor();
  TsysFormReport::def_btnPrinterClick();
}

} // namespace ld::statements
