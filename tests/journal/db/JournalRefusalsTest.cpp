// What the journal refuses: entries naming what does not exist, changes of
// entries that are gone, and structural deletes of what entries use.

#include "tests/journal/db/JournalFixture.h"

using namespace ld;
using namespace ld::test::journal;

namespace {

class JournalRefusals : public JournalDb {
protected:
  void SetUp() override {
    JournalDb::SetUp();
    db::TransactionGuard tx(*conn);
    db::StoredProc sp(*conn, QStringLiteral("SP_INSERT_ITEM_GRUPO"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), 1);
    sp.setParam(QStringLiteral("PID_USUARIO"), 1);
    sp.execute(*tx);
    group = static_cast<int>(sp.value(QStringLiteral("RID_ITEM_GRUPO")).toInt());
    batch2 = insertBatch(*tx, 2, 0);
    tx.commit();
  }

  // Runs `write`, expecting it to fail with the named database exception.
  template <class F> void expectRefused(F write, const char* exception) {
    try {
      write();
      ADD_FAILURE() << "not refused";
    } catch (const db::DbError& e) {
      EXPECT_TRUE(e.engineMessage().contains(QLatin1String(exception))) << e.what();
    }
  }

  qint64 journalRows() {
    return count(QStringLiteral("select count(*) from ITEM_LANCAMENTO")) +
           count(QStringLiteral("select count(*) from LANCAMENTO")) +
           count(QStringLiteral("select count(*) from ITEM_GRUPO")) +
           count(QStringLiteral("select count(*) from BLOQUEIO_SALDO")) + balanceRows(1) + balanceRows(2);
  }

  int group = 0;
  int batch2 = 0;
};

TEST_F(JournalRefusals, AnEntryNamingWhatDoesNotExistWritesNothing) {
  struct Case {
    const char* what;
    Entry entry;
  };
  auto entry = [](Side debit, Side credit) {
    Entry e;
    e.debit = debit;
    e.credit = credit;
    e.amount = money("10");
    e.date = QDate(2024, 3, 5);
    return e;
  };
  std::vector<Case> cases = {
      {"unlinked debit side", entry({account(1, 5), 2, 2}, {account(1, 11)})},
      {"unlinked credit side", entry({account(1, 5)}, {account(1, 11), 1, 3})},
      {"missing asset", entry({account(1, 6), 1, 1, 9}, {account(1, 11)})},
      {"asset of another cost centre", entry({account(1, 6), 1, 2, 1}, {account(1, 11)})},
      {"another company's account", entry({account(2, 5)}, {account(1, 11)})},
      {"missing group", entry({account(1, 5)}, {account(1, 11)})},
      {"missing batch", entry({account(2, 5)}, {account(2, 11)})},
  };
  cases[0].entry.group = group; // a group does not spare the debit side its check
  cases[5].entry.group = group + 1000;
  cases[6].entry.company = 2;
  cases[6].entry.byBatch = true;
  cases[6].entry.batch = batch2 + 1;

  const qint64 before = journalRows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectRefused(
        [&] {
          db::TransactionGuard tx(*conn);
          insertItem(*tx, c.entry);
          tx.commit();
        },
        "ERWIN_CHILD_INSERT_RESTRICT");
    EXPECT_EQ(journalRows(), before);
  }

  // The balance routine refuses a missing asset as well, before any row.
  expectRefused(
      [&] {
        db::TransactionGuard tx(*conn);
        saldos(*tx, 1, QDate(2024, 3, 31), {account(1, 6), 1, 1, 9}, money("1"), Money(), {}, Money(),
               Money(), QStringLiteral("N"));
      },
      "ERWIN_CHILD_INSERT_RESTRICT");
  // A group of a company that does not exist.
  expectRefused(
      [&] {
        db::TransactionGuard tx(*conn);
        db::StoredProc sp(*conn, QStringLiteral("SP_INSERT_ITEM_GRUPO"));
        sp.setParam(QStringLiteral("PID_EMPRESA"), 77);
        sp.execute(*tx);
      },
      "ERWIN_CHILD_UPDATE_RESTRICT");
  EXPECT_EQ(journalRows(), before);
}

TEST_F(JournalRefusals, ChangesOfAnEntryAreCheckedAndAGoneEntryIsRefused) {
  Entry e;
  e.debit = {account(1, 5)};
  e.credit = {account(1, 11)};
  e.amount = money("10");
  e.date = QDate(2024, 3, 5);
  const Posted p = post(e);

  Entry unlinked = e;
  unlinked.debit.costCentre = 3;
  expectRefused(
      [&] {
        db::TransactionGuard tx(*conn);
        updateItem(*tx, p.batch, p.item, unlinked);
      },
      "ERWIN_CHILD_INSERT_RESTRICT");
  expectRefused(
      [&] {
        db::TransactionGuard tx(*conn);
        updateItem(*tx, p.batch, p.item + 1, e);
      },
      "E_LANCAMENTO_INEXISTENTE");
  expectRefused(
      [&] {
        db::TransactionGuard tx(*conn);
        deleteItem(*tx, 1, QDate(2024, 3, 31), p.batch, p.item + 1, QStringLiteral("S"), QStringLiteral("N"));
      },
      "E_LANCAMENTO_INEXISTENTE");
  EXPECT_EQ(invariant(), QString());
}

TEST_F(JournalRefusals, WhatEntriesUseCannotBeDeletedUntilTheEntriesAreGone) {
  Entry e;
  e.debit = {account(1, 6), 1, 1, 1};
  e.credit = {account(1, 11)};
  e.amount = money("10");
  e.date = QDate(2024, 3, 5);
  const Posted p = post(e);

  const QStringList refused = {
      QStringLiteral("delete from PLANO_CONTA where ID_EMPRESA = 1 and ID_PLANO = %1").arg(account(1, 11)),
      QStringLiteral("delete from PLANO_CONTA where ID_EMPRESA = 1 and ID_PLANO = %1").arg(account(1, 2)),
      QStringLiteral("delete from PLANO_CENTRO_CUSTO where ID_EMPRESA = 1 and ID_PLANO = %1")
          .arg(account(1, 11)),
      QStringLiteral("delete from PATRIMONIO where ID_EMPRESA = 1"),
      QStringLiteral("delete from EMPRESA where ID_EMPRESA = 1"),
  };
  for (const QString& sql : refused) {
    SCOPED_TRACE(sql.toStdString());
    try {
      exec(sql);
      ADD_FAILURE() << "deleted";
    } catch (const db::DbError& error) {
      EXPECT_EQ(error.kind(), db::ErrorKind::ForeignKey) << error.what();
    }
  }
  EXPECT_EQ(invariant(), QString());

  // Once the entry is deleted its balance rows are all zero and no longer
  // count: the account's subtree, its asset and then the whole company go.
  {
    db::TransactionGuard tx(*conn);
    deleteItem(*tx, 1, db::Value(), p.batch, p.item, QStringLiteral("S"), db::Value());
    tx.commit();
  }
  EXPECT_GT(balanceRows(1), 0);
  exec(QStringLiteral("delete from PLANO_CONTA where ID_EMPRESA = 1 and ID_PLANO = %1").arg(account(1, 2)));
  EXPECT_EQ(count(QStringLiteral("select count(*) from SALDO_PATRIMONIO where ID_EMPRESA = 1")), 0);
  exec(QStringLiteral("delete from EMPRESA where ID_EMPRESA = 1"));
  EXPECT_EQ(balanceRows(1), 0);
  for (const char* t : {"ITEM_GRUPO", "LANCAMENTO", "BLOQUEIO_SALDO", "PLANO_CONTA"})
    EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where ID_EMPRESA = 1").arg(QLatin1String(t))), 0)
        << t;
}

} // namespace
