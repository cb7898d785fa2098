/*
 * Serves one managerial result report in two layouts: the plain one with branch and cost-centre
 * ranges, and a grouped one with five cost-centre columns. The constructor builds the plain layout
 * and fills it from the report; SetGroupedMode, called afterwards, hides part of it and shows the
 * columns. Captions, labels and visibility are read from the report after its own methods have
 * run. The range edits are handled by a RangeEdits helper working on the report's range, and
 * printing copies the remaining controls and then the range texts before the base handler starts.
 */
#include "statements/ui/DlgRepDREGerencial.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "statements/ui/RangeEdits.h"
#include "ui_DlgRepDREGerencial.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace ld::statements {

TsysDlgRepDREGerencial::TsysDlgRepDREGerencial(QWidget* parent)
    : TsysDlgRepDREGerencial(fw::sysControl(), fw::sysDataModules(), parent) {}

TsysDlgRepDREGerencial::TsysDlgRepDREGerencial(fw::TsysControl& session, fw::TsysDataModules& modules,
                                               QWidget* parent)
    : TsysFormReport(std::make_unique<ManagerialDreReport>(session, modules, ManagerialKind::Plain), parent),
      m_ui(std::make_unique<Ui::DlgRepDREGerencial>()) {
  setObjectName(QStringLiteral("sysDlgRepDREGerencial"));
  ManagerialDreReport& r = statement();
  setWindowTitle(r.caption);
  editor().setCaption(windowTitle());
  def_labComentario->setText(QStringLiteral("Impirmir Demonstração de Resultado Gerencial"));
  def_labDescComentario->setText(QStringLiteral("Informe o período e em seguida clique em imprimir"));

  auto* page = new QWidget(clientArea());
  m_ui->setupUi(page);
  clientLayout()->addWidget(page);
  clientLayout()->addStretch();
  Ui::DlgRepDREGerencial& ui = *m_ui;
  def_datInicial = ui.def_datInicial;
  def_datFinal = ui.def_datFinal;
  def_edtZodadInicial = ui.def_edtZodadInicial;
  def_cheSaldosZerados = ui.def_cheSaldosZerados;
  chkAnalitico = ui.chkAnalitico;
  rdbPorFilial = ui.rdbPorFilial;
  rdbPorCusto = ui.rdbPorCusto;
  // The position counts: custo[i] here is paired with custo[i] of the report when values are shown
  // and when they are copied back.
  custo = {ui.custo1, ui.custo2, ui.custo3, ui.custo4, ui.custo5};
  ui.grpAgrupado->setVisible(false);

  // Codes and names are listed in the same order, first and last branch, then first and last cost
  // centre, so that each code edit meets its own name. The labels given to applySwitches follow
  // that order too.
  m_edits = new RangeEdits(
      r.range(),
      {ui.def_edtcodFilialInicial, ui.def_codFilialFinal, ui.def_edtCodCustoInicial, ui.def_edtCodCustoFinal},
      {ui.def_edtNomeFilialInicial, ui.def_edtNomeFilialFinal, ui.def_edtNomeCustoInicial,
       ui.def_edtNomeCustoFinal},
      [](const std::function<void()>& work) { runGuarded(work); }, this);
  // Watching one button is enough for a pair that excludes each other, since toggled fires when it
  // is checked and when it is unchecked.
  connect(rdbPorFilial, &QRadioButton::toggled, this, &TsysDlgRepDREGerencial::RadioGroup1Click);

  disconnect(def_btnPrinter, nullptr, this, nullptr);
  connect(def_btnPrinter, &QToolButton::clicked, this, &TsysDlgRepDREGerencial::printClicked);
  setPreviewButtonVisible(false);
  setTextModeVisible(false);

  // Stays false when FormCreate returns false and also when the guarded call does not get as far
  // as the assignment.
  bool created = false;
  runGuarded([&] { created = r.FormCreate(); });
  if (!created) {
    // The form is not yet shown inside its constructor, so the close waits for the event loop. The
    // defaults below are skipped.
    QTimer::singleShot(0, this, &QWidget::close);
    return;
  }
  m_edits->applySwitches({ui.labFilialInicial, ui.labFilialFinal, ui.labCustoInicial, ui.labCustoFinal});
  if (r.def_datInicial.isValid()) def_datInicial->setDate(r.def_datInicial);
  if (r.def_datFinal.isValid()) def_datFinal->setDate(r.def_datFinal);
  def_edtZodadInicial->setValue(r.def_edtZodadInicial);
}

TsysDlgRepDREGerencial::~TsysDlgRepDREGerencial() = default;

void TsysDlgRepDREGerencial::SetGroupedMode() {
  ManagerialDreReport& r = statement();
  Ui::DlgRepDREGerencial& ui = *m_ui;
  // Runs first, because the caption, labels and column values used below are read from the report
  // after this call.
  runGuarded([&] { r.SetGroupedMode(); });
  setWindowTitle(r.caption);
  editor().setCaption(windowTitle());
  // The branch end and the cost-centre range give way to the columns.
  for (QWidget* w : std::initializer_list<QWidget*>{ui.labFilialFinal, ui.def_codFilialFinal,
                                                    ui.def_edtNomeFilialFinal, ui.grpCusto})
    w->setVisible(false);
  ui.grpAgrupado->setVisible(true);
  ui.labFilialInicial->setText(r.branchLabel);
  for (std::size_t i = 0; i < custo.size(); ++i)
    custo[i]->setValue(r.custo[i]);
  ui.def_edtcodFilialInicial->setText(QString::number(r.range().HeadOfficeBranch));
  // Setting the text from code does not count as finished editing, so the branch name is asked for
  // explicitly.
  m_edits->showName(books::RangeEdit::InitialBranch);
  ui.labCustos->setText(r.custoLabel);
}

void TsysDlgRepDREGerencial::RadioGroup1Click() {
  ManagerialDreReport& r = statement();
  Ui::DlgRepDREGerencial& ui = *m_ui;
  // The choice must be stored before the report's click, whose results are the label and
  // branchShown() read below: 0 is by branch, 1 is by cost centre.
  r.RadioGroup1 = rdbPorFilial->isChecked() ? 0 : 1;
  r.RadioGroup1Click();
  ui.labCustos->setText(r.custoLabel);
  // Only the first-branch controls and their group are switched, so the last-branch controls
  // hidden by SetGroupedMode stay hidden when the branch returns.
  for (QWidget* w : std::initializer_list<QWidget*>{ui.labFilialInicial, ui.def_edtcodFilialInicial,
                                                    ui.def_edtNomeFilialInicial, ui.grpFilial})
    w->setVisible(r.branchShown());
}

void TsysDlgRepDREGerencial::copyToEditor() {
  ManagerialDreReport& r = statement();
  r.def_datInicial = def_datInicial->date();
  r.def_datFinal = def_datFinal->date();
  r.def_edtZodadInicial = def_edtZodadInicial->value();
  r.def_cheSaldosZerados = def_cheSaldosZerados->isChecked();
  r.chkAnalitico = chkAnalitico->isChecked();
  // Taken again here, because RadioGroup1Click does not run when the user leaves the buttons
  // untouched.
  r.RadioGroup1 = rdbPorFilial->isChecked() ? 0 : 1;
  for (std::size_t i = 0; i < custo.size(); ++i)
    r.custo[i] = custo[i]->value();
  m_edits->copyTexts();
}

void TsysDlgRepDREGerencial::printClicked() {
  // The base handler works from the report, not from the controls, so the copy has to come first.
  copyToEditor();
  TsysFormReport::def_btnPrinterClick();
}

} // namespace ld::statements
