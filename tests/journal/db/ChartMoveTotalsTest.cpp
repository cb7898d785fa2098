// Structural chart edits on a company with entries: the monthly
// accumulators follow a moved subtree to its new ancestors (the months'
// rows held meanwhile), and an account that entries name cannot be deleted.

#include "masterdata/ChartStructure.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"
#include "tests/journal/db/BalanceRebuildFixture.h"

namespace ld::test::journal {
namespace {

constexpr int kLastGrade = 5;

class ChartMoveTotalsTest : public BalanceRebuildDb {
protected:
  void SetUp() override {
    BalanceRebuildDb::SetUp();
    exec(QStringLiteral(
        "insert into USUARIO (ID_USUARIO, US_LOGIN, US_NOME, US_SUPER) values (1, 'chefe', 'CHEFE', 'S')"));
    db::TransactionGuard tx(*conn);
    db::StoredProc sp(*conn, QStringLiteral("SP_USER_ACESSO"));
    sp.setParam(QStringLiteral("PID_USUARIO"), 1);
    sp.setParam(QStringLiteral("PID_ACESSO"), masterdata::kChartEditorRight);
    for (const char* option : {"PAC_BROWSE", "PAC_INSERT", "PAC_EDIT", "PAC_DELETE"})
      sp.setParam(QString::fromLatin1(option), QStringLiteral("S"));
    sp.setParam(QStringLiteral("PAC_PARTIAL"), QStringLiteral("N"));
    sp.execute(*tx);
    tx.commit();
    // CAIXA and VEÍCULOS against FORNECEDOR A, in March and April.
    post(entry(1, 5, 11, "100.00", {2024, 3, 10}));
    post(entry(1, 6, 11, "40.00", {2024, 3, 20}));
    post(entry(1, 11, 5, "15.50", {2024, 4, 2}));
    ASSERT_EQ(invariant(), QString());
  }

  masterdata::ChartStructure structure() {
    return masterdata::ChartStructure(modules, session, presenter, kLastGrade, QDate(2024, 1, 1));
  }

  RecordingPresenter presenter;
};

TEST_F(ChartMoveTotalsTest, MovedAccumulatorsFollowTheSubtree) {
  // "1.1.01.001" with CAIXA and VEÍCULOS goes under "2.1.01".
  const masterdata::ChartEditResult r = structure().MoveAccount(account(1, 4), account(1, 9));
  ASSERT_TRUE(r.done) << r.error.toStdString();
  EXPECT_EQ(r.newCode, QStringLiteral("2.1.01.0002"));
  EXPECT_EQ(invariant(), QString());
  // The old chain keeps nothing of March, the new one carries it.
  EXPECT_EQ(plano(1, account(1, 3), {2024, 3, 31}).value_or(Totals{}), Totals{});
  EXPECT_EQ(plano(1, account(1, 9), {2024, 3, 31}), totals("140", "140"));
  EXPECT_EQ(plano(1, account(1, 1), {2024, 4, 30}).value_or(Totals{}), Totals{});
}

TEST_F(ChartMoveTotalsTest, AnAncestorOfBothChainsKeepsItsTotals) {
  // Closing and depreciation items too, on a second branch.
  post(entry(1, 11, 5, "7.25", {2024, 6, 30}, "E"));
  post(entry(1, 6, 11, "3.00", {2024, 6, 30}, "D"));
  ASSERT_EQ(invariant(), QString());
  const Totals root = plano(1, account(1, 7), {2024, 6, 30}).value_or(Totals{});
  ASSERT_NE(root, Totals{});

  // "2.1.01" (with FORNECEDOR A) goes under "2.2"; "2" is above both.
  const masterdata::ChartEditResult there = structure().MoveAccount(account(1, 9), account(1, 12));
  ASSERT_TRUE(there.done) << there.error.toStdString();
  EXPECT_EQ(there.newCode, QStringLiteral("2.2.002"));
  EXPECT_EQ(invariant(), QString());
  EXPECT_EQ(plano(1, account(1, 7), {2024, 6, 30}).value_or(Totals{}), root);
  EXPECT_EQ(plano(1, account(1, 8), {2024, 6, 30}).value_or(Totals{}), Totals{});
  EXPECT_EQ(plano(1, account(1, 12), {2024, 6, 30}), totals("0", "0", "0", "3", "7.25", "0"));
}

TEST_F(ChartMoveTotalsTest, TheMoveHoldsEveryMonthUpToTheWorkingMonth) {
  // Working in February 2025, past the exercise 2024 and its totals.
  session.Ano = 2025;
  session.Mes = 2;
  ASSERT_TRUE(structure().MoveAccount(account(1, 4), account(1, 9)).done);
  QStringList months;
  for (QDate m(2024, 1, 31); m <= QDate(2025, 2, 28);
       m = QDate(m.year(), m.month(), 1).addMonths(2).addDays(-1))
    months << m.toString(Qt::ISODate);
  QStringList held;
  {
    db::TransactionGuard tx(*conn);
    db::Statement s(*conn, *tx,
                    QStringLiteral("select SD_EXERCICIO from BLOQUEIO_SALDO where ID_EMPRESA = 1 "
                                   "order by SD_EXERCICIO"));
    s.open(*tx);
    while (s.fetch())
      held << s.value(0).toDate().toString(Qt::ISODate);
  }
  EXPECT_EQ(held, months);
  EXPECT_EQ(invariant(), QString());
}

TEST_F(ChartMoveTotalsTest, WhileTheMonthsAreHeldAWriterOfAnyOfThemWaits) {
  // The exercise 2024 is held (an opening balance row); May has no totals.
  exec(QStringLiteral("insert into PLANO_SALDO_ANTERIOR (ID_EMPRESA, ID_PLANO, SD_EXERCICIO, "
                      "SD_SALDO_ANTERIOR) values (1, :P, '2023-01-01', 0)"),
       {{QStringLiteral("P"), account(1, 1)}});
  db::TransactionGuard mover(*conn);
  db::StoredProc lock(*conn, QStringLiteral("SP_LOCK_SALDOS"));
  lock.setParam(QStringLiteral("PID_EMPRESA"), 1);
  lock.setParam(QStringLiteral("PEXERCICIO"), QDate(2024, 1, 1));
  lock.setParam(QStringLiteral("PMES"), QDate(2025, 2, 1));
  lock.execute(*mover);

  // A writer posting meanwhile takes its month row first, without waiting:
  // a row the mover updated is a lock conflict, one it created a duplicate.
  struct Case {
    QDate month;
    bool held;
  };
  const Case cases[] = {
      {{2023, 1, 31}, true},  // the earlier exercise's opening balances
      {{2023, 12, 31}, true}, // its last month
      {{2024, 3, 31}, true},  // totals
      {{2024, 5, 31}, true},  // no totals yet
      {{2025, 2, 28}, true},  // the working month
      {{2025, 3, 31}, false}, // after it
      {{2022, 12, 31}, false},
  };
  db::TransactionOptions noWait;
  noWait.wait = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.month.toString(Qt::ISODate).toStdString());
    db::TransactionGuard writer(*conn, noWait);
    db::Statement take(*conn, *writer,
                       QStringLiteral("update or insert into BLOQUEIO_SALDO (ID_EMPRESA, SD_EXERCICIO, "
                                      "DT_UPDATE) values (1, :M, current_timestamp) matching "
                                      "(ID_EMPRESA, SD_EXERCICIO)"));
    take.setParam(QStringLiteral("M"), c.month);
    bool refused = false;
    try {
      take.execute(*writer);
    } catch (const db::DbError&) {
      refused = true;
    }
    EXPECT_EQ(refused, c.held);
    writer->rollback();
  }
}

TEST_F(ChartMoveTotalsTest, AnAccountWithEntriesIsNotDeleted) {
  const qint64 accounts =
      scalar(QStringLiteral("select count(*) from PLANO_CONTA where ID_EMPRESA = 1")).toInt();
  for (const int local : {5, 4}) {
    presenter.clear();
    EXPECT_FALSE(structure().DeleteAccount(account(1, local)).done);
    EXPECT_EQ(presenter.texts(), QStringList(QStringLiteral(
                                     "Provavelmente existem Lançamentos ligados a esse Plano de Contas!")));
  }
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from PLANO_CONTA where ID_EMPRESA = 1")).toInt(),
            accounts);
  EXPECT_EQ(invariant(), QString());
}

TEST_F(ChartMoveTotalsTest, ALockConflictShowsItsOwnMessage) {
  db::TransactionGuard other(*conn);
  db::Statement hold(
      *conn, *other,
      QStringLiteral("update PLANO_CONTA set PL_DESCRICAO = 'OUTRA' where ID_EMPRESA = 1 and ID_PLANO = :P"));
  hold.setParam(QStringLiteral("P"), account(1, 13));
  hold.execute(*other);
  EXPECT_FALSE(structure().DeleteAccount(account(1, 13)).done);
  ASSERT_EQ(presenter.texts().size(), 1);
  EXPECT_NE(presenter.texts().front(),
            QStringLiteral("Provavelmente existem Lançamentos ligados a esse Plano de Contas!"));
  EXPECT_FALSE(presenter.texts().front().isEmpty());
  other->rollback();
  EXPECT_EQ(scalar(QStringLiteral("select count(*) from PLANO_CONTA where ID_EMPRESA = 1 and ID_PLANO = :P"),
                   {{QStringLiteral("P"), account(1, 13)}})
                .toInt(),
            1);
}

} // namespace
} // namespace ld::test::journal
