// Amounts and balances the journal's columns can hold: the writers refuse
// an entry amount or a month's balance row past 999.999.999.999,999 (either
// sign) and write nothing, at every level of the balances; an entry stored
// past it before can still be taken out.

#include "tests/journal/db/JournalFixture.h"

#include <functional>

using namespace ld;
using namespace ld::test::journal;

namespace {

const QDate kLimitsMarch(2024, 3, 31);

class JournalAmountLimits : public JournalDb {
protected:
  static Entry entry(Side debit, Side credit, const char* amount) {
    Entry e;
    e.debit = debit;
    e.credit = credit;
    e.amount = money(amount);
    e.date = QDate(2024, 3, 12);
    return e;
  }

  // Runs the work in a transaction of its own: the engine's refusal, or an
  // empty text when the work went through (and was committed).
  QString refusal(const std::function<void(db::Transaction&)>& work) {
    db::TransactionGuard tx(*conn);
    try {
      work(*tx);
    } catch (const db::DbError& e) {
      return e.message();
    }
    tx.commit();
    return QString();
  }

  qint64 entries() {
    return count(QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = 1"));
  }
};

TEST_F(JournalAmountLimits, AmountsAndBalancesPastTheColumnsRangeAreRefusedAndNothingIsWritten) {
  const Side caixa{account(1, 5)};
  const Side veiculos{account(1, 6)};
  const Side fornecedor{account(1, 11)};
  const Side capital{account(1, 13)};
  const QString pastAmount = QStringLiteral("passa do limite de 999.999.999.999,999 de um lançamento.");
  struct Case {
    const char* what;
    std::vector<Entry> before; // posted and committed first
    std::function<void(db::Transaction&)> work;
    QString refusal; // a part of the engine's message
  };
  const Case cases[] = {
      {"an entry a thousandth past the range",
       {},
       [&](db::Transaction& tx) { insertItem(tx, entry(caixa, fornecedor, "1000000000000")); },
       pastAmount},
      {"a negative entry past the range",
       {},
       [&](db::Transaction& tx) { insertItem(tx, entry(caixa, fornecedor, "-9999999999999.99")); },
       pastAmount},
      {"a change of a stored entry to past the range",
       {entry(caixa, fornecedor, "100")},
       [&](db::Transaction& tx) { updateItem(tx, 1, 1, entry(caixa, fornecedor, "1000000000000")); },
       pastAmount},
      {"a balance move by an amount past the range",
       {},
       [&](db::Transaction& tx) {
         saldos(tx, 1, kLimitsMarch, caixa, money("1000000000000"), Money(), {}, Money(), Money(),
                QStringLiteral("N"));
       },
       pastAmount},
      {"the account's month row",
       {entry(caixa, fornecedor, "600000000000")},
       [&](db::Transaction& tx) { insertItem(tx, entry(caixa, fornecedor, "400000000000")); },
       QStringLiteral("O saldo da conta 1005 no mês 2024-03-31 passaria do limite de 999.999.999.999,999.")},
      {"an ancestor's month row, each account within",
       {entry(caixa, fornecedor, "600000000000")},
       [&](db::Transaction& tx) { insertItem(tx, entry(veiculos, capital, "400000000000")); },
       QStringLiteral("O saldo da conta 1004 no mês 2024-03-31 passaria do limite")},
      // CAIXA's account total stays at 600 billion and its cost-centre
      // rows within: only its row of branch 1 goes past.
      {"a branch's month row, the account's total within",
       {entry(caixa, fornecedor, "600000000000"),
        entry({account(1, 5), 2, 1}, {account(1, 11), 2, 1}, "-500000000000")},
       [&](db::Transaction& tx) {
         insertItem(tx, entry({account(1, 5), 1, 2}, {account(1, 11), 1, 2}, "500000000000"));
       },
       QStringLiteral("O saldo da conta 1005 no mês 2024-03-31 passaria do limite")},
      {"the largest amount in an empty month goes through",
       {},
       [&](db::Transaction& tx) { insertItem(tx, entry(caixa, fornecedor, "999999999999.999")); },
       QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* t :
         {"ITEM_LANCAMENTO", "LANCAMENTO", "SALDO_PLANO", "SALDO_FILIAL", "SALDO_CENTRO_CUSTO"})
      exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    for (const Entry& e : c.before)
      post(e);
    const qint64 posted = entries();
    const qint64 rows = balanceRows(1);

    const QString refused = refusal(c.work);
    if (c.refusal.isEmpty()) {
      EXPECT_EQ(refused, QString());
    } else {
      EXPECT_TRUE(refused.contains(c.refusal)) << refused.toStdString();
      EXPECT_EQ(entries(), posted);
      EXPECT_EQ(balanceRows(1), rows);
    }
    EXPECT_EQ(invariant(), QString());
  }
}

// An entry stored past the range (before the journal kept amounts within
// it) can still be removed: old amounts are always taken out.
TEST_F(JournalAmountLimits, AnEntryStoredPastTheRangeCanStillBeRemoved) {
  const Posted p = post(entry({account(1, 5)}, {account(1, 11)}, "999999999999.99"));
  exec(QStringLiteral("update ITEM_LANCAMENTO set IT_VALOR = 9999999999999.99 where ID_EMPRESA = 1"));
  for (const char* table : {"SALDO_PLANO", "SALDO_FILIAL", "SALDO_CENTRO_CUSTO"})
    for (const char* column : {"SD_DEBITO", "SD_CREDITO"})
      exec(QStringLiteral("update %1 set %2 = 9999999999999.99 where ID_EMPRESA = 1 and %2 = 999999999999.99")
               .arg(QLatin1String(table), QLatin1String(column)));
  ASSERT_EQ(invariant(), QString());

  EXPECT_EQ(refusal([&](db::Transaction& tx) {
              deleteItem(tx, 1, kLimitsMarch, p.batch, p.item, QStringLiteral("S"), QStringLiteral("N"));
            }),
            QString());
  EXPECT_EQ(entries(), 0);
  EXPECT_EQ(plano(1, account(1, 5), kLimitsMarch), totals("0", "0"));
  EXPECT_EQ(plano(1, account(1, 1), kLimitsMarch), totals("0", "0"));
  EXPECT_EQ(invariant(), QString());
}

} // namespace
