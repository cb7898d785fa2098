/*
 * Checks how the data module writes audit rows to LOG_RECORD, how it composes their text, and how
 * help texts are stored and read back. The fixture gives a test a database of its own, a fixed
 * clock and a known user, company and branch. A test opens the module's transaction, writes, ends
 * it, and then reads the table through a separate short transaction. The text rules need no
 * database: they are tested by handing prepared field lists to the static BuildLogText.
 */
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace ld;
using namespace ld::fw;

namespace {

// Stands in for a data set: it hands back the list the test filled in, so a log text can be built
// without a query.
struct Fields : AuditSource {
  std::vector<AuditField> fields;
  std::vector<AuditField> auditFields() const override { return fields; }
};

class AuditLog : public ::testing::Test {
protected:
  void SetUp() override {
    control.setWriteBackOnDestroy(false);
    control.UserId = 3;
    control.Empresa = 12;
    control.Estabelecimento = 2;
    modules.setMainConnection(database.connect());
    // Freezes the machine time, so LG_DATA_MAQ can be compared with an exact value. LG_DATA_SRV
    // does not follow this clock; its test compares it with the real current date.
    modules.setClock([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)); });
  }
  // Reads with its own guard and without a commit, since nothing is changed. The tests call it
  // after the module's transaction has ended, so what it returns is what outlived that
  // transaction.
  std::vector<db::Row> logRows() {
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement q(modules.VantorServer(), *tx,
                    QStringLiteral("select * from LOG_RECORD order by LG_DATA_MAQ"));
    q.open(*tx);
    return q.fetchAll();
  }
  test::TestDatabase database;
  TsysControl control;
  // Declared after the control it refers to and after the database, so it is destroyed before
  // both.
  TsysDataModules modules{control};
};

TEST_F(AuditLog, StartTransactionOnlyOnceAndOneCommitEndsIt) {
  EXPECT_TRUE(modules.StartTransaction());
  // A second start joins nothing and nests nothing: it reports false, and the single commit below
  // still closes the transaction.
  EXPECT_FALSE(modules.StartTransaction());
  modules.CommitTransaction();
  EXPECT_FALSE(modules.inTransaction());
  modules.CommitTransaction(); // nothing open: nothing happens
  modules.RollbackTransaction();
}

TEST_F(AuditLog, DeleteWithKeyAndNoDataSetStoresTheServerDate) {
  modules.StartTransaction();
  modules.LogDataSet(QStringLiteral("CENTRO_CUSTO"), opDelete, QStringLiteral("5"), nullptr);
  modules.CommitTransaction();
  const auto rows = logRows();
  ASSERT_EQ(rows.size(), 1u);
  const db::Row& r = rows[0];
  // With no data set the brackets stay empty, while the key still appears in braces.
  EXPECT_EQ(r.value(QStringLiteral("LG_HISTORICO")).toString(), QStringLiteral("Exclusão{5}: []"));
  EXPECT_EQ(r.value(QStringLiteral("LG_TABELA")).toString(), QStringLiteral("CENTRO_CUSTO"));
  EXPECT_EQ(r.value(QStringLiteral("ID_USUARIO")).toInt(), 3);
  EXPECT_EQ(r.value(QStringLiteral("ID_EMPRESA")).toInt(), 12);
  EXPECT_EQ(r.value(QStringLiteral("ID_FILIAL")).toInt(), 2);
  EXPECT_EQ(r.value(QStringLiteral("LG_DATA_MAQ")).toDateTime(),
            QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)));
  EXPECT_EQ(r.value(QStringLiteral("LG_DATA_SRV")).toDate(), QDate::currentDate());
}

TEST_F(AuditLog, AuditRowsGoWithTheCallersTransaction) {
  modules.StartTransaction();
  modules.InsertLogRecord(QStringLiteral("X"), QStringLiteral("rolled back"));
  modules.RollbackTransaction();
  // The log row is written in the caller's transaction and not committed by itself, so a rollback
  // leaves no trace of an operation that did not happen.
  EXPECT_TRUE(logRows().empty());
}

TEST(AuditText, PairsKeyBracesAndTheCut) {
  Fields f;
  f.fields = {{QStringLiteral("Código"), QStringLiteral("10"), true, false, false},
              {QStringLiteral("Descrição"), QStringLiteral("PAGTO FORNECEDOR"), true, false, false},
              {QStringLiteral("Oculto"), QStringLiteral("x"), false, false, false},
              {QStringLiteral("Nulo"), QString(), true, true, false},
              {QStringLiteral("Senha"), QStringLiteral("segredo"), true, false, true},
              {QStringLiteral("Vazio"), QString(), true, false, false}};
  // Three fields drop out, each for a different flag: Oculto has the first one false, Nulo the
  // second one true, Senha the third one true. Vazio is empty but not flagged null, so it stays as
  // a name with nothing after the sign.
  EXPECT_EQ(TsysDataModules::BuildLogText(opInsert, QStringLiteral("1;10"), &f),
            QStringLiteral("Inclusão{1;10}: [Código:=10; Descrição:=PAGTO FORNECEDOR; Vazio:=]"));
  Fields one;
  one.fields = {{QStringLiteral("Nome"), QStringLiteral("X"), true, false, false}};
  // An empty key removes the braces too, rather than leaving an empty pair.
  EXPECT_EQ(TsysDataModules::BuildLogText(opUpdate, QString(), &one), QStringLiteral("Alteração: [Nome:=X]"));

  Fields many;
  for (int i = 0; i < 40; ++i)
    many.fields.push_back({QStringLiteral("Campo%1").arg(i), QStringLiteral("valor"), true, false, false});
  const QString text = TsysDataModules::BuildLogText(opUpdate, QStringLiteral("7"), &many);
  // Uncut, the text would have 644 characters: 15 of prefix, 550 of fields, 78 of separators and
  // the closing bracket. The cut to 255 counts the bracket, so the text still ends with one.
  EXPECT_EQ(text.size(), 255);
  EXPECT_TRUE(text.endsWith(QLatin1Char(']')));
  EXPECT_TRUE(text.startsWith(QStringLiteral("Alteração{7}: [Campo0:=valor; ")));
}

TEST_F(AuditLog, HelpTextStoredAndRead) {
  EXPECT_EQ(modules.GetHelpText(7), QString());
  {
    modules.StartTransaction();
    db::StoredProc sp(modules.VantorServer(), QStringLiteral("SP_HELP"));
    sp.setParam(QStringLiteral("PTAG"), 7);
    sp.setParam(QStringLiteral("PHELP"), QStringLiteral("x"));
    sp.setParam(QStringLiteral("PTIPO"), QStringLiteral("U"));
    sp.execute(modules.transaction());
    // The same procedure object runs again with two parameters changed; PTIPO is not set a second
    // time.
    sp.setParam(QStringLiteral("PHELP"), QStringLiteral("y"));
    sp.setParam(QStringLiteral("PTAG"), 8);
    sp.execute(modules.transaction());
    modules.CommitTransaction();
  }
  EXPECT_EQ(modules.GetHelpText(7), QStringLiteral("x"));
  EXPECT_EQ(modules.GetHelpText(8), QStringLiteral("y"));
  // Reading a help text must not leave a transaction open behind the caller's back.
  EXPECT_FALSE(modules.inTransaction());
}

} // namespace
