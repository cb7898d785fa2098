/*
 * Surrounds an updater test with what it needs: a temporary installation folder with settings and
 * aliases, a view that records and answers, and short database queries. An Installation writes
 * default settings on construction, which a test may then replace, and options points the engine
 * at its folders. The query helpers each run in a transaction of their own and commit it.
 */
#include "tests/updater/UpdaterFixture.h"

#include "platform/Aliases.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "updater/UpdateSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace ld::test {

Installation::Installation() {
  // The folders come first because opening a file for writing does not create its parent folder.
  QDir(root()).mkpath(QStringLiteral("KeldaRovevozo"));
  QDir(root()).mkpath(QStringLiteral("bin"));
  writeSettings({QStringLiteral("[Davazedu]"), QStringLiteral("MultiAliasWeb=0")});
}

QString Installation::settingsFile() const {
  return updater::UpdateSettings::settingsFileName(root(), QStringLiteral("Davazedu"));
}

QString Installation::binFolder() const {
  return QDir(root()).filePath(QStringLiteral("bin"));
}

void Installation::writeSettings(const QStringList& lines) const {
  QFile f(settingsFile());
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw std::runtime_error("cannot write the settings");
  // CR LF goes between the lines and after the last one. Characters outside Latin-1 do not survive
  // the conversion.
  f.write(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
}

void Installation::setAlias(const QString& alias, const QString& serverName) const {
  Aliases aliases(updater::UpdateSettings::aliasFileName(root()));
  aliases.setAlias(alias, serverName, QStringLiteral("SYSDBA"));
}

updater::UpdateOptions Installation::options() const {
  updater::UpdateOptions o;
  o.installRoot = root();
  o.errorFileFolder = binFolder();
  return o;
}

updater::FailureAnswer FakeView::askAfterFailure(const QString& text) {
  questions << text;
  if (answers.empty()) {
    ADD_FAILURE() << "unexpected question: " << text.toStdString();
    // Records the failure but returns No instead of throwing, so the engine gets an answer and
    // control goes back to it.
    return updater::FailureAnswer::No;
  }
  const updater::FailureAnswer a = answers.front();
  answers.pop_front();
  return a;
}

namespace {

// Returns the first column of the first row, or a default Value when the query gives no row. The
// statement is closed before its transaction is committed.
db::Value singleValue(db::Connection& c, const QString& sql) {
  db::TransactionGuard tx(c);
  db::Statement q(c, *tx, sql);
  q.open(*tx);
  db::Value v = q.fetch() ? q.value(0) : db::Value();
  q.close();
  tx.commit();
  return v;
}

} // namespace

QString storedVersion(db::Connection& c) {
  return singleValue(c, QStringLiteral("select VERSAO from VTNVersionDB")).toString();
}

QDate storedDate(db::Connection& c) {
  return singleValue(c, QStringLiteral("select DATA_UPDATE from VTNVersionDB")).toDate();
}

int versionRows(db::Connection& c) {
  return countRows(c, QStringLiteral("VTNVersionDB"));
}

int countRows(db::Connection& c, const QString& table) {
  // Test tables only: the name comes from the test itself.
  return static_cast<int>(singleValue(c, QStringLiteral("select count(*) from ") + table).toInt());
}

// Committed at once, so that transactions started later, on other connections too, see the change.
void exec(db::Connection& c, const QString& sql) {
  db::TransactionGuard tx(c);
  c.executeImmediate(*tx, sql);
  tx.commit();
}

} // namespace ld::test
