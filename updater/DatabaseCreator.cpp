/*
 * Builds a complete database from SQL files, either those compiled into the program or those of a
 * folder on disk. The files are loaded into memory as SchemaFile records, and their name prefixes
 * then decide the phase in which they run. create() makes the database and hands it to build(),
 * which runs the files and writes the version row last, so that row is not written unless the
 * scripts succeeded. The update engine calls build() directly for a database that has no tables.
 */
#include "updater/DatabaseCreator.h"

#include "platform/db/DbError.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QFile>

namespace ld::updater {

namespace {

// Reads the leading digits of a file name: "001_TABLES.sql" gives 1, "900_UF.sql" gives 900, and
// "SP_INSERT_ITEM.sql" gives -1, which marks it for the second phase.
int fileNumber(const QString& name) {
  int i = 0;
  while (i < name.size() && name[i].isDigit())
    ++i;
  return i == 0 ? -1 : name.left(i).toInt();
}

QString sourceName(const SchemaFile& f) {
  return f.folder + QLatin1Char('/') + f.name;
}

} // namespace

QString programVersion() {
  return QStringLiteral(LD_VERSION);
}

std::vector<SchemaFile> schemaFiles() {
  std::vector<SchemaFile> out;
  const QDir root(QStringLiteral(":/schema"));
  // Sorting by name is what yields the subsystem order, so a folder's numeric prefix decides when
  // its files run.
  for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    const QDir dir(root.filePath(folder));
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
      QFile f(dir.filePath(name));
      if (!f.open(QIODevice::ReadOnly))
        throw db::DbError(QStringLiteral("Script interno ilegível [%1/%2].").arg(folder, name), QString());
      out.push_back({folder, name, QString::fromUtf8(f.readAll())});
    }
  }
  return out;
}

std::unique_ptr<db::Connection> DatabaseCreator::create(const db::ConnectOptions& options, QDate today) {
  auto connection = db::Connection::create(options);
  try {
    build(*connection, today);
  } catch (...) {
    // A half-built database is of no use to anyone: remove it.
    try {
      // A failure to drop is swallowed so that the rethrow below still reports the error that
      // broke the build.
      connection->dropDatabase();
    } catch (...) {
    }
    throw;
  }
  return connection;
}

std::vector<SchemaFile> schemaFilesIn(const QString& path) {
  std::vector<SchemaFile> out;
  const QDir dir(path);
  for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::ReadOnly))
      throw db::DbError(QStringLiteral("Script ilegível [%1].").arg(dir.filePath(name)), QString());
    out.push_back({dir.dirName(), name, QString::fromUtf8(f.readAll())});
  }
  if (out.empty()) throw db::DbError(QStringLiteral("Nenhum script em [%1].").arg(path), QString());
  return out;
}

void runSchemaFiles(db::Connection& connection, const std::vector<SchemaFile>& files) {
  db::ScriptRunner runner(connection);

  // Phase 1: structure.
  for (const auto& f : files) {
    const int n = fileNumber(f.name);
    if (n >= 0 && n < 500) runner.run(f.text, sourceName(f));
  }

  // Phase 2: objects that may depend on each other, in any order.
  std::vector<const SchemaFile*> pending;
  // The pointers refer into the caller's vector, which must stay unchanged while this runs.
  for (const auto& f : files)
    if (fileNumber(f.name) < 0) pending.push_back(&f);
  while (!pending.empty()) {
    std::vector<const SchemaFile*> failed;
    std::optional<db::DbError> firstError;
    for (const SchemaFile* f : pending) {
      try {
        runner.run(f->text, sourceName(*f));
      } catch (const db::DbError& e) {
        failed.push_back(f);
        if (!firstError) firstError = e;
      }
    }
    // A pass in which no file succeeded would repeat forever, so its first error is thrown.
    // Otherwise the list has shrunk: if A needs B and runs first, pass one leaves only A and pass
    // two finishes it. A retried file runs again from its beginning.
    if (failed.size() == pending.size()) throw *firstError;
    pending = std::move(failed);
  }

  // Phase 3: reference data.
  for (const auto& f : files)
    if (fileNumber(f.name) >= 500) runner.run(f.text, sourceName(f));
}

void DatabaseCreator::build(db::Connection& connection, QDate today) {
  runSchemaFiles(connection, schemaFiles());

  db::TransactionGuard tx(connection);
  db::Statement insert(
      connection, *tx,
      QStringLiteral("insert into VTNVersionDB (VERSAO, DATA_UPDATE) values (:VERSAO, :DATA_UPDATE)"));
  insert.setParam(QStringLiteral("VERSAO"), programVersion());
  insert.setParam(QStringLiteral("DATA_UPDATE"), today);
  insert.execute(*tx);
  tx.commit();
}

} // namespace ld::updater
