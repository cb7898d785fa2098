#include "tests/support/ScratchDatabase.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace ld::test {

QString scratchFolder() {
  const QString dir = QDir::tempPath() + QStringLiteral("/ld-tests");
  QDir().mkpath(dir);
  // The Firebird server of the multi-workstation tests runs as another user.
  QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                 QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther |
                                 QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
  return dir;
}

QString scratchPath(const QString& suffix) {
  return scratchFolder() + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces) + suffix;
}

ScratchDatabase::ScratchDatabase() : m_path(scratchPath(QStringLiteral(".fdb"))) {
  db::Connection::create(options())->close();
  QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                    QFileDevice::WriteOther);
}

ScratchDatabase::~ScratchDatabase() {
  QFile::remove(m_path);
}

db::ConnectOptions ScratchDatabase::options() const {
  db::ConnectOptions o;
  o.serverName = m_path;
  return o;
}

std::unique_ptr<db::Connection> ScratchDatabase::connect() const {
  return db::Connection::open(options());
}

} // namespace ld::test
