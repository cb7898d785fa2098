#include "tests/support/SiblingDatabase.h"

#include "platform/db/ScriptRunner.h"
#include "tests/support/Golden.h"
#include "tests/support/ScratchDatabase.h"
#include "updater/DatabaseCreator.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLockFile>

#include <stdexcept>

namespace ld::test {

namespace {

QString folderName(Sibling kind) {
  return kind == Sibling::Fiscal ? QStringLiteral("fiscal") : QStringLiteral("payroll");
}

QString templatePath(Sibling kind, const std::vector<updater::SchemaFile>& files) {
  QCryptographicHash hash(QCryptographicHash::Sha1);
  for (const auto& f : files) {
    hash.addData(f.name.toUtf8());
    hash.addData(f.text.toUtf8());
  }
  return scratchFolder() + QStringLiteral("/sibling-") + folderName(kind) + QLatin1Char('-') +
         QString::fromLatin1(hash.result().toHex().left(16)) + QStringLiteral(".fdb");
}

QString buildTemplate(Sibling kind) {
  const auto files = updater::schemaFilesIn(siblingSqlFolder(kind));
  const QString p = templatePath(kind, files);
  QLockFile lock(p + QStringLiteral(".lock"));
  lock.setStaleLockTime(0);
  if (!lock.lock()) throw std::runtime_error("cannot lock the stand-in template database");
  if (!QFile::exists(p)) {
    const QString building = p + QStringLiteral(".building");
    QFile::remove(building);
    db::ConnectOptions o;
    o.serverName = building;
    auto c = db::Connection::create(o);
    try {
      updater::runSchemaFiles(*c, files);
    } catch (...) {
      c->dropDatabase();
      throw;
    }
    c->close();
    if (!QFile::rename(building, p)) throw std::runtime_error("cannot place the stand-in template database");
  }
  return p;
}

const QString& ensureTemplate(Sibling kind) {
  // Once per process and kind.
  if (kind == Sibling::Fiscal) {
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

SiblingDatabase::SiblingDatabase(Sibling kind) : m_kind(kind) {
  const QString& source = ensureTemplate(kind);
  m_path = scratchPath(QStringLiteral(".fdb"));
  if (!QFile::copy(source, m_path)) throw std::runtime_error("cannot copy the stand-in template database");
  QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                    QFileDevice::WriteOther);
}

SiblingDatabase::~SiblingDatabase() {
  QFile::remove(m_path);
}

db::ConnectOptions SiblingDatabase::options() const {
  db::ConnectOptions o;
  o.serverName = m_path;
  return o;
}

std::unique_ptr<db::Connection> SiblingDatabase::connect() const {
  return db::Connection::open(options());
}

void SiblingDatabase::runScript(const QString& script) const {
  auto c = connect();
  db::ScriptRunner(*c).run(script, QStringLiteral("test rows"));
  c->close();
}

} // namespace ld::test
