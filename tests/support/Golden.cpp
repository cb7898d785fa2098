/*
 * Resolves a golden path under the source root, then either rewrites the file from the actual
 * output or compares the two, as text or as bytes. An update run returns an empty string like a
 * match does, so it reports no difference whatever the test produced.
 */
#include "tests/support/Golden.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>

namespace ld::test {

QString sourceRoot() {
  return qEnvironmentVariable("LD_SOURCE_DIR", QStringLiteral(LD_SOURCE_DIR));
}

QString readUtf8(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

QString compareWithGolden(const QString& goldenPath, const QString& actual) {
  const QString path = QDir(sourceRoot()).filePath(goldenPath);
  if (qEnvironmentVariable("LD_UPDATE_GOLDEN") == u"1") {
    // QSaveFile replaces the golden file only on commit, so an interrupted update leaves the old
    // one whole.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
      file.write(actual.toUtf8());
      file.commit();
    }
    return {};
  }
  // Checked before reading, because readUtf8 gives an empty string for a missing file, which would
  // equal an empty output.
  if (!QFile::exists(path)) return QStringLiteral("golden file %1 is missing").arg(path);
  const QString expected = readUtf8(path);
  if (expected == actual) return {};
  const QStringList want = expected.split(u'\n');
  const QStringList got = actual.split(u'\n');
  QString diff = QStringLiteral("golden file %1 differs:\n").arg(path);
  for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
    // Past the end value() gives an empty string, so texts that differ just by a final line break
    // yield the heading alone, still a difference.
    if (want.value(i) == got.value(i)) continue;
    diff += QStringLiteral("line %1\n  expected: [%2]\n  actual:   [%3]\n")
                .arg(i + 1)
                .arg(want.value(i), got.value(i));
  }
  return diff;
}

QString compareBytesWithGolden(const QString& goldenPath, const QByteArray& actual) {
  const QString path = QDir(sourceRoot()).filePath(goldenPath);
  if (qEnvironmentVariable("LD_UPDATE_GOLDEN") == u"1") {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
      file.write(actual);
      file.commit();
    }
    return {};
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("golden file %1 is missing").arg(path);
  const QByteArray expected = file.readAll();
  if (expected == actual) return {};
  const QList<QByteArray> want = expected.split('\n');
  const QList<QByteArray> got = actual.split('\n');
  QString diff = QStringLiteral("golden file %1 differs:\n").arg(path);
  for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
    if (want.value(i) == got.value(i)) continue;
    // Both lines go through one arg call, so a %2 inside them is not taken for a placeholder.
    diff += QStringLiteral("line %1\n  expected: [%2]\n  actual:   [%3]\n")
                .arg(i + 1)
                .arg(QString::fromLatin1(want.value(i)), QString::fromLatin1(got.value(i)));
  }
  return diff;
}

} // namespace ld::test
