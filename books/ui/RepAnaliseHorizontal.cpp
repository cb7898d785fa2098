/*
 * Asks for the periods of a horizontal analysis and passes them to a HorizontalAnalysisReport. The
 * constructor adapts the account-range dialog, and buildOptions() adds the period controls and
 * presets month and year from the report. Clicks on the year mode and changes of the period count
 * reach the report at once, since labels and the template name depend on them; the other choices
 * wait for copyToEditor(). Fonts are saved when the dialog is destroyed.
 */
#include "books/ui/RepAnaliseHorizontal.h"

#include "framework/base/Words.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ld::books {

TsysRepAnaliseHorizontal::TsysRepAnaliseHorizontal(QWidget* parent)
    : TsysRepAnaliseHorizontal(fw::sysControl(), fw::sysDataModules(), parent) {}

TsysRepAnaliseHorizontal::TsysRepAnaliseHorizontal(fw::TsysControl& session, fw::TsysDataModules& modules,
                                                   QWidget* parent)
    : TsysRepDefPlanoContas(std::make_unique<HorizontalAnalysisReport>(session, modules), parent) {
  setObjectName(QStringLiteral("sysRepAnaliseH"));
  setWindowTitle(QString::fromUtf8("Análise Horizontal"));
  editor().setCaption(windowTitle());
  def_labComentario->setText(QString::fromUtf8("Imprimir Análise"));
  // Needs the report, which the base already owns at this point, and creates the controls that
  // copyToEditor() reads.
  buildOptions();
  // The working-month dates stay, hidden: the base's checks read them.
  for (QWidget* w : std::initializer_list<QWidget*>{def_datInicial, def_datFinal, labDatInicial, labDatFinal})
    w->hide();
  labDatInicial->setText(QStringLiteral("Ano"));
  labDatFinal->setText(QString::fromUtf8("Mês"));
  def_cheContasSemMovimento->setChecked(false);
  def_cheContasSemMovimento->setEnabled(false);
  setTextModeVisible(false);
  chkModoTexto->setChecked(false);
}

// The report can still be used here, because the base that owns it is destroyed after this body.
// Nothing is saved when closedOnCreate() is true.
TsysRepAnaliseHorizontal::~TsysRepAnaliseHorizontal() {
  if (!closedOnCreate()) analysis().saveFonts();
}

void TsysRepAnaliseHorizontal::buildOptions() {
  HorizontalAnalysisReport& a = analysis();
  auto* layout = static_cast<QVBoxLayout*>(reportOptions->layout());
  auto* periods = new QWidget(reportOptions);
  periods->setObjectName(QStringLiteral("pnlPeriodos"));
  auto* grid = new QGridLayout(periods);
  grid->setContentsMargins(0, 0, 0, 0);
  labMes = new QLabel(QString::fromUtf8("Mês"), periods);
  cboMes = new QComboBox(periods);
  cboMes->setObjectName(QStringLiteral("cboMes"));
  // Each item carries its month number as data, so the code never depends on the displayed name.
  for (int m = 1; m <= 12; ++m)
    cboMes->addItem(MonthName(m), m);
  labMes->setBuddy(cboMes);
  labAno = new QLabel(QStringLiteral("Ano"), periods);
  labAno->setObjectName(QStringLiteral("labAno"));
  cboAno = new QComboBox(periods);
  cboAno->setObjectName(QStringLiteral("cboAno"));
  cboAno->addItems(HorizontalAnalysisReport::yearList(a.session().Ano, QDate::currentDate()));
  labAno->setBuddy(cboAno);
  chkPesqAno = new QCheckBox(QStringLiteral("Pesquisar por Ano"), periods);
  chkPesqAno->setObjectName(QStringLiteral("chkPesqAno"));
  chkSaldoAnt = new QCheckBox(QStringLiteral("Saldo Anterior"), periods);
  chkSaldoAnt->setObjectName(QStringLiteral("chkSaldoAnt"));
  chkSaldoAnt->setChecked(true);
  labUltimos = new QLabel(QStringLiteral("Ultimos"), periods);
  cboAnos = new QComboBox(periods);
  cboAnos->setObjectName(QStringLiteral("cboAnos"));
  // The items carry 2 to 6 as data while their indexes run from 0 to 4: choosing "4" gives index 2
  // but passes 4 to the report.
  for (int n = 2; n <= 6; ++n)
    cboAnos->addItem(QString::number(n), n);
  labAnoMes = new QLabel(periods);
  labAnoMes->setObjectName(QStringLiteral("labAnoMes"));
  grid->addWidget(labMes, 0, 0);
  grid->addWidget(cboMes, 0, 1);
  grid->addWidget(labAno, 0, 2);
  grid->addWidget(cboAno, 0, 3);
  grid->addWidget(chkPesqAno, 1, 0, 1, 2);
  grid->addWidget(chkSaldoAnt, 1, 2, 1, 2);
  grid->addWidget(labUltimos, 2, 0);
  grid->addWidget(cboAnos, 2, 1);
  grid->addWidget(labAnoMes, 2, 2, 1, 2);
  createFontLinks(a.fonts.synthetic, a.fonts.analytic);
  layout->addWidget(periods);
  layout->addWidget(labFonteSintetica1);
  layout->addWidget(labFonteAnalitica1);

  // Months count from 1 and indexes from 0: March, 3, selects index 2, whose data is 3 again when
  // copyToEditor() reads it.
  cboMes->setCurrentIndex(a.cboMes - 1);
  // findText() gives -1 for a year that is not in the list, which leaves the box without a
  // selection.
  cboAno->setCurrentIndex(cboAno->findText(QString::number(a.cboAno)));
  connect(chkPesqAno, &QCheckBox::clicked, this, &TsysRepAnaliseHorizontal::chkPesqAnoClick);
  // Connected after the box is filled, because adding the first item already changes the current
  // index and would call the report too early.
  connect(cboAnos, &QComboBox::currentIndexChanged, this, [this] {
    analysis().cboAnosChange(cboAnos->currentData().toInt());
    RptName->setText(analysis().RptName);
  });
  // Brings the controls in line with the unchecked box, so the dialog opens with the year hidden
  // and the period label filled in.
  chkPesqAnoClick();
}

void TsysRepAnaliseHorizontal::chkPesqAnoClick() {
  HorizontalAnalysisReport& a = analysis();
  // Set before labAnoMesText() is called, so that the report words the label for the new mode.
  a.chkPesqAno = chkPesqAno->isChecked();
  labAno->setVisible(a.chkPesqAno);
  cboAno->setVisible(a.chkPesqAno);
  labAnoMes->setText(a.labAnoMesText());
}

void TsysRepAnaliseHorizontal::copyToEditor() {
  TsysRepDefPlanoContas::copyToEditor();
  HorizontalAnalysisReport& a = analysis();
  // Comes after the base's copy, so that false stands whatever the base copied for this option.
  a.def_cheContasSemMovimento = false;
  a.cboMes = cboMes->currentData().toInt();
  // With no year selected the report gets 0; otherwise the text itself is the number, as the items
  // carry no data.
  a.cboAno = cboAno->currentIndex() < 0 ? 0 : cboAno->currentText().toInt();
  a.chkPesqAno = chkPesqAno->isChecked();
  a.chkSaldoAnt = chkSaldoAnt->isChecked();
  a.cboAnos = cboAnos->currentData().toInt();
}

} // namespace ld::books
