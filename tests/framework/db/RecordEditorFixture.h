#pragma once

// A record-maintenance screen over tables of the tests' own, on a fresh
// database: orders (TST_PEDIDO, key ID_PEDIDO, audit columns) with their
// items (TST_PEDIDO_ITEM, key ID_PEDIDO + IT_NUM, amounts that may not be
// negative), and TST_ITEM, items without a key. The editor can be told to
// fail a commit; its waits between attempts are only counted.

#include "framework/record/RecordEditor.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/EditorSteps.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace ld::test {

class TestEditor : public fw::RecordEditor {
public:
  using RecordEditor::RecordEditor;
  // Runs before each commit of the save or delete; an exception from it
  // fails that commit (the transaction stays open, as after a real failure).
  std::function<void()> beforeCommit;
  void CommitTransaction() override {
    if (beforeCommit && saveTransaction().isActive()) beforeCommit();
    RecordEditor::CommitTransaction();
  }
};

class RecordEditorFixture : public ::testing::Test, public EditorSteps {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    control.setWriteBackOnDestroy(false);
    control.setExecutableDir(dir.path());
    control.UserId = 7;
    modules.setMainConnection(database.connect());
    modules.setClock([] { return QDateTime(QDate(2024, 5, 10), QTime(14, 30, 0)); });
    // The item of order 0 is on every TST_ITEM list: the query's columns
    // take their types from the rows read.
    for (const char* ddl :
         {"create table TST_PEDIDO (ID_PEDIDO integer not null primary key, "
          "PE_NOME varchar(20), ID_USUARIO integer, DT_UPDATE timestamp)",
          "create table TST_ITEM (ID_PEDIDO integer, IT_VALOR numeric(15,3) not null check (IT_VALOR >= 0), "
          "ID_USUARIO integer, DT_UPDATE timestamp)",
          "insert into TST_ITEM (ID_PEDIDO, IT_VALOR, ID_USUARIO, DT_UPDATE) "
          "values (0, 1.5, 0, '2024-01-01 10:00:00')",
          "create table TST_PEDIDO_ITEM (ID_PEDIDO integer not null, IT_NUM integer not null, "
          "IT_DESCRICAO varchar(30), IT_VALOR numeric(15,3) not null check (IT_VALOR >= 0), "
          "ID_USUARIO integer, DT_UPDATE timestamp, primary key (ID_PEDIDO, IT_NUM))"}) {
      db::TransactionGuard tx(modules.VantorServer());
      modules.VantorServer().executeImmediate(*tx, QString::fromUtf8(ddl));
      tx.commit();
    }
    editor = std::make_unique<TestEditor>(modules, control, presenter);
    editor->defTable.TableName = QStringLiteral("TST_PEDIDO");
    editor->defTable.fields().add("ID_PEDIDO", fw::TFieldType::Integer);
    editor->defTable.fields().add("PE_NOME", fw::TFieldType::String, 20);
    editor->defTable.fields().add("ID_USUARIO", fw::TFieldType::Integer);
    editor->defTable.fields().add("DT_UPDATE", fw::TFieldType::DateTime);
    editor->defTable.Commands.add("ID_PEDIDO", {fw::voKey});
    editor->setMenuItem(&rights);
    editor->setSleeper([this](int ms) { sleeps << ms; });
  }

  void exec(const QString& sql) {
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement s(modules.VantorServer(), *tx, sql);
    s.execute(*tx);
    tx.commit();
  }

  db::Value scalar(const QString& sql) {
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement s(modules.VantorServer(), *tx, sql);
    s.execute(*tx);
    return s.value(0);
  }
  qint64 count(const QString& sql) { return scalar(sql).toInt(); }

  // The rows of a query, one text per row, fields joined by "|".
  QStringList rows(const QString& sql) {
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement s(modules.VantorServer(), *tx, sql);
    s.open(*tx);
    QStringList out;
    while (s.fetch()) {
      QStringList fields;
      for (int i = 0; i < s.columnCount(); ++i)
        fields << s.value(i).toString();
      out << fields.join(QLatin1Char('|'));
    }
    return out;
  }

  QTemporaryDir dir;
  TestDatabase database;
  fw::TsysControl control;
  fw::ScopedSysControl scopedControl{control};
  fw::TsysDataModules modules{control};
  fw::ScopedSysDataModules scopedModules{modules};
  RecordingPresenter presenter;
  fw::FixedRights rights{{fw::taBrowse, fw::taInsert, fw::taEdit, fw::taDelete}};
  std::unique_ptr<TestEditor> editor;
  QList<int> sleeps;
};

} // namespace ld::test
