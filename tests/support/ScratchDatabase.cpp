/*
 * Gives each test a database file under a random name in one common temporary folder, either
 * created empty or copied from a template, and deletes it with the object. Templates come from
 * sharedDatabase, which lets the first process build and makes the others wait and reuse the
 * result.
 */
#include "tests/support/ScratchDatabase.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QUuid>

#include <stdexcept>

namespace ld::test {

namespace {

// Open to the Firebird server's user, which may be another one.
void shareWithServer(const QString& path) {
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                  QFileDevice::WriteOther);
}

} // namespace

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

QString sharedDatabase(const QString& path, const std::function<void(const db::ConnectOptions&)>& build) {
  QLockFile lock(path + QStringLiteral(".lock"));
  // Zero turns off expiry by age. With the default of 30 seconds, a waiting process could take
  // over the lock while a slow build is still running.
  lock.setStaleLockTime(0);
  if (!lock.lock()) throw std::runtime_error("cannot lock the template database " + path.toStdString());
  // Tested under the lock: a process that waited here finds the finished file and skips the build.
  // If build throws, `path` stays absent and the next caller tries again.
  if (!QFile::exists(path)) {
    const QString building = path + QStringLiteral(".building");
    // Clears what a process that died in the middle of a build may have left under this name.
    QFile::remove(building);
    db::ConnectOptions o;
    o.serverName = building;
    build(o);
    if (!QFile::rename(building, path))
      throw std::runtime_error("cannot place the template database " + path.toStdString());
  }
  return path;
}

ScratchDatabase::ScratchDatabase() : m_path(scratchPath(QStringLiteral(".fdb"))) {
  db::Connection::create(options())->close();
  shareWithServer(m_path);
}

ScratchDatabase::ScratchDatabase(const QString& templatePath) : m_path(scratchPath(QStringLiteral(".fdb"))) {
  if (!QFile::copy(templatePath, m_path))
    throw std::runtime_error("cannot copy the template database " + templatePath.toStdString());
  shareWithServer(m_path);
}

// Connections handed out by connect are not tracked here, so a test should declare them after this
// object; they are then destroyed before the file is removed.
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
