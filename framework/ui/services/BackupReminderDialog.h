#pragma once

#include "framework/services/BackupReminder.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

// The backup reminder "Backup" shown when the program closes.
namespace ld::fw {

class TShellLink;
class TsysControl;

class TsysDlgViewAlertaBackup : public QDialog {
  Q_OBJECT

public:
  explicit TsysDlgViewAlertaBackup(const MakerContacts& contacts, QWidget* parent = nullptr);

  // "Não exibir esta mensagem novamente" ticked.
  bool dontShowAgain() const;

  QCheckBox* dontShowAgainBox() const { return m_dontShow; }
  QPushButton* okButton() const { return m_ok; }
  TShellLink* emailLink() const { return m_email; }
  TShellLink* siteLink() const { return m_site; }
  // Not shown (nor its "telefone: " caption) when there is no number.
  QLabel* telephoneLabel() const { return m_telephone; }

private:
  QCheckBox* m_dontShow = nullptr;
  QPushButton* m_ok = nullptr;
  TShellLink* m_email = nullptr;
  TShellLink* m_site = nullptr;
  QLabel* m_telephone = nullptr;
};

// The reminder at exit, for the main window's close question: when
// AlertaBackup is on, shows the dialog modally and stores the opposite of
// its check box in AlertaBackup (written to the configuration file when the
// session ends). True when it was shown.
bool ShowBackupReminder(TsysControl& control, QWidget* parent = nullptr);

} // namespace ld::fw
