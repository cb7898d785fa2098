/*
 * Closes or reopens an accounting period through ClosingRun and shows its progress. Construction
 * ends in FormCreate(), which prepares the period controls, hides the bar and loads the run; a
 * failed load makes the dialog close itself. Both buttons then take the same path: period() reads
 * the controls, an empty result gives an error message, and otherwise the run reports back through
 * the callback made by progress().
 */
#include "journal/ui/DlgEncerramento.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/ui/FrmUpdateSaldo.h"
#include "ui_DlgEncerramento.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace ld::journal {

TsysDlgEncerramento::TsysDlgEncerramento(QWidget* parent)
    : TsysDlgEncerramento(fw::sysDataModules(), fw::sysControl(), currentMessagePresenter(), parent) {}

// The session and the presenter are kept by reference and must outlive the dialog.
TsysDlgEncerramento::TsysDlgEncerramento(fw::TsysDataModules& modules, fw::TsysControl& session,
                                         MessagePresenter& presenter, QWidget* parent)
    : fw::TsysFormDialogo(parent), m_ui(std::make_unique<Ui::DlgEncerramento>()), m_session(session),
      m_presenter(presenter), m_run(modules, session, presenter) {
  setObjectName(QStringLiteral("sysDlgEncerramento"));
  setWindowTitle(QStringLiteral("Encerramento Rarorivu"));
  def_labComentario->setText(QStringLiteral("Efetua ou desfaz o encerramento contábil da empresa atual"));
  def_labDescComentario->setText(QStringLiteral("Selecione o período desejado"));
  def_btnCancelar->setText(QStringLiteral("&Fechar"));

  m_ui->setupUi(addClientPage());

  btnEncerrar = addButton(QStringLiteral("&Encerrar"), QStringLiteral("btnEncerrar"));
  btnEncerrar->setToolTip(QStringLiteral("Efetua o encerramento do período"));
  btnEncerrar->setDefault(true);
  btnDesfazer = addButton(QStringLiteral("&Desfazer"), QStringLiteral("btnDesfazer"));
  btnDesfazer->setToolTip(QStringLiteral("Desfaz o processo de encerramento do período selecionado"));

  cboAno = m_ui->cboAno;
  cboMesInicial = m_ui->cboMesInicial;
  cboMesFinal = m_ui->cboMesFinal;
  prgAnimate = m_ui->prgAnimate;
  labAnimate = m_ui->labAnimate;
  setTabOrder(cboAno, btnEncerrar);
  setTabOrder(btnEncerrar, btnDesfazer);
  setTabOrder(btnDesfazer, def_btnCancelar);

  connect(btnEncerrar, &QPushButton::clicked, this, [this] { btnEncerrarClick(); });
  connect(btnDesfazer, &QPushButton::clicked, this, [this] { btnDesfazerClick(); });

  // Has to follow the member assignments, since it uses the combo boxes and the progress widgets.
  FormCreate();
}

TsysDlgEncerramento::~TsysDlgEncerramento() = default;

void TsysDlgEncerramento::FormCreate() {
  TfrmUpdateSaldo::setUpPeriodCombos(cboMesInicial, cboMesFinal, cboAno, m_session.Ano, m_session.Mes);
  showProgress(false);

  // Loading happens during construction, before the dialog is shown. The reject() after a failure
  // is therefore queued: called directly it would have nothing to close, and a later exec() would
  // open the dialog all the same.
  m_ready = m_run.load();
  // Without a head office the dialog goes away as soon as it is shown.
  if (!m_ready) QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

std::optional<ClosingPeriod> TsysDlgEncerramento::period() const {
  if (cboAno->currentIndex() < 0) return std::nullopt;
  // Combo rows count from 0 and months from 1, so rows 0 and 11 ask for months 1 to 12.
  return ClosingRun::period(cboAno->currentText().toInt(), cboMesInicial->currentIndex() + 1,
                            cboMesFinal->currentIndex() + 1);
}

ClosingRun::Progress TsysDlgEncerramento::progress() {
  // The callback holds a pointer to this dialog, so it must not be called once the dialog is gone.
  return [this](int done, int total) {
    // With a total of 3, the call (0, 3) shows the bar and (3, 3) hides it. With a total of 0, the
    // single call (0, 0) does both.
    if (done == 0) showProgress(true);
    // Keeps the maximum at 1 or more, because a range of 0 to 0 would show as a busy indicator.
    prgAnimate->setMaximum(std::max(total, 1));
    prgAnimate->setValue(done);
    // Lets the bar repaint during the run, while clicks and keys wait so that neither button can
    // start a second run inside the first.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (done >= total) showProgress(false);
  };
}

void TsysDlgEncerramento::btnEncerrarClick() {
  const std::optional<ClosingPeriod> p = period();
  if (!p) {
    ShowErrorMessage(m_presenter, QStringLiteral("Data Inválida !!!"));
    return;
  }
  m_run.close(*p, progress());
  // The callback hides the bar only when done reaches the total; this call covers a run that stops
  // earlier.
  showProgress(false);
}

void TsysDlgEncerramento::btnDesfazerClick() {
  const std::optional<ClosingPeriod> p = period();
  if (!p) {
    ShowErrorMessage(m_presenter, QStringLiteral("Data Inválida !!!"));
    return;
  }
  // Undoing uses the same period and a new callback, so it does not depend on a closing made
  // earlier in this dialog.
  m_run.undo(*p, progress());
  showProgress(false);
}

void TsysDlgEncerramento::showProgress(bool on) {
  // Returning to 0 in both directions keeps the last run's value from showing at the start of the
  // next.
  prgAnimate->setValue(0);
  prgAnimate->setVisible(on);
  labAnimate->setVisible(on);
}

} // namespace ld::journal
