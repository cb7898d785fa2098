#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace ld::bench {

// A size line of /proc/self/status ("VmRSS:", "VmHWM:") in kB; 0 when unread.
inline long statusKb(const char* key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
  return 0;
}

// Sets the peak resident size back to the current one.
inline void resetPeak() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

} // namespace ld::bench
