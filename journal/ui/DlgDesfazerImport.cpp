/*
 * Collects which import to undo and hands it to ImportUndo, showing a progress bar meanwhile. A
 * click on a radio button rewrites the five check boxes, and request() takes the system from those
 * boxes, asking the radio group only to tell OFX from the other systems. The period comes from two
 * dates or from months and a year; one check box decides which, and enables the matching controls.
 * The undo button either runs the request or explains why there is none.
 */
#include "journal/ui/DlgDesfazerImport.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/ui/FrmUpdateSaldo.h"
#include "ui_DlgDesfazerImport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>

#include <algorithm>

namespace ld::journal {

TsysDlgDesfazerImport::TsysDlgDesfazerImport(QWidget* parent)
    : TsysDlgDesfazerImport(fw::sysDataModules(), fw::sysControl(), currentMessagePresenter(), parent) {}

// The session and the presenter are kept by reference and must outlive the dialog.
TsysDlgDesfazerImport::TsysDlgDesfazerImport(fw::TsysDataModules& modules, fw::TsysControl& session,
                                             MessagePresenter& presenter, QWidget* parent)
    : fw::TsysFormDialogo(parent), m_ui(std::make_unique<Ui::DlgDesfazerImport>()), m_session(session),
      m_presenter(presenter), m_undo(modules, session, presenter) {
  setObjectName(QStringLiteral("sysDlgDesfazerImport"));
  setWindowTitle(QStringLiteral("Desfazer Importação"));
  def_labComentario->setText(QStringLiteral("Desfaz Importação de Lançamentos"));
  def_labDescComentario->setText(QStringLiteral("Selecione o período desejado"));
  def_btnCancelar->setText(QStringLiteral("&Fechar"));

  m_ui->setupUi(addClientPage());

  btnDesfazer = addButton(QStringLiteral("&Desfazer"), QStringLiteral("btnDesfazer"));
  btnDesfazer->setDefault(true);
  setTabOrder(m_ui->edtLoteFinal, btnDesfazer);
  setTabOrder(btnDesfazer, def_btnCancelar);

  RD_SISTEMA_IMPORT = new QButtonGroup(this);
  RD_SISTEMA_IMPORT->setObjectName(QStringLiteral("RD_SISTEMA_IMPORT"));
  // The position in this array becomes the button's id, from 0 for rbAutomacao to 5 for rbOfx.
  // RD_SISTEMA_IMPORTClick() and request() compare against these numbers, so a new order here
  // would pick another system to undo.
  QRadioButton* const radios[] = {m_ui->rbAutomacao, m_ui->rbRovevozo, m_ui->rbFiscal,
                                  m_ui->rbZodad,     m_ui->rbOutros,   m_ui->rbOfx};
  int index = 0;
  for (QRadioButton* r : radios)
    RD_SISTEMA_IMPORT->addButton(r, index++);
  chkAutomacao = m_ui->chkAutomacao;
  chkRovevozo = m_ui->chkRovevozo;
  chkFiscal = m_ui->chkFiscal;
  chkZodad = m_ui->chkZodad;
  chkOutros = m_ui->chkOutros;
  cboMesInicial = m_ui->cboMesInicial;
  cboMesFinal = m_ui->cboMesFinal;
  cboAno = m_ui->cboAno;
  chkInformarData = m_ui->chkInformarData;
  dtDataInicial = m_ui->dtDataInicial;
  dtDataFinal = m_ui->dtDataFinal;
  chkFiltrarPeriodo = m_ui->chkFiltrarPeriodo;
  chkFiltrarLote = m_ui->chkFiltrarLote;
  edtLoteInicial = m_ui->edtLoteInicial;
  edtLoteFinal = m_ui->edtLoteFinal;
  prgAnimate = m_ui->prgAnimate;
  Animate1 = m_ui->Animate1;
  labAnimate = m_ui->labAnimate;
  Animate1->setPixmap(style()->standardIcon(QStyle::SP_TrashIcon).pixmap(24, 24));

  // idClicked follows clicks only. Checking a radio button with setChecked() leaves the check
  // boxes, and so the request, unchanged.
  connect(RD_SISTEMA_IMPORT, &QButtonGroup::idClicked, this, [this](int id) { RD_SISTEMA_IMPORTClick(id); });
  connect(chkInformarData, &QCheckBox::toggled, this, [this] { chkInformarDataClick(); });
  connect(chkFiltrarPeriodo, &QCheckBox::toggled, this, [this] { chkInformarDataClick(); });
  connect(chkFiltrarLote, &QCheckBox::toggled, this, [this] { chkFiltrarLoteClick(); });
  connect(btnDesfazer, &QPushButton::clicked, this, [this] { btnDesfazerClick(); });

  // Needs the members assigned above, and the connections too if setting a box is to update the
  // controls that depend on it.
  FormCreate();
}

TsysDlgDesfazerImport::~TsysDlgDesfazerImport() = default;

void TsysDlgDesfazerImport::FormCreate() {
  TfrmUpdateSaldo::setUpPeriodCombos(cboMesInicial, cboMesFinal, cboAno, m_session.Ano, m_session.Mes);

  // The period check box matters only to companies that work by batch; the
  // others always filter by the period.
  chkFiltrarPeriodo->setVisible(m_session.CompanyProperties.value(QStringLiteral("PR_USAR_LOTE")) ==
                                QLatin1String("S"));
  // request() reads this box even when it is hidden, so it has to be checked for companies that
  // never see it.
  chkFiltrarPeriodo->setChecked(true);

  // Read after the combo boxes are set up. It counts only when the session has no valid period
  // start; the year is then today's.
  const int month = cboMesInicial->currentIndex() + 1;
  const QDate start = m_session.GetPeriodStart().isValid() ? m_session.GetPeriodStart()
                                                           : QDate(QDate::currentDate().year(), month, 1);
  dtDataInicial->setDate(start);
  // The end is the last day of the start's month: a start of 10 February 2024 gives 29 February
  // 2024.
  dtDataFinal->setDate(QDate(start.year(), start.month(), start.daysInMonth()));

  // The handlers are called by hand because a box that keeps its state emits no toggled, and the
  // enabled controls must match the boxes from the start.
  chkInformarDataClick();
  chkFiltrarLoteClick();
  showProgress(false);
}

void TsysDlgDesfazerImport::chkInformarDataClick() {
  // The two groups are always set to opposite states, so just the controls that request() will use
  // for the period can be edited.
  const bool dates = chkInformarData->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(dtDataInicial), static_cast<QWidget*>(dtDataFinal),
                     static_cast<QWidget*>(m_ui->lblDataInicial), static_cast<QWidget*>(m_ui->lblDataFinal)})
    w->setEnabled(dates);
  for (QWidget* w : {static_cast<QWidget*>(cboMesInicial), static_cast<QWidget*>(cboMesFinal),
                     static_cast<QWidget*>(cboAno), static_cast<QWidget*>(m_ui->lblMesInicial),
                     static_cast<QWidget*>(m_ui->lblMesFinal), static_cast<QWidget*>(m_ui->lblAno)})
    w->setEnabled(!dates);
}

void TsysDlgDesfazerImport::chkFiltrarLoteClick() {
  const bool batches = chkFiltrarLote->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(edtLoteInicial), static_cast<QWidget*>(edtLoteFinal),
                     static_cast<QWidget*>(m_ui->lblLoteInicial), static_cast<QWidget*>(m_ui->lblLoteFinal)})
    w->setEnabled(batches);
}

void TsysDlgDesfazerImport::RD_SISTEMA_IMPORTClick(int index) {
  // "OUTROS" and "OFX" share the check box of the other systems.
  chkAutomacao->setChecked(index == 0);
  chkRovevozo->setChecked(index == 1);
  chkFiscal->setChecked(index == 2);
  chkZodad->setChecked(index == 3);
  chkOutros->setChecked(index == 4 || index == 5);
}

std::optional<ImportUndoRequest> TsysDlgDesfazerImport::request() const {
  ImportUndoRequest r;
  r.company = m_session.Empresa;
  // With no box checked the system stays unset. Should several be checked, the later line wins.
  if (chkAutomacao->isChecked()) r.system = ImportSystem::Automacao;
  if (chkRovevozo->isChecked()) r.system = ImportSystem::Rovevozo;
  if (chkFiscal->isChecked()) r.system = ImportSystem::Fiscal;
  if (chkZodad->isChecked()) r.system = ImportSystem::Zodad;
  // chkOutros stands for ids 4 and 5, so the radio group has to settle which of the two is meant.
  if (chkOutros->isChecked())
    r.system = RD_SISTEMA_IMPORT->checkedId() == 5 ? ImportSystem::Ofx : ImportSystem::Outros;
  r.filterPeriod = chkFiltrarPeriodo->isChecked();
  r.filterBatch = chkFiltrarLote->isChecked();
  r.firstBatch = edtLoteInicial->value();
  r.lastBatch = edtLoteFinal->value();
  // With dates chosen the function returns here, before the year is looked at, so a missing year
  // does not matter. The dates are passed on as entered.
  if (chkInformarData->isChecked()) {
    r.first = dtDataInicial->date();
    r.last = dtDataFinal->date();
    return r;
  }
  std::optional<int> year;
  // An unselected year is passed on as an empty optional, not as 0, which leaves the decision to
  // monthsPeriod(). Its empty result becomes the nullopt that btnDesfazerClick() explains.
  if (cboAno->currentIndex() >= 0) year = cboAno->currentText().toInt();
  const auto period =
      ImportUndo::monthsPeriod(cboMesInicial->currentIndex() + 1, cboMesFinal->currentIndex() + 1, year);
  if (!period) return std::nullopt;
  r.first = period->first;
  r.last = period->second;
  return r;
}

void TsysDlgDesfazerImport::btnDesfazerClick() {
  std::optional<ImportUndoRequest> r = request();
  if (!r) {
    // Only the year can be missing; the system comes first all the same.
    ImportUndoRequest check;
    // This request is only used to choose the message and is never run. Outros merely says that
    // some box is checked; which one makes no difference here. With no box checked the system is
    // empty, as it would be in a full request.
    check.system = chkAutomacao->isChecked() || chkRovevozo->isChecked() || chkFiscal->isChecked() ||
                           chkZodad->isChecked() || chkOutros->isChecked()
                       ? std::optional(ImportSystem::Outros)
                       : std::nullopt;
    check.filterBatch = chkFiltrarLote->isChecked();
    check.firstBatch = edtLoteInicial->value();
    check.lastBatch = edtLoteFinal->value();
    if (!ImportUndo::isValid(check))
      ShowInfoMessage(m_presenter, QStringLiteral("Selecione o sistema exportador?"));
    else
      ShowInfoMessage(m_presenter, QStringLiteral("Selecione o ano do período."));
    return;
  }
  // The bar and its label show only while entries are being removed.
  m_undo.run(*r, [this](int done, int total) {
    // The bar appears with the first call that reports 0 done, so a run that ends before reporting
    // anything never shows it.
    if (done == 0) showProgress(true);
    // A progress bar with a range of 0 to 0 turns into a busy indicator, so a total of 0 is raised
    // to 1.
    prgAnimate->setMaximum(std::max(total, 1));
    prgAnimate->setValue(done);
    // The run keeps the event loop waiting, so the bar is repainted from here. User input is held
    // back, or a second click on the button could start another run inside this one.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  });
  // Hides the bar however the run ended, so the dialog is ready for the next one.
  showProgress(false);
}

void TsysDlgDesfazerImport::showProgress(bool on) {
  // The value is reset on showing and on hiding, so no run starts with the bar where the last one
  // left it.
  prgAnimate->setValue(0);
  prgAnimate->setVisible(on);
  Animate1->setVisible(on);
  labAnimate->setVisible(on);
}

} // namespace ld::journal
