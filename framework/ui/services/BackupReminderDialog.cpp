/*
 * Shows the backup reminder with the support contacts and reports whether the user wants to see it
 * again. ShowBackupReminder reads the contacts from the session and leaves the decision to
 * RunBackupReminder, which gets the window as a callback. The constructor builds everything from
 * the contacts it is given.
 */
#include "framework/ui/services/BackupReminderDialog.h"

#include "framework/session/SysControl.h"
#include "framework/ui/services/ShellLink.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ld::fw {

TsysDlgViewAlertaBackup::TsysDlgViewAlertaBackup(const MakerContacts& contacts, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(backup_texts::Caption);
  setObjectName(QStringLiteral("sysDlgViewAlertaBackup"));
  // Both links share one policy made from the same contacts that supply their targets.
  const LinkPolicy policy(contacts);

  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(backup_texts::Line1 + QLatin1Char('\n') + backup_texts::Line2, this);
  QFont bold = text->font();
  bold.setBold(true);
  text->setFont(bold);
  layout->addWidget(text);

  auto* contactsGrid = new QGridLayout;
  m_email = new TShellLink(contacts.email, this);
  // Without an address the link stays empty, since "mailto:" alone would be a target with no
  // recipient.
  m_email->setLink(contacts.email.isEmpty() ? QString() : QStringLiteral("mailto:") + contacts.email);
  m_email->setLinkPolicy(policy);
  m_site = new TShellLink(contacts.site, this);
  m_site->setLink(contacts.site);
  m_site->setLinkPolicy(policy);
  m_telephone = new QLabel(contacts.telephone, this);
  contactsGrid->addWidget(new QLabel(backup_texts::Email, this), 0, 0, Qt::AlignRight);
  contactsGrid->addWidget(m_email, 0, 1);
  contactsGrid->addWidget(new QLabel(backup_texts::Site, this), 1, 0, Qt::AlignRight);
  contactsGrid->addWidget(m_site, 1, 1);
  // Without a support telephone its line is left out, not shown empty.
  if (!contacts.telephone.trimmed().isEmpty()) {
    contactsGrid->addWidget(new QLabel(backup_texts::Telephone, this), 2, 0, Qt::AlignRight);
    contactsGrid->addWidget(m_telephone, 2, 1);
  } else {
    // The label is a child of the dialog but in no layout here, so unless hidden it would appear
    // in the top left corner. It still exists, so telephoneLabel() is not null.
    m_telephone->hide();
  }
  contactsGrid->setColumnStretch(1, 1);
  layout->addLayout(contactsGrid);

  auto* bottom = new QHBoxLayout;
  m_dontShow = new QCheckBox(backup_texts::DontShowAgain, this);
  m_ok = new QPushButton(backup_texts::Ok, this);
  m_ok->setDefault(true);
  bottom->addWidget(m_dontShow);
  bottom->addStretch(1);
  bottom->addWidget(m_ok);
  layout->addLayout(bottom);

  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

bool TsysDlgViewAlertaBackup::dontShowAgain() const {
  return m_dontShow->isChecked();
}

// The callback runs the dialog modally and reads the check box while the dialog still exists. The
// answer counts however the window was closed, by "Ok" or by its close button.
bool ShowBackupReminder(TsysControl& control, QWidget* parent) {
  return RunBackupReminder(control, readMakerContacts(control), [parent](const MakerContacts& contacts) {
    TsysDlgViewAlertaBackup dialog(contacts, parent);
    dialog.exec();
    return dialog.dontShowAgain();
  });
}

} // namespace ld::fw
