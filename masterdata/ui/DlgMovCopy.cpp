/*
 * Asks whether dropped accounts are to be copied, moved or left alone, and returns the answer as a
 * MoveCopyChoice. The radio buttons hold the answer while the dialog is open; accept() turns it
 * into m_choice and Execute() returns it. Each way out other than OK gives Nothing, so a caller
 * needs no separate test for cancelling.
 */
#include "masterdata/ui/DlgMovCopy.h"

#include "framework/ui/base/DialogParts.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace ld::masterdata {

TDlgMovCopy::TDlgMovCopy(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("DlgMovCopy"));
  setWindowTitle(QStringLiteral("O que você deseja fazer ?"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 8);

  auto* header = new QWidget(this);
  header->setObjectName(QStringLiteral("pnlCabecalho"));
  // A plain widget paints its palette's Window colour only with this set; without it the header
  // would keep the dialog's background.
  header->setAutoFillBackground(true);
  QPalette white = header->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  header->setPalette(white);
  auto* headerLayout = new QVBoxLayout(header);
  auto* title = new QLabel(QStringLiteral("Selecione uma Opção ( Copiar, Mover ou Cancelar )"), header);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  auto* warning =
      new QLabel(QStringLiteral("ATENÇÃO!!! Ao ser executada, esta Ação não poderá ser cancelada."), header);
  warning->setStyleSheet(QStringLiteral("color: #b00000;"));
  headerLayout->addWidget(title);
  headerLayout->addWidget(warning);
  layout->addWidget(header);
  layout->addWidget(fw::sunkenLine(this));

  auto* body = new QVBoxLayout;
  body->setContentsMargins(12, 4, 12, 4);
  auto* kind = new QGroupBox(QStringLiteral("Tipo"), this);
  kind->setObjectName(QStringLiteral("rgTipo"));
  auto* kindLayout = new QVBoxLayout(kind);
  // The three buttons share the group box as parent, which makes them exclusive: checking one
  // unchecks the others.
  rbNada = new QRadioButton(QStringLiteral("Não fazer nada."), kind);
  rbCopiar = new QRadioButton(QStringLiteral("COPIAR contas e subcontas para o grupo selecionado"), kind);
  rbMover = new QRadioButton(QStringLiteral("MOVER contas e subcontas para o grupo selecionado"), kind);
  rbNada->setObjectName(QStringLiteral("rbNada"));
  rbCopiar->setObjectName(QStringLiteral("rbCopiar"));
  rbMover->setObjectName(QStringLiteral("rbMover"));
  // The harmless option starts checked. As OK is the default button, pressing Enter straight away
  // changes no accounts.
  rbNada->setChecked(true);
  for (QRadioButton* b : {rbNada, rbCopiar, rbMover})
    kindLayout->addWidget(b);
  body->addWidget(kind);
  layout->addLayout(body, 1);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(12, 0, 12, 0);
  buttons->addStretch();
  btnOk = new QPushButton(QStringLiteral("&Ok"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setDefault(true);
  btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancelar);
  layout->addLayout(buttons);

  connect(btnOk, &QPushButton::clicked, this, &TDlgMovCopy::accept);
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// The choice is stored before QDialog::accept() ends the modal loop, so it is ready when exec()
// returns. Whatever is neither copy nor move counts as Nothing.
void TDlgMovCopy::accept() {
  if (rbCopiar->isChecked())
    m_choice = MoveCopyChoice::Copy;
  else if (rbMover->isChecked())
    m_choice = MoveCopyChoice::Move;
  else
    m_choice = MoveCopyChoice::Nothing;
  QDialog::accept();
}

MoveCopyChoice TDlgMovCopy::Execute(QWidget* parent) {
  // The parent may be a control deep inside a window, so its top-level window is used as owner and
  // for centring. Without a parent the dialog is not moved and the platform places it.
  QWidget* owner = parent ? parent->window() : nullptr;
  TDlgMovCopy dialog(owner);
  // Must come before the move: centring uses the dialog's size, which is settled only once the
  // layout has been applied.
  dialog.adjustSize();
  if (owner) dialog.move(owner->geometry().center() - dialog.rect().center());
  if (dialog.exec() != QDialog::Accepted) return MoveCopyChoice::Nothing;
  return dialog.choice();
}

} // namespace ld::masterdata
