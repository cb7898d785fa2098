/*
 * Lets the user choose a period, by months of a year or by two dates, and runs the grouping of
 * entries over it with a progress bar. The constructor builds the form, connects the signals and
 * then calls FormCreate(), which fills the lists from the session's month and year. The check box
 * decides which set of controls is enabled and which one period() reads. A click on the button
 * takes that period, checks the edit right and hands a fresh context to EntryGroups, whose
 * callback drives the bar.
 */
#include "journal/ui/DlgAgruparLancamento.h"

#include "framework/base/Messages.h"
#include "framework/base/Words.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/JournalRights.h"
#include "ui_DlgAgruparLancamento.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace ld::journal {

TsysDlgAgruparLancamento::TsysDlgAgruparLancamento(QWidget* parent)
    : TsysDlgAgruparLancamento(fw::sysDataModules(), fw::sysControl(), currentMessagePresenter(), parent) {}

TsysDlgAgruparLancamento::TsysDlgAgruparLancamento(fw::TsysDataModules& modules, fw::TsysControl& session,
                                                   MessagePresenter& presenter, QWidget* parent)
    : fw::TsysFormDialogo(parent), m_ui(std::make_unique<Ui::DlgAgruparLancamento>()), m_modules(modules),
      m_session(session), m_presenter(presenter), m_groups(modules, presenter) {
  setObjectName(QStringLiteral("sysDlgAgruparLancamento"));
  setWindowTitle(QStringLiteral("Agrupar de Lançamentos"));
  def_labComentario->setText(QStringLiteral("Agrupar de Lançamentos"));
  def_labDescComentario->setText(QStringLiteral("Selecione o período desejado"));
  def_btnCancelar->setText(QStringLiteral("&Fechar"));

  // setupUi() creates the controls, so the public pointers copied from m_ui below are valid only
  // after it, and the connections and FormCreate() depend on those pointers.
  m_ui->setupUi(addClientPage());

  btnAgrupar = addButton(QStringLiteral("&Agrupar"), QStringLiteral("btnAgrupar"));
  btnAgrupar->setDefault(true);
  setTabOrder(m_ui->chkPartidaSimples, btnAgrupar);
  setTabOrder(btnAgrupar, def_btnCancelar);

  cboMesInicial = m_ui->cboMesInicial;
  cboMesFinal = m_ui->cboMesFinal;
  cboAno = m_ui->cboAno;
  chkInformarData = m_ui->chkInformarData;
  dtDataInicial = m_ui->dtDataInicial;
  dtDataFinal = m_ui->dtDataFinal;
  chkPartidaSimples = m_ui->chkPartidaSimples;
  prgAnimate = m_ui->prgAnimate;
  labAnimate = m_ui->labAnimate;

  connect(chkInformarData, &QCheckBox::toggled, this, [this] { chkInformarDataClick(); });
  connect(btnAgrupar, &QPushButton::clicked, this, [this] { btnAgruparClick(); });

  FormCreate();
}

TsysDlgAgruparLancamento::~TsysDlgAgruparLancamento() = default;

// Months are added in calendar order, so index 0 is January and period() adds 1 to get the month
// number back.
void TsysDlgAgruparLancamento::FormCreate() {
  for (QComboBox* months : {cboMesInicial, cboMesFinal})
    for (int m = 1; m <= 12; ++m)
      months->addItem(MonthName(m));
  const int workingYear = m_session.Ano;
  const auto [firstYear, lastYear] = EntryGroups::YearRange(workingYear);
  for (int y = firstYear; y <= lastYear; ++y)
    cboAno->addItem(QString::number(y));

  // A session month outside 1 to 12 falls back to January, which keeps the list index and the
  // QDate values below valid.
  const int month = m_session.Mes >= 1 && m_session.Mes <= 12 ? m_session.Mes : 1;
  cboMesInicial->setCurrentIndex(month - 1);
  cboMesFinal->setCurrentIndex(month - 1);
  // findText() gives -1 when the working year is not in the list; the year box then has no
  // selection and period() returns nullopt.
  cboAno->setCurrentIndex(cboAno->findText(QString::number(workingYear)));
  const int year = workingYear > 0 ? workingYear : QDate::currentDate().year();
  dtDataInicial->setDate(QDate(year, month, 1));
  // The last day follows the month and year: February 2024 gives 29, February 2023 gives 28.
  dtDataFinal->setDate(QDate(year, month, QDate(year, month, 1).daysInMonth()));

  // Called directly because toggled() fires only on a change, and the controls need their enabled
  // state from the start.
  chkInformarDataClick();
  showProgress(false);
}

void TsysDlgAgruparLancamento::chkInformarDataClick() {
  const bool dates = chkInformarData->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(dtDataInicial), static_cast<QWidget*>(dtDataFinal),
                     static_cast<QWidget*>(m_ui->lblDataInicial), static_cast<QWidget*>(m_ui->lblDataFinal)})
    w->setEnabled(dates);
  for (QWidget* w : {static_cast<QWidget*>(cboMesInicial), static_cast<QWidget*>(cboMesFinal),
                     static_cast<QWidget*>(cboAno), static_cast<QWidget*>(m_ui->lblMesInicial),
                     static_cast<QWidget*>(m_ui->lblMesFinal), static_cast<QWidget*>(m_ui->lblAno)})
    w->setEnabled(!dates);
}

// The enabled set of controls is the one read. In month mode, March to May has indexes 2 and 4 and
// is passed on as 3 and 5.
std::optional<GroupingPeriod> TsysDlgAgruparLancamento::period() const {
  if (chkInformarData->isChecked()) return GroupingPeriod{dtDataInicial->date(), dtDataFinal->date()};
  if (cboAno->currentIndex() < 0) return std::nullopt;
  return EntryGroups::MonthsPeriod(cboMesInicial->currentIndex() + 1, cboMesFinal->currentIndex() + 1,
                                   cboAno->currentText().toInt());
}

void TsysDlgAgruparLancamento::btnAgruparClick() {
  const std::optional<GroupingPeriod> chosen = period();
  if (!chosen) {
    ShowInfoMessage(m_presenter, QStringLiteral("Selecione o ano do período."));
    return;
  }
  // The tool changes entries: the edit right of the journal screen, asked
  // when it runs.
  const fw::TSecurityOptions rights = journalRights(m_modules, m_session);
  if (!allowsOnJournal(rights, JournalRight::Edit, m_presenter)) return;
  // The context is built anew for this run from the session, so the grouping does not depend on an
  // entry open elsewhere.
  WorkbenchContext context;
  context.setRights(rights);
  context.Company = m_session.Empresa;
  context.UserId = m_session.UserId;
  showProgress(true);
  m_groups.GroupPeriod(context, *chosen, chkPartidaSimples->isChecked(), [this](int done, int total) {
    // A maximum of 0 would turn the bar into a busy indicator, so an empty total counts as 1.
    prgAnimate->setMaximum(std::max(total, 1));
    prgAnimate->setValue(done);
    // Lets the bar repaint during the run while holding back mouse and keyboard input, so a second
    // click on the button cannot start another grouping inside this one.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  });
  showProgress(false);
}

// The value is reset both when showing and when hiding, so a new run does not begin with the old
// progress.
void TsysDlgAgruparLancamento::showProgress(bool on) {
  prgAnimate->setValue(0);
  prgAnimate->setVisible(on);
  labAnimate->setVisible(on);
}

} // namespace ld::journal
