#include "tests/support/TestDatabase.h"

#include "tests/support/ScratchDatabase.h"
#include "updater/DatabaseCreator.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLockFile>

#include <stdexcept>

namespace ld::test {

namespace {

QString templatePath() {
  QCryptographicHash hash(QCryptographicHash::Sha1);
  hash.addData(updater::programVersion().toUtf8());
  for (const auto& f : updater::schemaFiles()) {
    hash.addData(f.folder.toUtf8());
    hash.addData(f.name.toUtf8());
    hash.addData(f.text.toUtf8());
  }
  return TestDatabase::scratchFolder() + QStringLiteral("/template-") +
         QString::fromLatin1(hash.result().toHex().left(16)) + QStringLiteral(".fdb");
}

QString ensureTemplate() {
  static const QString path = [] {
    const QString p = templatePath();
    QLockFile lock(p + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.lock()) throw std::runtime_error("cannot lock the template database");
    if (!QFile::exists(p)) {
      const QString building = p + QStringLiteral(".building");
      QFile::remove(building);
      {
        db::ConnectOptions o;
        o.serverName = building;
        auto c = updater::DatabaseCreator::create(o);
        c->close();
      }
      if (!QFile::rename(building, p)) throw std::runtime_error("cannot place the template database");
    }
    return p;
  }();
  return path;
}

} // namespace

QString TestDatabase::scratchFolder() {
  return test::scratchFolder();
}

QString TestDatabase::scratchPath(const QString& suffix) {
  return test::scratchPath(suffix);
}

TestDatabase::TestDatabase() {
  const QString source = ensureTemplate();
  m_path = scratchPath(QStringLiteral(".fdb"));
  if (!QFile::copy(source, m_path)) throw std::runtime_error("cannot copy the template database");
  QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                    QFileDevice::WriteOther);
}

TestDatabase::~TestDatabase() {
  QFile::remove(m_path);
}

db::ConnectOptions TestDatabase::options() const {
  db::ConnectOptions o;
  o.serverName = m_path;
  return o;
}

std::unique_ptr<db::Connection> TestDatabase::connect() const {
  return db::Connection::open(options());
}

} // namespace ld::test
