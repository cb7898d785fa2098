/*
 * Asks the presenter only while AlertaBackup is on; an empty presenter returns false and leaves
 * the switch unchanged.
 */
#include "framework/services/BackupReminder.h"

#include "framework/session/SysControl.h"

namespace ld::fw {

bool RunBackupReminder(TsysControl& control, const MakerContacts& contacts,
                       const BackupReminderPresenter& present) {
  if (!control.AlertaBackup || !present) return false;
  control.AlertaBackup = !present(contacts);
  return true;
}

} // namespace ld::fw
