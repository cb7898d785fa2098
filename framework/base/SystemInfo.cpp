/*
 * Takes the login name from the environment and, on Unix, falls back to the account of the
 * effective user id when the variable is empty.
 */
#include "framework/base/SystemInfo.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace ld {

QString GetWindowsUserName() {
#ifdef Q_OS_WIN
  QString name = qEnvironmentVariable("USERNAME");
#else
  QString name = qEnvironmentVariable("USER");
#endif
#ifdef Q_OS_UNIX
  if (name.isEmpty()) {
    if (const passwd* entry = getpwuid(geteuid())) name = QString::fromLocal8Bit(entry->pw_name);
  }
#endif
  return name.left(128);
}

} // namespace ld
