// Rebuilding the opening balances: every stored balance of the lowest level
// is written again, exercise by exercise, and the procedures carry it up
// the chart; the synthetic accounts' drifted rows are replaced.

#include "tests/journal/JournalUser.h"
#include "tests/journal/db/BalanceRebuildFixture.h"

using namespace ld;
using namespace ld::journal;
using namespace ld::test::journal;
using ld::test::RecordingPresenter;

namespace {

const QDate k2023(2023, 1, 1);
const QDate k2024(2024, 1, 1);

class BalanceRebuildOpening : public BalanceRebuildDb {
protected:
  // Company 1's opening balances, typed the way the chart editor saves them:
  //   CAIXA (5)        branch 1 / cost centre 1: 100 in 2023, 250.005 in 2024
  //                    branch 1 / cost centre 2: 10 in 2024
  //   VEÍCULOS (6)     asset 1 (branch 1 / cost centre 1): 40 in 2024
  //   FORNECEDOR A (11) branch 2 / cost centre 1: 300 in 2024
  void SetUp() override {
    BalanceRebuildDb::SetUp();
    giveJournalUser(*conn, 1, {}, {1, 2});
    costCentre(5, 1, 1, "100", k2023);
    costCentre(5, 1, 1, "250.005", k2024);
    costCentre(5, 1, 2, "10", k2024);
    costCentre(11, 2, 1, "300", k2024);
    db::TransactionGuard tx(*conn);
    db::StoredProc sp(*conn, QStringLiteral("SP_UPDATE_SD_ANT_PATRIMONIO"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), 1);
    sp.setParam(QStringLiteral("PID_PLANO"), account(1, 6));
    sp.setParam(QStringLiteral("PID_FILIAL"), 1);
    sp.setParam(QStringLiteral("PID_CUSTO"), 1);
    sp.setParam(QStringLiteral("PID_PATRIMONIO"), 1);
    sp.setParam(QStringLiteral("PSALDO_NOVO"), money("40"));
    sp.setParam(QStringLiteral("PEXERCICIO"), k2024);
    sp.setParam(QStringLiteral("PTIPO"), QStringLiteral("A"));
    sp.execute(*tx);
    tx.commit();
  }

  void costCentre(int local, int branch, int cost, const char* amount, QDate exercise) {
    db::TransactionGuard tx(*conn);
    db::StoredProc sp(*conn, QStringLiteral("SP_UPDATE_SD_ANT_CUSTO"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), 1);
    sp.setParam(QStringLiteral("PID_PLANO"), account(1, local));
    sp.setParam(QStringLiteral("PID_FILIAL"), branch);
    sp.setParam(QStringLiteral("PID_CUSTO"), cost);
    sp.setParam(QStringLiteral("PSALDO_NOVO"), money(amount));
    sp.setParam(QStringLiteral("PEXERCICIO"), exercise);
    sp.setParam(QStringLiteral("PCHECK_PATRIMONIO"), QStringLiteral("S"));
    sp.setParam(QStringLiteral("PTIPO"), QStringLiteral("A"));
    sp.execute(*tx);
    ASSERT_EQ(sp.value(QStringLiteral("RRESULT")).toInt(), 1);
    tx.commit();
  }

  // The opening balances of company 1, as text: every account's row, and
  // the branch, cost-centre and asset rows of the analytic accounts (the
  // rebuild links the synthetic accounts to the cost centres below them,
  // and so gives them rows of their own at those levels).
  QString openingRows() {
    QStringList out;
    for (const char* t : {"PLANO_SALDO_ANTERIOR", "FILIAL_SALDO_ANTERIOR", "CENTRO_CUSTO_SALDO_ANTERIOR",
                          "PATRIMONIO_SALDO_ANTERIOR"}) {
      db::TransactionGuard tx(*conn);
      db::Statement s(
          *conn, *tx,
          QStringLiteral("select * from %1 where ID_EMPRESA = 1 and SD_SALDO_ANTERIOR <> 0%2")
              .arg(QLatin1String(t),
                   QByteArray(t).startsWith("PLANO_")
                       ? QString()
                       : QStringLiteral(" and ID_PLANO in (select ID_PLANO from PLANO_CONTA where "
                                        "ID_EMPRESA = 1 and PL_GRAU = '5')")));
      s.open(*tx);
      while (s.fetch()) {
        QStringList cells;
        for (int i = 0; i < s.columnCount(); ++i)
          cells << s.columnName(i) + QLatin1Char('=') + s.value(i).toString();
        out << QLatin1String(t) + QLatin1Char(' ') + cells.join(QLatin1Char(' '));
      }
    }
    out.sort();
    return out.join(QLatin1Char('\n'));
  }

  std::optional<Money> accountBalance(int local, QDate exercise) {
    const db::Value v =
        scalar(QStringLiteral("select SD_SALDO_ANTERIOR from PLANO_SALDO_ANTERIOR where ID_EMPRESA "
                              "= 1 and ID_PLANO = :P and SD_EXERCICIO = :X"),
               {{QStringLiteral("P"), account(1, local)}, {QStringLiteral("X"), exercise}});
    if (v.isNull()) return std::nullopt;
    return v.toMoney();
  }

  // The synthetic accounts' rows drift: changed, missing, and one of an
  // exercise no balance below them has.
  void corruptSynthetic() {
    exec(QStringLiteral("update PLANO_SALDO_ANTERIOR set SD_SALDO_ANTERIOR = 1 where ID_EMPRESA = 1 and "
                        "ID_PLANO in (%1, %2)")
             .arg(account(1, 1))
             .arg(account(1, 7)));
    exec(QStringLiteral("delete from PLANO_SALDO_ANTERIOR where ID_EMPRESA = 1 and ID_PLANO = %1 and "
                        "SD_EXERCICIO = '2023-01-01'")
             .arg(account(1, 3)));
    exec(QStringLiteral(
             "insert into PLANO_SALDO_ANTERIOR (ID_EMPRESA, ID_PLANO, SD_EXERCICIO, SD_SALDO_ANTERIOR) "
             "values (1, %1, '2022-01-01', 555)")
             .arg(account(1, 2)));
  }

  static BalanceRebuildRequest opening(bool round) {
    BalanceRebuildRequest r;
    r.company = 1;
    r.opening = true;
    r.roundOpening = round;
    // The period does not matter to the opening balances, even backwards.
    r.start = QDate(2024, 5, 1);
    r.end = QDate(2024, 2, 1);
    return r;
  }
};

TEST_F(BalanceRebuildOpening, EveryExerciseOfEveryLinkIsCarriedUpAgain) {
  // Both exercises reached the top of the chart when they were typed.
  ASSERT_EQ(accountBalance(1, k2023), money("100"));
  ASSERT_EQ(accountBalance(1, k2024), money("300.005"));
  const QString typed = openingRows();
  const QString monthly = snapshot(1, {}, false);
  corruptSynthetic();
  ASSERT_NE(openingRows().toStdString(), typed.toStdString());

  RecordingPresenter presenter;
  BalanceRebuild rebuild(modules, presenter);
  QStringList steps;
  rebuild.setStatusCallback([&](const BalanceRebuildStatus& s) {
    if (s.running && !steps.contains(s.step)) steps << s.step;
  });
  ASSERT_TRUE(rebuild.start(opening(false)));
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Operação concluída com sucesso!")});
  EXPECT_EQ(steps,
            (QStringList{QStringLiteral("Aguarde, limpando acumuladores(Saldos Anteriores)..."),
                         QStringLiteral("Aguarde, atualizando acumuladores(Saldos Anteriores)..."),
                         QStringLiteral("Aguarde, atualizando acumuladores(Saldos Anteriores Patrimônio)..."),
                         QStringLiteral("GRAVANDO acumuladores dos saldos anteriores...")}));

  EXPECT_EQ(openingRows().toStdString(), typed.toStdString());
  EXPECT_EQ(accountBalance(1, k2023), money("100"));
  EXPECT_EQ(accountBalance(3, k2023), money("100"));
  EXPECT_EQ(accountBalance(1, k2024), money("300.005"));
  EXPECT_EQ(accountBalance(7, k2024), money("300"));
  EXPECT_EQ(accountBalance(2, QDate(2022, 1, 1)), std::nullopt);
  // The monthly accumulators, the entries and the links are not touched.
  EXPECT_EQ(snapshot(1, {}, false).toStdString(), monthly.toStdString());
  EXPECT_EQ(auditRows(1), 1);
}

TEST_F(BalanceRebuildOpening, RoundingRewritesTheStoredBalanceAndCarriesTheRoundedOne) {
  corruptSynthetic();
  RecordingPresenter presenter;
  BalanceRebuild rebuild(modules, presenter);
  ASSERT_TRUE(rebuild.start(opening(true)));
  EXPECT_EQ(
      scalar(QStringLiteral("select SD_SALDO_ANTERIOR from CENTRO_CUSTO_SALDO_ANTERIOR where ID_EMPRESA = 1 "
                            "and ID_FILIAL = 1 and ID_PLANO = :P and ID_CUSTO = 1 and SD_EXERCICIO = :X"),
             {{QStringLiteral("P"), account(1, 5)}, {QStringLiteral("X"), k2024}})
          .toMoney(),
      money("250.01"));
  EXPECT_EQ(accountBalance(5, k2024), money("260.01"));
  EXPECT_EQ(accountBalance(1, k2024), money("300.01"));
  EXPECT_EQ(accountBalance(1, k2023), money("100"));
}

TEST_F(BalanceRebuildOpening, AnErrorRollsBackTheCompanyAndNamesTheAccount) {
  corruptSynthetic();
  const QString before = openingRows();
  exec(QStringLiteral("create exception E_TEST_FALHA 'falha de teste'"));
  exec(
      QStringLiteral("create trigger T_TEST_FALHA for FILIAL_SALDO_ANTERIOR before insert or update as begin "
                     "if (new.ID_PLANO = %1) then exception E_TEST_FALHA; end")
          .arg(account(1, 11)));
  RecordingPresenter presenter;
  BalanceRebuild rebuild(modules, presenter);
  try {
    rebuild.start(opening(false));
    FAIL() << "no error";
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.engineMessage().startsWith(QStringLiteral("Ocorreu o seguinte erro na conta [01011]\n")))
        << e.engineMessage().toStdString();
  }
  EXPECT_EQ(openingRows().toStdString(), before.toStdString());
  EXPECT_EQ(auditRows(1), 0);
  EXPECT_EQ(presenter.texts(), QStringList());
}

} // namespace
