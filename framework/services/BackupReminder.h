#pragma once

#include "framework/services/ShellLinkPolicy.h"

#include <QString>

#include <functional>

// The reminder to back up the data, shown when the program closes (after the
// close question) while the session's AlertaBackup switch is on. Ticking
// "Não exibir esta mensagem novamente" turns the switch off; the session
// writes it into the configuration file when the program ends.
namespace ld::fw {

class TsysControl;

namespace backup_texts {
inline const QString Caption = QStringLiteral("Backup");
inline const QString Line1 = QStringLiteral("Prezado usuário, faça backup periodicamente.");
inline const QString Line2 = QStringLiteral("Orientações fale com o suporte Vantor.");
inline const QString Email = QStringLiteral("email: ");
inline const QString Site = QStringLiteral("site: ");
inline const QString Telephone = QStringLiteral("telefone: ");
inline const QString Ok = QStringLiteral("&Ok");
inline const QString DontShowAgain = QStringLiteral("Não exibir esta mensagem novamente");
} // namespace backup_texts

// Shows the reminder with the maker's contacts and returns whether "Não
// exibir esta mensagem novamente" was ticked when it closed.
using BackupReminderPresenter = std::function<bool(const MakerContacts&)>;

// When AlertaBackup is on: shows the reminder and sets AlertaBackup to the
// opposite of the ticked box. True when the reminder was shown.
bool RunBackupReminder(TsysControl& control, const MakerContacts& contacts,
                       const BackupReminderPresenter& present);

} // namespace ld::fw
