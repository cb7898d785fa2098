#pragma once

// A fresh client database behind a session and a data module, with a
// recording message presenter, and helpers that write users and rights the
// way the users form stores them.

#include "framework/base/Password.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace ld::test {

class SessionFixture : public ::testing::Test {
protected:
  void SetUp() override { modules.setMainConnection(database.connect()); }

  // Inserts a user (a group when `group` is 0) through SP_INSERT_USUARIO,
  // committed; returns its id. `stored` replaces the hash of `password`
  // (an old scrambled password, say).
  int addUser(const QString& login, const QString& password, int group,
              const QString& lockUser = QStringLiteral("N"), int lockCount = 0,
              const QString& locked = QStringLiteral("N"),
              const std::optional<QString>& stored = std::nullopt) {
    db::TransactionGuard tx(modules.VantorServer());
    db::StoredProc sp(modules.VantorServer(), QStringLiteral("SP_INSERT_USUARIO"));
    sp.setParam(QStringLiteral("PUS_LOGIN"), login);
    sp.setParam(QStringLiteral("PUS_NOME"), login.toUpper());
    // Few iterations keep the tests fast; the check reads the count from
    // the stored value.
    sp.setParam(QStringLiteral("PUS_SENHA"), stored ? *stored : fw::HashPassword(password, 1000));
    sp.setParam(QStringLiteral("PUS_LOCKUSER"), lockUser);
    sp.setParam(QStringLiteral("PUS_LOCKCOUNT"), lockCount);
    sp.setParam(QStringLiteral("PUS_LOCKED"), locked);
    sp.setParam(QStringLiteral("PUS_SUPER"), QStringLiteral("N"));
    if (group > 0) sp.setParam(QStringLiteral("PUS_GRUPO"), group);
    sp.execute(*tx);
    const int id = static_cast<int>(sp.value(QStringLiteral("RID_USUARIO")).toInt());
    tx.commit();
    return id;
  }

  int addGroup(const QString& login) { return addUser(login, QString(), 0); }

  // Runs one statement with parameters, committed.
  void exec(const QString& sql, const QList<std::pair<QString, db::Value>>& params = {}) {
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement s(modules.VantorServer(), *tx, sql);
    for (const auto& [name, value] : params)
      s.setParam(name, value);
    s.execute(*tx);
    tx.commit();
  }

  // One column of one USUARIO row, read in a transaction of its own.
  db::Value userColumn(int userId, const QString& column) {
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement s(modules.VantorServer(), *tx,
                    QStringLiteral("select * from USUARIO where ID_USUARIO = :ID"));
    s.setParam(QStringLiteral("ID"), userId);
    s.open(*tx);
    if (!s.fetch()) return db::Value();
    return s.value(column);
  }

  void callProc(const QString& name, const QList<std::pair<QString, db::Value>>& params) {
    db::TransactionGuard tx(modules.VantorServer());
    db::StoredProc sp(modules.VantorServer(), name);
    for (const auto& [p, value] : params)
      sp.setParam(p, value);
    sp.execute(*tx);
    tx.commit();
  }

  TestDatabase database;
  fw::TsysControl control;
  fw::TsysDataModules modules{control};
  RecordingPresenter presenter;
};

} // namespace ld::test
