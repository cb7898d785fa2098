#pragma once

// A scratch database reached through the real Firebird server, as several
// workstations reach it.

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <memory>

namespace ld::test::journal {

class JournalServerFixture : public ::testing::Test {
protected:
  void SetUp() override {
    FirebirdServer::ensureRunning();
    // Thousands of small commits: with the database's forced writes each
    // one waits for the disk, which these tests do not measure.
    QProcess gfix;
    gfix.start(QStringLiteral("gfix"), {QStringLiteral("-write"), QStringLiteral("async"), database.path()});
    gfix.waitForFinished(30000);
  }

  std::unique_ptr<db::Connection> connect() const {
    db::ConnectOptions o;
    o.serverName = FirebirdServer::serverName(database.path());
    o.password = FirebirdServer::sysdbaPassword();
    return db::Connection::open(o);
  }

  qint64 scalar(db::Connection& c, const QString& sql) {
    db::TransactionGuard tx(c);
    db::Statement s(c, *tx, sql);
    s.execute(*tx);
    return s.value(0).toInt();
  }

  TestDatabase database;
};

} // namespace ld::test::journal
