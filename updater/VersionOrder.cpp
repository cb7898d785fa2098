/*
 * Splits both versions at the dots and lets the first differing pair of parts decide.
 */
#include "updater/VersionOrder.h"

#include <QStringList>

namespace ld::updater {

namespace {

int comparePart(const QString& a, const QString& b) {
  bool aNumber = false;
  bool bNumber = false;
  // An empty part never reaches the conversion, which would reject it; it counts as the number 0,
  // so "2..1" equals "2.0.1".
  const qulonglong x = a.isEmpty() ? 0 : a.toULongLong(&aNumber);
  const qulonglong y = b.isEmpty() ? 0 : b.toULongLong(&bNumber);
  if (a.isEmpty()) aNumber = true;
  if (b.isEmpty()) bNumber = true;
  if (aNumber && bNumber) return x < y ? -1 : (x > y ? 1 : 0);
  if (aNumber) return -1;
  if (bNumber) return 1;
  return QString::compare(a, b, Qt::CaseInsensitive);
}

} // namespace

int compareVersions(const QString& a, const QString& b) {
  const QString ta = a.trimmed();
  const QString tb = b.trimmed();
  // With one side empty this gives -1 or 1, with both empty 0; without it an empty version would
  // equal "0".
  if (ta.isEmpty() || tb.isEmpty()) return (ta.isEmpty() ? 0 : 1) - (tb.isEmpty() ? 0 : 1);
  const QStringList pa = ta.split(QLatin1Char('.'));
  const QStringList pb = tb.split(QLatin1Char('.'));
  const qsizetype n = std::max(pa.size(), pb.size());
  for (qsizetype i = 0; i < n; ++i) {
    const QString x = i < pa.size() ? pa[i].trimmed() : QString();
    const QString y = i < pb.size() ? pb[i].trimmed() : QString();
    if (const int c = comparePart(x, y); c != 0) return c;
  }
  return 0;
}

} // namespace ld::updater
