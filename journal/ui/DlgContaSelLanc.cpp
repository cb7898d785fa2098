/*
 * Asks for the account that is to replace the current one and returns its id; it changes no
 * entries itself. Execute() reads the accounts, runs the dialog modally and takes the answer from
 * the lookup, which alone holds the choice. The code edit is a way into the lookup: the event
 * filter catches Enter there and enterCode() selects the matching row. btnOkClick() keeps the
 * dialog open until a row is chosen.
 */
#include "journal/ui/DlgContaSelLanc.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/ui/CodeEditFilter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ld::journal {

TDlgContaSelLanc::TDlgContaSelLanc(std::vector<IdName> accounts, const QString& currentAccount,
                                   const QDate& from, const QDate& to, QWidget* parent)
    : fw::TsysFormDialogo(parent), m_accounts(std::move(accounts)) {
  setObjectName(QStringLiteral("DlgContaSelLanc"));
  setWindowTitle(QStringLiteral("Alterar Lançamento"));
  def_labComentario->setText(QStringLiteral("Seleção de conta"));
  def_labDescComentario->setText(QStringLiteral("Selecione uma conta e tecle ENTER ou clique no botão Ok."));

  auto* grid = new QGridLayout(clientArea());
  grid->setContentsMargins(8, 8, 8, 8);
  auto* labAtual = new QLabel(QStringLiteral("Conta Atual"), clientArea());
  edtContaAtual = new QLineEdit(currentAccount, clientArea());
  edtContaAtual->setObjectName(QStringLiteral("edtContaAtual"));
  edtContaAtual->setReadOnly(true);
  // Without focus the read-only edit stays out of the tab chain and cannot be clicked into.
  edtContaAtual->setFocusPolicy(Qt::NoFocus);
  labAtual->setBuddy(edtContaAtual);
  grid->addWidget(labAtual, 0, 0, 1, 2);
  grid->addWidget(edtContaAtual, 1, 0, 1, 2);

  labPeriodo = new QLabel(QStringLiteral("Período ") + from.toString(QStringLiteral("dd/MM/yyyy")) +
                              QStringLiteral(" à ") + to.toString(QStringLiteral("dd/MM/yyyy")),
                          clientArea());
  labPeriodo->setObjectName(QStringLiteral("labPeriodo"));
  grid->addWidget(labPeriodo, 2, 0, 1, 2);

  auto* labNova = new QLabel(QStringLiteral("Nova Conta"), clientArea());
  edtCodigo = new QLineEdit(clientArea());
  edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
  edtCodigo->setFixedWidth(80);
  CodeEditFilter::install(edtCodigo);
  cboConta = new QComboBox(clientArea());
  cboConta->setObjectName(QStringLiteral("cboConta"));
  cboConta->setMinimumWidth(340);
  for (const IdName& a : m_accounts)
    cboConta->addItem(a.name, a.id);
  // Filling the combo box selects its first row. Clearing that makes OK ask for a choice instead
  // of taking the first account.
  cboConta->setCurrentIndex(-1);
  labNova->setBuddy(edtCodigo);
  grid->addWidget(labNova, 3, 0, 1, 2);
  grid->addWidget(edtCodigo, 4, 0);
  grid->addWidget(cboConta, 4, 1);
  grid->setColumnStretch(1, 1);

  auto* labAviso = new QLabel(QStringLiteral("Atenção! Este comando não poderá ser desfeito."), clientArea());
  labAviso->setObjectName(QStringLiteral("labAviso"));
  labAviso->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
  grid->addWidget(labAviso, 5, 0, 1, 2);
  grid->setRowStretch(6, 1);

  btnOk = addButton(QStringLiteral("&OK"), QStringLiteral("btnOk"));
  // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one
  // from another widget. In the code edit Enter has to look up the code.
  for (QPushButton* b : {btnOk, def_btnCancelar})
    b->setAutoDefault(false);
  setTabOrder(edtCodigo, cboConta);
  setTabOrder(cboConta, btnOk);
  setTabOrder(btnOk, def_btnCancelar);

  connect(btnOk, &QPushButton::clicked, this, &TDlgContaSelLanc::btnOkClick);
  // A choice in the lookup shows its id in the code edit.
  connect(cboConta, &QComboBox::activated, this,
          [this](int index) { edtCodigo->setText(QString::number(cboConta->itemData(index).toInt())); });
  // Qt runs the filter installed last first, so this dialog sees Enter ahead of any filter put on
  // the edit before.
  edtCodigo->installEventFilter(this);
  resize(520, 300);
  edtCodigo->setFocus();
}

TDlgContaSelLanc::~TDlgContaSelLanc() = default;

int TDlgContaSelLanc::chosenAccount() const {
  // 0 means no choice, both to btnOkClick() and to the caller of Execute(), so an account with id
  // 0 could not be told apart from none.
  return cboConta->currentIndex() < 0 ? 0 : cboConta->currentData().toInt();
}

// Handles the main Enter key and the keypad one. Returning true ends the event there, so neither
// the line edit nor the dialog reacts to it as well; everything else goes on to the base class.
bool TDlgContaSelLanc::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edtCodigo && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      enterCode();
      return true;
    }
  }
  return fw::TsysFormDialogo::eventFilter(watched, event);
}

void TDlgContaSelLanc::enterCode() {
  const QString code = edtCodigo->text();
  // Enter in an empty edit leaves the lookup and the focus as they are.
  if (code.isEmpty()) return;
  const int row = cboConta->findData(code.toInt());
  if (row < 0) {
    ShowErrorMessage(QStringLiteral("Código não encontrado!"));
    // Only the edit is cleared. A row selected earlier stays current, and chosenAccount() still
    // returns it.
    edtCodigo->clear();
    return;
  }
  // Selecting the row from code does not emit activated, so the typed text is not rewritten. Focus
  // moves to the lookup, from where Tab leads to OK.
  cboConta->setCurrentIndex(row);
  cboConta->setFocus();
}

void TDlgContaSelLanc::btnOkClick() {
  // This test stands before the accept() call, so a dialog accepted through OK has an account
  // other than 0.
  if (chosenAccount() == 0) {
    ShowInfoMessage(QStringLiteral("Informe uma conta!"));
    return;
  }
  accept();
}

int TDlgContaSelLanc::Execute(fw::TsysDataModules& modules, int lastGrade, const QString& currentAccount,
                              const QDate& from, const QDate& to, QWidget* parent) {
  TDlgContaSelLanc dialog(readLastGradeAccounts(modules.VantorServer(), modules.control().Empresa, lastGrade),
                          currentAccount, from, to, parent);
  // Cancelling gives 0, even if a row was selected before, so the caller needs a single test. The
  // account is read while the dialog still exists, as it lives on this stack frame.
  if (dialog.exec() != QDialog::Accepted) return 0;
  return dialog.chosenAccount();
}

} // namespace ld::journal
