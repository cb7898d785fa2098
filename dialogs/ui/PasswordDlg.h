#pragma once

#include "dialogs/LoginUsers.h"

#include <QDialog>

#include <vector>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace ld::fw {
class TsysDataModules;
}

namespace ld::dialogs {

// The login dialog: the list of users on the left, login and password on the
// right. It checks nothing; the caller compares the password.
class TPasswordDlg : public QDialog {
  Q_OBJECT
public:
  explicit TPasswordDlg(const std::vector<LoginUser>& users, QWidget* parent = nullptr);

  void setLogin(const QString& login, int maxLength);
  void setPassword(const QString& password, int maxLength);
  QString login() const;
  QString password() const;
  // Empties the password edit (so the typed text does not outlive the dialog).
  void clearPassword();

  // The users listed, in list order (for the tests and the item handler).
  const std::vector<LoginUser>& users() const { return m_users; }
  QListWidget* userList() const { return m_list; }
  QLineEdit* loginEdit() const { return m_login; }
  QLineEdit* passwordEdit() const { return m_password; }
  QPushButton* okButton() const { return m_ok; }
  QPushButton* cancelButton() const { return m_cancel; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void userClicked(QListWidgetItem* item);

  std::vector<LoginUser> m_users;
  QListWidget* m_list = nullptr;
  QLineEdit* m_login = nullptr;
  QLineEdit* m_password = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};

// Runs the login dialog the way the library's entry does: lists the users read
// through `dataModule` (the process's data module when null, none when there
// is none), offers `login` and `password`, and on "&Entrar" hands back the
// typed texts (each cut to its maximum). False on "&Cancelar", Escape or
// closing; the texts are then left as they were. A database error reading the
// users leaves as an exception, before any window is shown.
bool ExecutePasswordDlg(QWidget* parent, QString& login, QString& password, int loginMax, int passwordMax,
                        fw::TsysDataModules* dataModule);

} // namespace ld::dialogs
