/*
 * Builds the print form of the LALUR book and exchanges its values with the LalurReport reached
 * through editor(). The constructor fills the controls from the report after FormCreate. The
 * quarterly switch is written to the report as soon as it changes, because the report decides
 * whether the quarter group is enabled; the other values are copied when the print button is
 * clicked.
 */
#include "statements/ui/RepDlgLALUR.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "ui_RepDlgLALUR.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace ld::statements {

TsysRepDlgLALUR::TsysRepDlgLALUR(QWidget* parent)
    : TsysRepDlgLALUR(fw::sysControl(), fw::sysDataModules(), parent) {}

TsysRepDlgLALUR::TsysRepDlgLALUR(fw::TsysControl& session, fw::TsysDataModules& modules, QWidget* parent)
    : TsysFormReport(std::make_unique<LalurReport>(session, modules), parent),
      m_ui(std::make_unique<Ui::RepDlgLALUR>()) {
  setObjectName(QStringLiteral("sysRepDlgLALUR"));
  setWindowTitle(QStringLiteral("Imprimir Livro de Apuração do Lucro Real (LALUR)"));
  editor().setCaption(windowTitle());
  def_labComentario->setText(QStringLiteral("Imprimir Lalur"));
  def_labDescComentario->setText(
      QStringLiteral("Selecione o Período e o número da página inicial e em seguida clique em imprimir"));

  auto* page = new QWidget(clientArea());
  m_ui->setupUi(page);
  clientLayout()->addWidget(page);
  clientLayout()->addStretch();
  Ui::RepDlgLALUR& ui = *m_ui;
  cboAno = ui.cboAno;
  chkTrimestral = ui.chkTrimestral;
  rdgTrimestre = ui.rdgTrimestre;
  def_edtZodadInicial = ui.def_edtZodadInicial;
  chkImprimirA = ui.chkImprimirA;
  chkImprimirB = ui.chkImprimirB;
  chkImprimirContSocial = ui.chkImprimirContSocial;
  trimestres = new QButtonGroup(this);
  const QList<QRadioButton*> buttons{ui.rbMarco, ui.rbJunho, ui.rbSetembro, ui.rbDezembro};
  // The ids 0 to 3 are the report's rdgTrimestre values, so the list order matters: a stored 2
  // checks rbSetembro, and checkedId gives 2 back.
  for (int i = 0; i < buttons.size(); ++i)
    trimestres->addButton(buttons.at(i), i);

  disconnect(def_btnPrinter, nullptr, this, nullptr);
  connect(def_btnPrinter, &QToolButton::clicked, this, &TsysRepDlgLALUR::printClicked);
  connect(chkTrimestral, &QCheckBox::toggled, this, &TsysRepDlgLALUR::chkTrimestralClick);
  setPreviewButtonVisible(false);
  // The text-mode box shows, but this book prints through its template only.
  setTextModeVisible(true);
  chkModoTexto->setEnabled(false);

  LalurReport& r = lalur();
  runGuarded([&] { r.FormCreate(); });
  cboAno->addItems(LalurReport::yearChoices(session.Ano, QDate::currentDate()));
  // findText gives -1 for a year missing from the list, which leaves the combo without a
  // selection; copyToEditor turns that into year 0.
  cboAno->setCurrentIndex(cboAno->findText(QString::number(r.cboAno)));
  chkTrimestral->setChecked(r.chkTrimestral);
  // button returns null for a number outside 0 to 3, and then no quarter is checked here.
  if (QAbstractButton* b = trimestres->button(r.rdgTrimestre)) b->setChecked(true);
  def_edtZodadInicial->setValue(r.def_edtZodadInicial);
  chkImprimirA->setChecked(r.chkImprimirA);
  // Unchecked and disabled, these two boxes reach the report as false whatever it held before.
  chkImprimirB->setChecked(false);
  chkImprimirB->setEnabled(false);
  chkImprimirContSocial->setChecked(false);
  chkImprimirContSocial->setEnabled(false);
  // setChecked emits toggled only on a change, so a switch that already had the stored state would
  // leave the group's enabling unset without this call.
  chkTrimestralClick();
}

TsysRepDlgLALUR::~TsysRepDlgLALUR() = default;

void TsysRepDlgLALUR::chkTrimestralClick() {
  lalur().chkTrimestral = chkTrimestral->isChecked();
  // Asked after the line above, since the answer should reflect the new state of the switch.
  rdgTrimestre->setEnabled(lalur().quarterEnabled());
}

void TsysRepDlgLALUR::copyToEditor() {
  LalurReport& r = lalur();
  r.cboAno = cboAno->currentIndex() < 0 ? 0 : cboAno->currentText().toInt();
  r.chkTrimestral = chkTrimestral->isChecked();
  // With no quarter checked, checkedId is -1 and becomes 0, the first quarter. The choice is
  // copied even while the group is disabled.
  r.rdgTrimestre = std::max(0, trimestres->checkedId());
  r.def_edtZodadInicial = def_edtZodadInicial->value();
  r.chkImprimirA = chkImprimirA->isChecked();
  r.chkImprimirB = chkImprimirB->isChecked();
  r.chkImprimirContSocial = chkImprimirContSocial->isChecked();
}

void TsysRepDlgLALUR::printClicked() {
  copyToEditor();
  TsysFormReport::def_btnPrinterClick();
}

} // namespace ld::statements
