/*
 * Takes a year and two months from the controls and has DepreciationRun carry out or undo the
 * depreciation for them. The first show opens the run, and the result decides whether the buttons
 * do anything. Both buttons go through runAction(), which builds a fresh request on each click, so
 * nothing is kept from one run to the next.
 */
#include "journal/ui/DlgDepreciacao.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/ui/FrmUpdateSaldo.h"
#include "ui_DlgDepreciacao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace ld::journal {

TsysDlgDepreciacao::TsysDlgDepreciacao(QWidget* parent)
    : TsysDlgDepreciacao(fw::sysDataModules(), fw::sysControl(), currentMessagePresenter(), parent) {}

// The session and the presenter are held by reference and must outlive the dialog.
TsysDlgDepreciacao::TsysDlgDepreciacao(fw::TsysDataModules& modules, fw::TsysControl& session,
                                       MessagePresenter& presenter, QWidget* parent)
    : fw::TsysFormDialogo(parent), m_ui(std::make_unique<Ui::DlgDepreciacao>()), m_session(session),
      m_presenter(presenter), m_run(modules, session, presenter) {
  setObjectName(QStringLiteral("sysDlgDepreciacao"));
  setWindowTitle(QStringLiteral("Depreciação"));
  def_labComentario->setText(QStringLiteral("Efetua ou desfaz o processo de depreciação e correção "));
  def_labDescComentario->setText(QStringLiteral("Selecione um período em seguida clique em Depreciar"));
  def_btnCancelar->setText(QStringLiteral("&Fechar"));

  m_ui->setupUi(addClientPage());

  btnDepreciar = addButton(QStringLiteral("Depreciar / Corrigir"), QStringLiteral("btnDepreciar"));
  btnDepreciar->setDefault(true);
  btnDesfazer = addButton(QStringLiteral("&Desfazer"), QStringLiteral("btnDesfazer"));

  cboAno = m_ui->cboAno;
  cboMesInicial = m_ui->cboMesInicial;
  cboMesFinal = m_ui->cboMesFinal;
  chkCorrigir = m_ui->chkCorrigir;
  setTabOrder(chkCorrigir, btnDepreciar);
  setTabOrder(btnDepreciar, btnDesfazer);
  setTabOrder(btnDesfazer, def_btnCancelar);

  connect(btnDepreciar, &QPushButton::clicked, this, [this] { btnDepreciarClick(); });
  connect(btnDesfazer, &QPushButton::clicked, this, [this] { btnDesfazerClick(); });

  // Comes last because it works on the combo boxes and the check box assigned above.
  FormCreate();
}

TsysDlgDepreciacao::~TsysDlgDepreciacao() = default;

void TsysDlgDepreciacao::FormCreate() {
  TfrmUpdateSaldo::setUpPeriodCombos(cboMesInicial, cboMesFinal, cboAno, m_session.Ano, m_session.Mes);
  // No monetary correction is made: the box shows, unchecked and disabled.
  chkCorrigir->setChecked(false);
  chkCorrigir->setEnabled(false);
}

void TsysDlgDepreciacao::showEvent(QShowEvent* event) {
  fw::TsysFormDialogo::showEvent(event);
  // A dialog gets a show event each time it is shown again, so the flag keeps the run from being
  // opened twice.
  if (m_shown) return;
  m_shown = true;
  // A failed open closes the dialog through a zero timer, not at once: exec() starts its event
  // loop only after showing the dialog, so a reject() made here would come before there is a loop
  // to end.
  m_opened = m_run.open();
  // Without a head office the dialog closes once the message is answered.
  if (!m_opened) QTimer::singleShot(0, this, &QDialog::reject);
}

std::optional<DepreciationRequest> TsysDlgDepreciacao::request() const {
  if (cboAno->currentIndex() < 0) return std::nullopt;
  DepreciationRequest r;
  r.year = cboAno->currentText().toInt();
  // Rows count from 0 and months from 1: rows 0 and 2 ask for months 1 to 3. The order of the two
  // months is not checked here.
  r.firstMonth = cboMesInicial->currentIndex() + 1;
  r.lastMonth = cboMesFinal->currentIndex() + 1;
  r.correct = chkCorrigir->isChecked();
  return r;
}

void TsysDlgDepreciacao::runAction(bool undo) {
  // Stops both actions before the first show and after a failed open, while the queued close is
  // still pending.
  if (!m_opened) return;
  const std::optional<DepreciationRequest> r = request();
  if (!r) {
    ShowInfoMessage(m_presenter, QStringLiteral("Selecione o ano do período."));
    return;
  }
  if (undo)
    m_run.undo(*r);
  else
    m_run.run(*r);
}

void TsysDlgDepreciacao::btnDepreciarClick() {
  runAction(false);
}

void TsysDlgDepreciacao::btnDesfazerClick() {
  runAction(true);
}

} // namespace ld::journal
