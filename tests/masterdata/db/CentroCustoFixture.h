/*
 * Each test gets its own database, session and editors, so codes and audit counts start from
 * nothing. SetUp connects the data module, adds two users and logs the first one in; makeEditor
 * then builds editors that share the rights, the presenter and the list of waits. Tests drive an
 * editor and check the outcome through scalar and its short forms, which read the tables directly
 * and not through the editor. Waiting is replaced by a callback, so a test can count retries or
 * act in the middle of one.
 */
#pragma once

// A fresh client database behind a session (company 12, user "ANA") and a
// data module, a recording message presenter, a settings folder of the
// test's own, and helpers that write cost centres the way another
// workstation would.

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "masterdata/CentroCusto.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"
#include "tests/support/EditorSteps.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

namespace ld::test {

class CentroCustoFixture : public ::testing::Test, public EditorSteps {
protected:
  // The order matters: addUser needs the main connection, and the session's user id needs the id
  // that addUser returns.
  void SetUp() override {
    ASSERT_TRUE(settingsDir.isValid());
    control.setWriteBackOnDestroy(false);
    control.setExecutableDir(settingsDir.path());
    control.Empresa = 12;
    control.Estabelecimento = 1;
    control.Ano = 2024;
    control.Mes = 5;
    modules.setMainConnection(database.connect());
    ana = addUser(QStringLiteral("ana"), QStringLiteral("ANA SOUZA"));
    maria = addUser(QStringLiteral("maria"), QStringLiteral("MARIA LIMA"));
    control.UserId = static_cast<uint16_t>(ana);
  }

  // A new editor with every right (or the ones given), opened.
  std::unique_ptr<masterdata::CentroCustoEditor>
  makeEditor(fw::TSecurityOptions options = {fw::taBrowse, fw::taInsert, fw::taEdit, fw::taDelete}) {
    // One rights object serves all editors of a test, so a later call changes the options that
    // earlier editors point to.
    rights.setOptions(options);
    auto e = std::make_unique<masterdata::CentroCustoEditor>(modules, control, presenter);
    e->setMenuItem(&rights);
    // Records the wait and returns at once. The length is added before onSleep runs, so the hook
    // gets 1 on the first wait.
    e->setSleeper([this](int ms) {
      sleeps << ms;
      if (onSleep) onSleep(static_cast<int>(sleeps.size()));
    });
    e->open();
    return e;
  }

  // The procedure chooses the id and returns it in RID_USUARIO, which is read before the commit.
  int addUser(const QString& login, const QString& name) {
    db::TransactionGuard tx(modules.VantorServer());
    db::StoredProc sp(modules.VantorServer(), QStringLiteral("SP_INSERT_USUARIO"));
    sp.setParam(QStringLiteral("PUS_LOGIN"), login);
    sp.setParam(QStringLiteral("PUS_NOME"), name);
    sp.setParam(QStringLiteral("PUS_GRUPO"), 1);
    sp.execute(*tx);
    const int id = static_cast<int>(sp.value(QStringLiteral("RID_USUARIO")).toInt());
    tx.commit();
    return id;
  }

  // A cost centre written directly, committed.
  void addCostCentre(int empresa, int code, const QString& description, int zodad = 0,
                     const QString& notes = QString()) {
    // A payroll code of 0 becomes the centre's own code and empty notes become null, so a row with
    // payroll code 0 or null needs exec instead. The stamp is fixed at ana, 2 May 2024 09:30,
    // which tests compare with the displayed text.
    exec(QStringLiteral("insert into CENTRO_CUSTO (ID_EMPRESA, ID_CUSTO, CU_DESCRICAO, CU_OBSERVACAO, "
                        "ID_CUSTO_ZODAD, ID_USUARIO, DT_UPDATE) values (:E, :C, :D, :O, :Z, :U, :T)"),
         {{"E", empresa},
          {"C", code},
          {"D", description},
          {"O", notes.isEmpty() ? db::Value() : db::Value(notes)},
          {"Z", zodad == 0 ? code : zodad},
          {"U", ana},
          {"T", QDateTime(QDate(2024, 5, 2), QTime(9, 30, 0))}});
  }

  // Commits before returning, so the change is visible to other connections and no lock stays
  // behind to disturb a later save.
  void exec(const QString& sql, const QList<std::pair<QString, db::Value>>& params = {}) {
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement s(modules.VantorServer(), *tx, sql);
    for (const auto& [name, value] : params)
      s.setParam(name, value);
    s.execute(*tx);
    tx.commit();
  }

  // Gives the first column of the result. It only reads, so it ends without a commit.
  db::Value scalar(const QString& sql, const QList<std::pair<QString, db::Value>>& params = {}) {
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement s(modules.VantorServer(), *tx, sql);
    for (const auto& [name, value] : params)
      s.setParam(name, value);
    s.execute(*tx);
    return s.value(0);
  }

  // Counts the audit rows of all tables, not just those of cost centres.
  qint64 auditRows() { return scalar(QStringLiteral("select count(*) from LOG_RECORD")).toInt(); }
  QString description(int empresa, int code) {
    return scalar(QStringLiteral(
                      "select CU_DESCRICAO from CENTRO_CUSTO where ID_EMPRESA = :E and ID_CUSTO = :C"),
                  {{"E", empresa}, {"C", code}})
        .toString();
  }
  qint64 costCentres(int empresa) {
    return scalar(QStringLiteral("select count(*) from CENTRO_CUSTO where ID_EMPRESA = :E"), {{"E", empresa}})
        .toInt();
  }

  // Brings a stored cost centre into the editor as the search view does.
  static void load(fw::RecordEditor& e, int code) { EditorSteps::load(e, QStringLiteral("ID_CUSTO"), code); }

  // Members are destroyed from last to first, so the data module goes before the session it refers
  // to. Editors are locals of the tests and go before all of these.
  QTemporaryDir settingsDir;
  TestDatabase database;
  fw::TsysControl control;
  fw::ScopedSysControl scopedControl{control};
  fw::TsysDataModules modules{control};
  fw::ScopedSysDataModules scopedModules{modules};
  RecordingPresenter presenter;
  fw::FixedRights rights;
  // Adds up over all editors of a test; a test that checks several saves has to clear it in
  // between.
  QList<int> sleeps;
  std::function<void(int)> onSleep;
  int ana = 0;
  int maria = 0;
};

} // namespace ld::test
