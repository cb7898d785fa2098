#pragma once

// A fresh client database behind a session and a data module of the test's own
// (none installed process-wide: the data layer is handed them), with
// small register tables of the tests' own: cost centres (unique description
// per company), bank accounts (unique bank and agency per company), banks,
// and entries that refer to cost centres.

#include "framework/data/SqlBuilderQuery.h"
#include "framework/data/SysTable.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ld::test {

class RegisterFixture : public ::testing::Test {
protected:
  void SetUp() override {
    control.setWriteBackOnDestroy(false);
    control.Empresa = 12;
    control.Estabelecimento = 1;
    control.UserId = 7;
    modules.setMainConnection(database.connect());
    ddl({
        "create table TST_CENTRO_CUSTO (ID_EMPRESA integer not null, ID_CUSTO integer not null, "
        "CU_DESCRICAO varchar(60), ID_USUARIO integer, DT_UPDATE timestamp, "
        "constraint PK_TST_CENTRO_CUSTO primary key (ID_EMPRESA, ID_CUSTO), "
        "constraint UQ_TST_CENTRO_CUSTO unique (ID_EMPRESA, CU_DESCRICAO))",
        "create table TST_CONTA_BANCO (ID_EMPRESA integer not null, ID_CONTA integer not null, "
        "CB_BANCO integer, CB_AGENCIA varchar(10), CB_NOME varchar(40), "
        "constraint PK_TST_CONTA_BANCO primary key (ID_EMPRESA, ID_CONTA), "
        "constraint UQ_TST_CONTA_BANCO unique (ID_EMPRESA, CB_BANCO, CB_AGENCIA))",
        "create table TST_BANCO (CB_BANCO integer not null primary key, BA_NOME varchar(40))",
        "create table TST_LANCTO (ID_EMPRESA integer not null, ID_LANCTO integer not null, ID_CUSTO integer)",
    });
  }

  // Each statement in a transaction of its own, committed.
  void ddl(std::initializer_list<const char*> statements) {
    for (const char* s : statements) {
      db::TransactionGuard tx(connection());
      connection().executeImmediate(*tx, QString::fromUtf8(s));
      tx.commit();
    }
  }

  void exec(const QString& sql, const QList<std::pair<QString, db::Value>>& params = {}) {
    db::TransactionGuard tx(connection());
    db::Statement s(connection(), *tx, sql);
    for (const auto& [name, value] : params)
      s.setParam(name, value);
    s.execute(*tx);
    tx.commit();
  }

  void addCostCentre(int empresa, int id, const QString& description) {
    exec(QStringLiteral(
             "insert into TST_CENTRO_CUSTO (ID_EMPRESA, ID_CUSTO, CU_DESCRICAO) values (:E, :I, :D)"),
         {{"E", empresa}, {"I", id}, {"D", description}});
  }

  qint64 count(const QString& sql) {
    db::TransactionGuard tx(connection());
    db::Statement s(connection(), *tx, sql);
    s.execute(*tx);
    return s.value(0).toInt();
  }

  db::Connection& connection() { return modules.VantorServer(); }

  // The cost-centre screen's record: key "Código", unique "Descrição".
  void defineCostCentre(fw::TSysTable& t) {
    t.TableName = QStringLiteral("TST_CENTRO_CUSTO");
    t.MultiEmpresa = true;
    t.Query = &query;
    t.MenuItem = &rights;
    t.fields().add("ID_EMPRESA", fw::TFieldType::Integer);
    t.fields().add("ID_CUSTO", fw::TFieldType::Integer).setDisplayLabel("Código");
    t.fields().add("CU_DESCRICAO", fw::TFieldType::String, 60).setDisplayLabel("Descrição");
    t.fields().add("ID_USUARIO", fw::TFieldType::Integer);
    t.fields().add("DT_UPDATE", fw::TFieldType::DateTime);
    t.Commands.add("ID_CUSTO", {fw::voKey, fw::voMultiEmpresa}, "TST_CENTRO_CUSTO");
    t.Commands.add("CU_DESCRICAO", {fw::voNotEmpty, fw::voCheckDuplic, fw::voMultiEmpresa},
                   "TST_CENTRO_CUSTO");
  }

  // Puts a stored row into the buffer the way the screens load it.
  static void load(fw::TSysTable& t, const QList<std::pair<QString, db::Value>>& values) {
    t.LoadingRecords = true;
    t.append();
    for (const auto& [name, value] : values)
      t.fieldByName(name).setValue(value);
    t.post();
    t.LoadingRecords = false;
  }

  static QStringList messages(const fw::TSysTable& t) {
    QStringList out;
    for (const auto& e : t.PendingErrors)
      out << e.Message;
    return out;
  }

  TestDatabase database;
  fw::TsysControl control;
  fw::TsysDataModules modules{control};
  fw::FixedRights rights{{fw::taBrowse, fw::taInsert, fw::taEdit, fw::taDelete}};
  fw::SqlQuery query{modules};
};

} // namespace ld::test
