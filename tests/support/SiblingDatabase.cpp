/*
 * Builds one template database per kind from the SQL files in the source tree and hands each test
 * a copy of it. The constructor asks ensureTemplate for the path, which builds at most once per
 * process and leaves sharing between processes to sharedDatabase; the base class then copies the
 * file.
 */
#include "tests/support/SiblingDatabase.h"

#include "platform/db/ScriptRunner.h"
#include "tests/support/Golden.h"
#include "tests/support/TestDatabase.h"
#include "updater/DatabaseCreator.h"

namespace ld::test {

namespace {

QString folderName(Sibling kind) {
  return kind == Sibling::Fiscal ? QStringLiteral("fiscal") : QStringLiteral("payroll");
}

QString buildTemplate(Sibling kind) {
  // One list serves both the cache name and the build, so the name matches the SQL that was run.
  const auto files = updater::schemaFilesIn(siblingSqlFolder(kind));
  return sharedDatabase(templateCachePath(QStringLiteral("sibling-") + folderName(kind), files),
                        [&](const db::ConnectOptions& o) {
                          auto c = db::Connection::create(o);
                          try {
                            updater::runSchemaFiles(*c, files);
                          } catch (...) {
                            // The build's error is the one to see, not a failed clean-up.
                            try {
                              c->dropDatabase();
                            } catch (...) {
                            }
                            // The inner handler has ended by now, so this rethrows the schema
                            // error and not one from dropDatabase.
                            throw;
                          }
                          c->close();
                        });
}

const QString& ensureTemplate(Sibling kind) {
  // Once per process and kind.
  if (kind == Sibling::Fiscal) {
    // If the build throws, the static stays uninitialised and the next call tries again.
    static const QString fiscal = buildTemplate(Sibling::Fiscal);
    return fiscal;
  }
  static const QString payroll = buildTemplate(Sibling::Payroll);
  return payroll;
}

} // namespace

QString siblingSqlFolder(Sibling kind) {
  return sourceRoot() + QStringLiteral("/tests/support/sibling/") + folderName(kind);
}

// The base is initialised before m_kind, so the template is chosen from the parameter.
SiblingDatabase::SiblingDatabase(Sibling kind) : ScratchDatabase(ensureTemplate(kind)), m_kind(kind) {}

void SiblingDatabase::runScript(const QString& script) const {
  auto c = connect();
  db::ScriptRunner(*c).run(script, QStringLiteral("test rows"));
  c->close();
}

} // namespace ld::test
