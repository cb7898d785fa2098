/*
 * Supplies copies of a full client database. The first TestDatabase in a process has the template
 * built or found on disk, and later ones only copy it.
 */
#include "tests/support/TestDatabase.h"

#include "updater/DatabaseCreator.h"

#include <QCryptographicHash>

namespace ld::test {

namespace {

const QString& ensureTemplate() {
  static const QString path =
      sharedDatabase(templateCachePath(QStringLiteral("template"), updater::schemaFiles()),
                     [](const db::ConnectOptions& o) { updater::DatabaseCreator::create(o)->close(); });
  return path;
}

} // namespace

QString templateCachePath(const QString& prefix, const std::vector<updater::SchemaFile>& files) {
  // The order of the files counts as well as their content. The name keeps 16 hex digits, 64 bits,
  // of the hash.
  QCryptographicHash hash(QCryptographicHash::Sha1);
  hash.addData(updater::programVersion().toUtf8());
  for (const auto& f : files) {
    hash.addData(f.folder.toUtf8());
    hash.addData(f.name.toUtf8());
    hash.addData(f.text.toUtf8());
  }
  return test::scratchFolder() + QLatin1Char('/') + prefix + QLatin1Char('-') +
         QString::fromLatin1(hash.result().toHex().left(16)) + QStringLiteral(".fdb");
}

QString TestDatabase::scratchFolder() {
  // The qualifier is needed: a plain scratchFolder() would name this member and call itself
  // without end.
  return test::scratchFolder();
}

QString TestDatabase::scratchPath(const QString& suffix) {
  return test::scratchPath(suffix);
}

TestDatabase::TestDatabase() : ScratchDatabase(ensureTemplate()) {}

} // namespace ld::test
