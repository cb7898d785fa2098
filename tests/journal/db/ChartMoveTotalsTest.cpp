// Structural chart edits on a company with entries: the monthly
// accumulators follow a moved subtree to its new ancestors, and an account
// that entries name cannot be deleted.

#include "journal/ChartMoveTotals.h"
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
  masterdata::ChartStructure s = structure();
  s.setMonthlyTotalsSync(ld::journal::MonthlyTotalsMover());
  const masterdata::ChartEditResult r = s.MoveAccount(account(1, 4), account(1, 9));
  ASSERT_TRUE(r.done) << r.error.toStdString();
  EXPECT_EQ(r.newCode, QStringLiteral("2.1.01.0002"));
  EXPECT_EQ(invariant(), QString());
  // The old chain keeps nothing of March, the new one carries it.
  EXPECT_EQ(plano(1, account(1, 3), {2024, 3, 31}).value_or(Totals{}), Totals{});
  EXPECT_EQ(plano(1, account(1, 9), {2024, 3, 31}), totals("140", "140"));
  EXPECT_EQ(plano(1, account(1, 1), {2024, 4, 30}).value_or(Totals{}), Totals{});
}

TEST_F(ChartMoveTotalsTest, AWriterOfAMonthWithoutTotalsYetWaitsForTheMove) {
  // The exercise 2024 is held (an opening balance row); May has no totals.
  exec(QStringLiteral("insert into PLANO_SALDO_ANTERIOR (ID_EMPRESA, ID_PLANO, SD_EXERCICIO, "
                      "SD_SALDO_ANTERIOR) values (1, :P, '2024-01-01', 0)"),
       {{QStringLiteral("P"), account(1, 1)}});
  masterdata::ChartStructure s = structure();
  const masterdata::MonthlyTotalsSync mover = ld::journal::MonthlyTotalsMover();
  QStringList refused;
  s.setMonthlyTotalsSync(
      [&](db::Transaction& tx, bool prepare, int company, int moved, const QString& from, const QString& to) {
        mover(tx, prepare, company, moved, from, to);
        if (!prepare) return;
        // A writer posting meanwhile takes its month row first, without waiting.
        db::TransactionOptions noWait;
        noWait.wait = false;
        for (const QDate month : {QDate(2024, 3, 31), QDate(2024, 5, 31), QDate(2024, 12, 31)}) {
          db::TransactionGuard other(*conn, noWait);
          db::Statement lock(*conn, *other,
                             QStringLiteral("update or insert into BLOQUEIO_SALDO (ID_EMPRESA, SD_EXERCICIO, "
                                            "DT_UPDATE) values (1, :M, current_timestamp) matching "
                                            "(ID_EMPRESA, SD_EXERCICIO)"));
          lock.setParam(QStringLiteral("M"), month);
          try {
            lock.execute(*other);
          } catch (const std::exception&) {
            refused << month.toString(Qt::ISODate);
          }
          other->rollback();
        }
      });
  const masterdata::ChartEditResult r = s.MoveAccount(account(1, 4), account(1, 9));
  ASSERT_TRUE(r.done) << r.error.toStdString();
  EXPECT_EQ(refused, QStringList({QStringLiteral("2024-03-31"), QStringLiteral("2024-05-31"),
                                  QStringLiteral("2024-12-31")}));
  EXPECT_EQ(invariant(), QString());
}

TEST_F(ChartMoveTotalsTest, WithoutTheJournalsPartTheAccumulatorsWouldStayBehind) {
  ASSERT_TRUE(structure().MoveAccount(account(1, 4), account(1, 9)).done);
  EXPECT_NE(invariant(), QString());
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
