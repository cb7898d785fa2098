/*
 * Gives each test a database, a session, data modules and a rights object, and opens editors on
 * them. SetUp first fills the working keys of the session, then connects the modules, and only
 * then writes users, company and head office, because the write helpers go through that
 * connection. Each database helper runs in a transaction of its own: those that write commit it,
 * while scalar() does not. Editors opened by one test share the same session, presenter and
 * rights.
 */
#pragma once

// A fresh client database behind a session and a data module, for the
// master-data screens: a supervisor "chefe" (logged in), a plain user
// "ana", the working company 1 with its head office, a recording message
// presenter and a settings folder of the test's own.

#include "framework/base/Password.h"
#include "framework/record/RecordEditor.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"
#include "tests/support/EditorSteps.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace ld::test {

class MasterdataFixture : public ::testing::Test, public EditorSteps {
protected:
  using Params = QList<std::pair<QString, db::Value>>;

  // Cheap hashes: the tests check what is stored, not how slowly.
  static constexpr int kIterations = 1000;

  void SetUp() override {
    ASSERT_TRUE(settingsDir.isValid());
    // Set before anything else touches the session, so that its end does not write its state back.
    control.setWriteBackOnDestroy(false);
    control.setExecutableDir(settingsDir.path());
    control.Empresa = 1;
    control.Estabelecimento = 1;
    control.Ano = 2024;
    control.Mes = 5;
    // Has to come before the first addUser() or exec(), which both take their connection from the
    // modules.
    modules.setMainConnection(database.connect());
    // A fixed time within the working month 5 of 2024. It is later than the 2 May stamp that
    // addUser() writes, so the two can be told apart.
    modules.setClock([] { return QDateTime(QDate(2024, 5, 10), QTime(14, 30, 0)); });
    chefe = addUser(QStringLiteral("chefe"), QStringLiteral("CHEFE DO ESCRITÓRIO"), true);
    ana = addUser(QStringLiteral("ana"), QStringLiteral("ANA SOUZA"), false);
    exec(QStringLiteral("insert into EMPRESA (ID_EMPRESA, EM_NOMERAZAO, EM_FANTASIA, EM_EXERCICIO) "
                        "values (1, 'ESCRITÓRIO MODELO LTDA', 'MODELO', '2024-01-01')"));
    exec(QStringLiteral(
        "insert into FILIAL (ID_EMPRESA, ID_FILIAL, FL_NOME, FL_MATRIZ) values (1, 1, 'MATRIZ', 'S')"));
    // Last, because chefe has its id only after addUser() has returned.
    logIn(chefe, QStringLiteral("chefe"));
  }

  void logIn(int id, const QString& login, int group = 0) {
    // Only the session fields change: no password is checked and no user row is read. The id is
    // narrowed to 16 bits, so it must not exceed 65535.
    control.UserId = static_cast<uint16_t>(id);
    control.UserLogin = login;
    control.UserGroup = static_cast<int16_t>(group);
  }

  int addUser(const QString& login, const QString& name, bool supervisor, int group = 0,
              const QString& password = QString()) {
    db::TransactionGuard tx(modules.VantorServer());
    db::StoredProc sp(modules.VantorServer(), QStringLiteral("SP_INSERT_USUARIO"));
    sp.setParam(QStringLiteral("PUS_LOGIN"), login);
    sp.setParam(QStringLiteral("PUS_NOME"), name);
    sp.setParam(QStringLiteral("PUS_SUPER"), supervisor ? QStringLiteral("S") : QStringLiteral("N"));
    sp.setParam(QStringLiteral("PUS_LOCKED"), QStringLiteral("N"));
    sp.setParam(QStringLiteral("PUS_LOCKUSER"), QStringLiteral("N"));
    // Group 0 and an empty password leave their parameters unset, rather than sending a zero or
    // the hash of an empty text.
    if (group > 0) sp.setParam(QStringLiteral("PUS_GRUPO"), group);
    if (!password.isEmpty())
      sp.setParam(QStringLiteral("PUS_SENHA"), fw::HashPassword(password, kIterations));
    sp.setParam(QStringLiteral("PDT_UPDATE"), QDateTime(QDate(2024, 5, 2), QTime(9, 30, 0)));
    sp.execute(*tx);
    // The new id is an output of the procedure and is read while the transaction is still open.
    const int id = static_cast<int>(sp.value(QStringLiteral("RID_USUARIO")).toInt());
    tx.commit();
    return id;
  }

  // One statement, one transaction: if execute() throws, the commit is not reached.
  void exec(const QString& sql, const Params& params = {}) {
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement s(modules.VantorServer(), *tx, sql);
    for (const auto& [name, value] : params)
      s.setParam(name, value);
    s.execute(*tx);
    tx.commit();
  }

  // Returns the first column of the result. Meant for queries, since nothing is committed here.
  db::Value scalar(const QString& sql, const Params& params = {}) {
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement s(modules.VantorServer(), *tx, sql);
    for (const auto& [name, value] : params)
      s.setParam(name, value);
    s.execute(*tx);
    return s.value(0);
  }

  qint64 count(const QString& sql, const Params& params = {}) { return scalar(sql, params).toInt(); }

  // Opens an editor with every right (or the ones given).
  template <class Editor>
  std::unique_ptr<Editor> open(fw::TSecurityOptions options = {fw::taBrowse, fw::taInsert, fw::taEdit,
                                                               fw::taDelete}) {
    // The rights object belongs to the fixture and the editor gets its address, so a second open()
    // with other options also changes what an earlier editor sees.
    rights.setOptions(options);
    auto e = std::make_unique<Editor>(modules, control, presenter);
    e->setMenuItem(&rights);
    // Pauses the editor asks for return at once, which keeps the tests fast.
    e->setSleeper([](int) {});
    e->open();
    return e;
  }

  // The order of these members matters: they are destroyed in reverse, so the modules go before
  // the session they refer to, and the database and the settings folder outlive both.
  QTemporaryDir settingsDir;
  TestDatabase database;
  fw::TsysControl control;
  fw::ScopedSysControl scopedControl{control};
  fw::TsysDataModules modules{control};
  fw::ScopedSysDataModules scopedModules{modules};
  RecordingPresenter presenter;
  fw::FixedRights rights;
  int chefe = 0;
  int ana = 0;
};

} // namespace ld::test
