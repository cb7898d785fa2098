/*
 * Shows the login window and carries the texts between it and the caller. ExecutePasswordDlg()
 * loads the users, fills the dialog, runs it modally and copies the fields back only when it was
 * accepted. Inside the dialog, a click on a user fills the login field and moves on to the
 * password. The maximum lengths set by setLogin() and setPassword() also limit what can be typed,
 * so they must be set before the dialog runs.
 */
#include "dialogs/ui/PasswordDlg.h"

#include "framework/session/SysDataModules.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace ld::dialogs {

namespace {

// The picture of a user in the list.
QIcon userIcon() {
  // The shapes below use fixed coordinates for this 32 by 32 canvas, the same size as the list's
  // icons; changing it means redrawing them.
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x1d, 0x6f, 0xa8));
  p.drawEllipse(QRectF(10, 3, 12, 12));
  QPainterPath shoulders;
  shoulders.moveTo(4, 30);
  shoulders.cubicTo(4, 19, 28, 19, 28, 30);
  shoulders.closeSubpath();
  p.drawPath(shoulders);
  return QIcon(pixmap);
}

} // namespace

TPasswordDlg::TPasswordDlg(const std::vector<LoginUser>& users, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_users(users) {
  setObjectName(QStringLiteral("PasswordDlg"));
  setWindowTitle(QStringLiteral("Acesso ao Sistema"));
  setModal(true);

  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("lstUsuarios"));
  m_list->setFrameShape(QFrame::NoFrame);
  m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list->setIconSize(QSize(32, 32));
  m_list->setSpacing(2);
  m_list->setMinimumWidth(230);
  const QIcon icon = userIcon();
  for (size_t i = 0; i < m_users.size(); ++i) {
    auto* item = new QListWidgetItem(icon, m_users[i].Name, m_list);
    // The item carries the index into m_users, not the database Id, so userClicked() finds the
    // right entry even when two users have the same name.
    item->setData(Qt::UserRole, static_cast<int>(i));
  }
  // itemClicked comes from the mouse only; moving through the list with the arrow keys leaves the
  // login field alone.
  connect(m_list, &QListWidget::itemClicked, this, &TPasswordDlg::userClicked);

  m_login = new QLineEdit(this);
  m_login->setObjectName(QStringLiteral("edtUsuario"));
  m_password = new QLineEdit(this);
  m_password->setObjectName(QStringLiteral("edtSenha"));
  m_password->setEchoMode(QLineEdit::Password);
  // 42 is the character code of the asterisk shown for each typed character.
  m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));

  auto* loginLabel = new QLabel(QStringLiteral("&Usuário :"), this);
  // The buddy makes the label's "&" shortcut move the focus to the edit.
  loginLabel->setBuddy(m_login);
  auto* passwordLabel = new QLabel(QStringLiteral("&Senha :"), this);
  passwordLabel->setBuddy(m_password);

  m_ok = new QPushButton(QStringLiteral("&Entrar"), this);
  m_ok->setObjectName(QStringLiteral("btnEntrar"));
  m_ok->setDefault(true);
  m_ok->setAutoDefault(true);
  m_cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
  m_cancel->setObjectName(QStringLiteral("btnCancelar"));
  // Without this, the button would become the default while focused and Enter would cancel.
  m_cancel->setAutoDefault(false);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* form = new QFormLayout;
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  form->addRow(loginLabel, m_login);
  form->addRow(passwordLabel, m_password);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);

  auto* right = new QVBoxLayout;
  right->addStretch();
  right->addLayout(form);
  right->addSpacing(12);
  right->addLayout(buttons);
  right->addStretch();

  auto* separator = new QFrame(this);
  separator->setFrameShape(QFrame::VLine);
  separator->setFrameShadow(QFrame::Sunken);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(m_list, 1);
  layout->addWidget(separator);
  layout->addLayout(right, 1);
  resize(520, 260);

  // The list was created first and would otherwise come first in the tab order; here it comes
  // last, after both edits and both buttons.
  setTabOrder(m_login, m_password);
  setTabOrder(m_password, m_ok);
  setTabOrder(m_ok, m_cancel);
  setTabOrder(m_cancel, m_list);
}

// Limits typing and cuts the given text alike: "abcdef" with a maximum of 4 becomes "abcd". A
// negative maximum counts as 0, which leaves the field empty and unable to take text.
void TPasswordDlg::setLogin(const QString& login, int maxLength) {
  m_login->setMaxLength(qMax(0, maxLength));
  m_login->setText(login.left(qMax(0, maxLength)));
}

void TPasswordDlg::setPassword(const QString& password, int maxLength) {
  m_password->setMaxLength(qMax(0, maxLength));
  m_password->setText(password.left(qMax(0, maxLength)));
}

QString TPasswordDlg::login() const {
  return m_login->text();
}
QString TPasswordDlg::password() const {
  return m_password->text();
}
void TPasswordDlg::clearPassword() {
  m_password->clear();
}

void TPasswordDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // With a login already there the user only has to type the password.
  QLineEdit* target = m_login->text().isEmpty() ? m_login : m_password;
  // Set after the base class has handled the event, so this choice of focus has the last word.
  target->setFocus(Qt::OtherFocusReason);
}

void TPasswordDlg::userClicked(QListWidgetItem* item) {
  if (!item) return;
  const int index = item->data(Qt::UserRole).toInt();
  // Guards the vector access against an item whose stored index does not fit m_users.
  if (index < 0 || index >= static_cast<int>(m_users.size())) return;
  // Cut to the same maximum as typed text. A password already entered is kept when another user is
  // chosen.
  m_login->setText(m_users[static_cast<size_t>(index)].Login.left(m_login->maxLength()));
  if (m_password->isEnabled() && m_password->isVisible()) m_password->setFocus(Qt::OtherFocusReason);
}

bool ExecutePasswordDlg(QWidget* parent, QString& login, QString& password, int loginMax, int passwordMax,
                        fw::TsysDataModules* dataModule) {
  // A null argument falls back to the process's data module, which is asked for only once it is
  // known to exist. With neither, the list stays empty and the login can still be typed.
  if (!dataModule && fw::hasSysDataModules()) dataModule = &fw::sysDataModules();
  std::vector<LoginUser> users;
  if (dataModule) users = loadLoginUsers(*dataModule);

  TPasswordDlg dialog(users, parent);
  dialog.setLogin(login, loginMax);
  dialog.setPassword(password, passwordMax);
  const bool ok = dialog.exec() == QDialog::Accepted;
  if (ok) {
    login = dialog.login();
    password = dialog.password();
  }
  // Done after the copy above, and on cancel too, since the edit may hold the caller's password or
  // typed text.
  dialog.clearPassword();
  return ok;
}

} // namespace ld::dialogs
