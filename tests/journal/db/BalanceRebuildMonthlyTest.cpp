// Rebuilding the monthly accumulators from the entries: drifted months are
// repaired, other months and companies are left alone, an error leaves the
// company as it was, only the user's companies are taken, and bad input
// changes nothing.

#include "tests/journal/JournalUser.h"
#include "tests/journal/db/BalanceRebuildFixture.h"

#include <optional>

using namespace ld;
using namespace ld::journal;
using namespace ld::test::journal;
using ld::test::RecordingPresenter;

namespace {

// Balance rows are keyed by the last day of their month: an entry of 1 March 2024 counts under
// 2024-03-31. Any other day would make a snapshot of the month come out empty.
const QDate kFeb(2024, 2, 29);
const QDate kMarch(2024, 3, 31);
const QDate kApril(2024, 4, 30);
const QString kDone = QStringLiteral("Operação concluída com sucesso!");

class BalanceRebuildMonthly : public BalanceRebuildDb {
protected:
  void SetUp() override {
    // The base comes first: it opens the connection and sets the session's user to 1, the user who
    // gets the rights here.
    BalanceRebuildDb::SetUp();
    // A supervisor who may open both companies.
    giveJournalUser(*conn, 1, {}, {1, 2}, true);
  }
};

TEST_F(BalanceRebuildMonthly, ACorruptedMonthIsRebuiltFromItsEntriesAndNothingElseMoves) {
  post(entry(1, 5, 11, "100", QDate(2024, 2, 10)));
  post(entry(1, 5, 11, "250.50", QDate(2024, 3, 1)));
  Entry asset = entry(1, 6, 13, "80", QDate(2024, 3, 15), "D");
  asset.debit.asset = 1;
  post(asset);
  post(entry(1, 5, 0, "40", QDate(2024, 3, 20), "E"));  // debit side only
  post(entry(1, 0, 11, "15", QDate(2024, 3, 31), "I")); // credit side only
  post(entry(1, 5, 11, "60", QDate(2024, 4, 1)));
  post(entry(2, 5, 11, "33", QDate(2024, 3, 5)));
  // The balances must agree with the entries before anything is damaged, or the snapshots below
  // would be a wrong reference.
  ASSERT_EQ(invariant(), QString());
  const QString february = snapshot(1, kFeb);
  const QString april = snapshot(1, kApril);
  const QString marchRebuilt = snapshot(1, kMarch);
  corrupt(1, kMarch);
  corrupt(2, kMarch);
  // Taken after the damage, unlike the March snapshot of company 1: the run on company 1 must
  // leave company 2 as damaged as it was.
  const QString otherCompany = snapshot(2);
  // Makes sure the damage really changed something; otherwise the comparison after the rebuild
  // would pass without any repair.
  ASSERT_NE(snapshot(1, kMarch).toStdString(), marchRebuilt.toStdString());

  RecordingPresenter presenter;
  BalanceRebuild rebuild(modules, presenter);
  std::vector<BalanceRebuildStatus> seen;
  rebuild.setStatusCallback([&](const BalanceRebuildStatus& s) { seen.push_back(s); });
  // The range runs from the 10th to the 20th, but the entries of 1 and 31 March must be summed as
  // well for the month to match its snapshot.
  BalanceRebuildRequest request = monthly(1, QDate(2024, 3, 10), QDate(2024, 3, 20)); // whole months count
  request.companyCode = QStringLiteral("1");
  request.companyName = QStringLiteral("EMPRESA 1 LTDA");
  ASSERT_TRUE(rebuild.start(request));

  EXPECT_EQ(presenter.texts(), QStringList{kDone});
  // Checks company 1 alone, since company 2 is still damaged on purpose.
  EXPECT_EQ(test::journalInvariantProblems(*conn, 1).join(QLatin1Char('\n')), QString());
  EXPECT_EQ(snapshot(1, kMarch).toStdString(), marchRebuilt.toStdString());
  EXPECT_EQ(snapshot(1, kFeb).toStdString(), february.toStdString());
  EXPECT_EQ(snapshot(1, kApril).toStdString(), april.toStdString());
  EXPECT_EQ(snapshot(2).toStdString(), otherCompany.toStdString());
  EXPECT_EQ(auditRows(1), 1);
  EXPECT_EQ(
      count(QStringLiteral("select count(*) from BLOQUEIO_SALDO where ID_EMPRESA = 1 and SD_EXERCICIO = :M"),
            {{QStringLiteral("M"), kMarch}}),
      1);

  // The steps were shown with the company line, and hidden at the end.
  ASSERT_FALSE(seen.empty());
  EXPECT_FALSE(seen.back().running);
  bool sawSumming = false, sawWriting = false;
  for (const BalanceRebuildStatus& s : seen) {
    // The closing status, which hides the display, is not held to the company line.
    if (!s.running) continue;
    EXPECT_EQ(s.company, QStringLiteral("Empresa: 1 EMPRESA 1 LTDA"));
    // The maximum is the number of company 1's entries in March: those of the 1st, 15th, 20th and
    // 31st make 4. The writing step must get to position 4 as well.
    sawSumming |=
        s.step == QStringLiteral("Aguarde, atualizando acumuladores de Saldos Mensais...") && s.maximum == 4;
    sawWriting |= s.step == QStringLiteral("GRAVANDO acumuladores de Lançamentos...") && s.position == 4;
  }
  EXPECT_TRUE(sawSumming);
  EXPECT_TRUE(sawWriting);
}

TEST_F(BalanceRebuildMonthly, AMonthWithoutEntriesEndsWithoutAccumulatorRows) {
  post(entry(1, 5, 11, "10", QDate(2024, 6, 3)));
  // Deleting the entries directly bypasses the balance update, so their accumulator rows remain
  // with nothing behind them.
  exec(QStringLiteral("delete from ITEM_LANCAMENTO where ID_EMPRESA = 1")); // the rows are left behind
  ASSERT_GT(balanceRows(1), 0);
  RecordingPresenter presenter;
  BalanceRebuild rebuild(modules, presenter);
  // Calls the monthly step directly, without the checks and messages of start(). It returns 0
  // because the month has no entries.
  EXPECT_EQ(rebuild.updateMonthlyBalances(1, QDate(2024, 6, 1), QDate(2024, 6, 30), false, {}), 0);
  EXPECT_EQ(balanceRows(1), 0);
  EXPECT_EQ(invariant(), QString());
}

// A third decimal stays in the entry and in its balances, unless rounding
// is asked for: then the entry is rewritten and the rewritten amount summed.
TEST_F(BalanceRebuildMonthly, TheStoredAmountIsSummedAndRoundingRewritesTheEntryFirst) {
  struct Case {
    const char* stored;
    bool round;
    const char* expected;
    bool stamped; // the entry was rewritten: the session's user and the server's time
  };
  // Rounding goes to two decimals with halves away from zero: 10.005 becomes 10.010 and -2.345
  // becomes -2.350. An amount such as 7.120 already fits, so its entry must not be rewritten even
  // with rounding on.
  const Case cases[] = {
      {"10.005", false, "10.005", false},
      {"10.005", true, "10.010", true},
      {"-2.345", true, "-2.350", true},
      {"7.120", true, "7.120", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + (c.round ? " rounded" : ""));
    // The cases share one database, so the balances and entries of the previous case are cleared
    // first.
    exec(QStringLiteral("delete from SALDO_PLANO"));
    exec(QStringLiteral("delete from SALDO_FILIAL"));
    exec(QStringLiteral("delete from SALDO_CENTRO_CUSTO"));
    exec(QStringLiteral("delete from ITEM_LANCAMENTO"));
    const Posted p = post(entry(1, 5, 11, c.stored, QDate(2024, 3, 12)));
    // Marks the entry with a user and a time that no rebuild would write, so that a rewrite shows.
    // It must follow the posting, which creates the row.
    exec(QStringLiteral("update ITEM_LANCAMENTO set ID_USUARIO = 77, DT_UPDATE = '2000-01-01 08:00' "
                        "where ID_EMPRESA = 1"));
    RecordingPresenter presenter;
    BalanceRebuild rebuild(modules, presenter);
    ASSERT_TRUE(rebuild.start(monthly(1, kMarch, kMarch, c.round)));
    EXPECT_EQ(scalar(QStringLiteral("select ID_USUARIO from ITEM_LANCAMENTO where ID_EMPRESA = 1")).toInt(),
              c.stamped ? 1 : 77);
    const QDateTime stamp =
        scalar(QStringLiteral("select DT_UPDATE from ITEM_LANCAMENTO where ID_EMPRESA = 1")).toDateTime();
    // Compared with the real time, with ten minutes of slack. The modules' fixed clock of May 2024
    // would not pass, so the stamp has to come from elsewhere.
    if (c.stamped)
      EXPECT_GE(stamp, QDateTime::currentDateTime().addSecs(-600));
    else
      EXPECT_EQ(stamp, QDateTime(QDate(2000, 1, 1), QTime(8, 0)));
    EXPECT_EQ(
        scalar(QStringLiteral("select IT_VALOR from ITEM_LANCAMENTO where ID_EMPRESA = 1 and ID_ITEM = :I"),
               {{QStringLiteral("I"), p.item}})
            .toMoney(),
        money(c.expected));
    EXPECT_EQ(plano(1, account(1, 5), kMarch), totals(c.expected, "0"));
    // The entry names only accounts 5 and 11. The same debit on account 1 shows that the rebuild
    // carries amounts beyond the entry's own accounts.
    EXPECT_EQ(plano(1, account(1, 1), kMarch), totals(c.expected, "0"));
    EXPECT_EQ(plano(1, account(1, 11), kMarch), totals("0", c.expected));
    EXPECT_EQ(invariant(), QString());
  }
}

TEST_F(BalanceRebuildMonthly, AnErrorAtOneEntryRollsBackTheWholeCompanyAndNamesTheEntry) {
  // The third decimal gives the run something to rewrite before it fails at entry 3, so the
  // rollback is tested on the entries as well as on the balances.
  post(entry(1, 5, 11, "10.005", QDate(2024, 3, 2)));
  post(entry(1, 5, 11, "20", QDate(2024, 3, 3)));
  post(entry(1, 13, 11, "30", QDate(2024, 3, 4))); // entry 3
  post(entry(1, 5, 11, "40", QDate(2024, 3, 5)));
  corrupt(1, kMarch);
  const QString before = snapshot(1);
  // Comes after the posting, which would itself hit the trigger when writing entry 3's balances.
  failBalancesOf(account(1, 13));

  RecordingPresenter presenter;
  BalanceRebuild rebuild(modules, presenter);
  std::optional<BalanceRebuildStatus> last;
  rebuild.setStatusCallback([&](const BalanceRebuildStatus& s) { last = s; });
  try {
    rebuild.start(monthly(1, kMarch, kMarch, true));
    // FAIL returns from the test and throws nothing, so the handler below cannot swallow it.
    FAIL() << "no error";
  } catch (const db::DbError& e) {
    EXPECT_TRUE(
        e.engineMessage().startsWith(QStringLiteral("Ocorreu o seguinte erro no lançamento [00003]\n")))
        << e.engineMessage().toStdString();
    // The engine's own text must survive behind the added line that names the entry.
    EXPECT_TRUE(e.engineMessage().contains(QStringLiteral("falha de teste")))
        << e.engineMessage().toStdString();
  }
  // Nothing of the run stays: not the deletes, not the rounding of entry 1,
  // not the links, not the audit row; no success message.
  EXPECT_EQ(snapshot(1).toStdString(), before.toStdString());
  EXPECT_EQ(auditRows(1), 0);
  EXPECT_EQ(presenter.texts(), QStringList());
  ASSERT_TRUE(last.has_value());
  // The last status must be "not running" after an error too, or the progress display would stay
  // open.
  EXPECT_FALSE(last->running);
}

TEST_F(BalanceRebuildMonthly, AllCompaniesRunOneByOneAndAnErrorKeepsTheCompaniesAlreadyDone) {
  post(entry(1, 5, 11, "10", QDate(2024, 3, 2)));
  post(entry(2, 5, 11, "20", QDate(2024, 3, 3)));
  post(entry(2, 13, 11, "30", QDate(2024, 3, 4)));
  corrupt(1, kMarch);
  corrupt(2, kMarch);
  const QString second = snapshot(2);
  // Only the second company fails, so the first is finished by the time the error occurs.
  failBalancesOf(account(2, 13));

  const QString question =
      QStringLiteral("Você optou por processar todas as empresas, deseja continuar? Esta opção "
                     "pode demorar muito, dependendo do tamanho do banco de dados.");
  BalanceRebuildRequest request = monthly(0, kMarch, kMarch);
  request.allCompanies = true;
  {
    RecordingPresenter presenter;
    presenter.answerYes();
    BalanceRebuild rebuild(modules, presenter);
    QStringList lines;
    rebuild.setStatusCallback([&](const BalanceRebuildStatus& s) {
      // Keeps each company line once, in the order first seen, which shows that company 1 ran
      // before company 2.
      if (s.running && !lines.contains(s.company)) lines << s.company;
    });
    try {
      rebuild.start(request);
      FAIL() << "no error";
    } catch (const db::DbError& e) {
      // The number is 2 although three entries were posted in all: it is the failing entry's
      // number within company 2.
      EXPECT_TRUE(
          e.engineMessage().startsWith(QStringLiteral("Ocorreu o seguinte erro no lançamento [00002]\n")))
          << e.engineMessage().toStdString();
    }
    EXPECT_EQ(presenter.texts(), QStringList{question});
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Empresa: 0001 EMPRESA 1 LTDA"),
                                  QStringLiteral("Empresa: 0002 EMPRESA 2 LTDA")}));
  }
  EXPECT_EQ(test::journalInvariantProblems(*conn, 1).join(QLatin1Char('\n')), QString());
  EXPECT_EQ(snapshot(2).toStdString(), second.toStdString());
  EXPECT_EQ(auditRows(1), 1);
  EXPECT_EQ(auditRows(2), 0);

  // With the trigger gone the same request can succeed, which shows that the failed run left
  // nothing behind to block a new one.
  exec(QStringLiteral("drop trigger T_TEST_FALHA"));
  RecordingPresenter presenter;
  presenter.answerYes();
  BalanceRebuild rebuild(modules, presenter);
  ASSERT_TRUE(rebuild.start(request));
  EXPECT_EQ(presenter.texts(), (QStringList{question, kDone}));
  EXPECT_EQ(invariant(), QString());
  // Company 1 was completed in both runs and has two audit rows. The failed run of company 2 was
  // rolled back with its row, which leaves one.
  EXPECT_EQ(auditRows(1), 2);
  EXPECT_EQ(auditRows(2), 1);
}

TEST_F(BalanceRebuildMonthly, BadInputIsRefusedWithItsMessageAndNothingIsDeleted) {
  post(entry(1, 5, 11, "10", QDate(2024, 3, 2)));
  post(entry(2, 5, 11, "20", QDate(2024, 3, 3)));
  corrupt(1, kMarch);
  const QString first = snapshot(1);
  const QString second = snapshot(2);

  struct Case {
    const char* name;
    BalanceRebuildRequest request;
    // Empty where start() refuses with a plain message; set where it asks a question first. The
    // expected message kind below follows from this.
    std::optional<MessageAnswer> answer;
    QString message;
  };
  BalanceRebuildRequest none = monthly(1, kMarch, kMarch);
  none.monthly = false;
  // Has neither the monthly option nor dates, so its refusal must be about the company and not
  // about the period.
  BalanceRebuildRequest openingNoCompany;
  openingNoCompany.opening = true;
  BalanceRebuildRequest declined = monthly(0, kMarch, kMarch);
  declined.allCompanies = true;
  const Case cases[] = {
      {"no option", none, {}, QStringLiteral("Selecione uma opção !!!")},
      {"end before start", monthly(1, kApril, kMarch), {}, QStringLiteral("Período inválido !!!")},
      {"no start", monthly(1, QDate(), kMarch), {}, QStringLiteral("Período inválido !!!")},
      {"no end", monthly(1, kMarch, QDate()), {}, QStringLiteral("Período inválido !!!")},
      {"no company", monthly(0, kMarch, kMarch), {}, QStringLiteral("Selecione uma empresa !!!")},
      {"opening, no company", openingNoCompany, {}, QStringLiteral("Selecione uma empresa !!!")},
      {"all companies declined", declined, MessageAnswer::No,
       QStringLiteral(
           "Você optou por processar todas as empresas, deseja continuar? Esta opção pode demorar muito, "
           "dependendo do tamanho do banco de dados.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingPresenter presenter;
    if (c.answer) presenter.answer(*c.answer);
    BalanceRebuild rebuild(modules, presenter);
    EXPECT_FALSE(rebuild.start(c.request));
    EXPECT_EQ(presenter.texts(), QStringList{c.message});
    EXPECT_EQ(presenter.calls().front().kind,
              c.answer ? MessageKind::ConfirmYesNo : MessageKind::Information);
  }
  // Company 1 was damaged beforehand, so an equal snapshot also shows that no refused request
  // repaired anything.
  EXPECT_EQ(snapshot(1).toStdString(), first.toStdString());
  EXPECT_EQ(snapshot(2).toStdString(), second.toStdString());
  EXPECT_EQ(auditRows(1) + auditRows(2), 0);
}

TEST_F(BalanceRebuildMonthly, OnlyTheUsersCompaniesAndAllOfThemForASupervisorOnly) {
  post(entry(1, 5, 11, "10", QDate(2024, 3, 2)));
  post(entry(2, 5, 11, "20", QDate(2024, 3, 3)));
  corrupt(1, kMarch);
  corrupt(2, kMarch);
  const QString first = snapshot(1);
  // User 3 may open company 2 only.
  giveJournalUser(*conn, 3, {}, {2});
  // Must be set before the rebuild objects below are made, so that they work for user 3.
  session.UserId = 3;
  BalanceRebuildRequest all = monthly(0, kMarch, kMarch);
  all.allCompanies = true;
  {
    RecordingPresenter presenter;
    BalanceRebuild rebuild(modules, presenter);
    ASSERT_EQ(rebuild.companies().size(), 1u);
    EXPECT_EQ(rebuild.companies().front().id, 2);
    EXPECT_FALSE(rebuild.mayProcessAllCompanies());
    // A company the user may not open is refused with the same message as no company at all.
    EXPECT_FALSE(rebuild.start(monthly(1, kMarch, kMarch)));
    EXPECT_FALSE(rebuild.start(all));
    EXPECT_EQ(
        presenter.texts(),
        QStringList({QStringLiteral("Selecione uma empresa !!!"),
                     QStringLiteral("Somente um usuário SUPERVISOR pode processar todas as empresas.")}));
  }
  // As a supervisor, "all" is every company the user may open.
  giveJournalUser(*conn, 3, {}, {2}, true);
  RecordingPresenter presenter;
  presenter.answerYes();
  BalanceRebuild rebuild(modules, presenter);
  EXPECT_TRUE(rebuild.mayProcessAllCompanies());
  // "All" covers just company 2 here. Company 1 keeps its damage and gets no audit row, even
  // though the user is now a supervisor.
  ASSERT_TRUE(rebuild.start(all));
  EXPECT_EQ(test::journalInvariantProblems(*conn, 2).join(QLatin1Char('\n')), QString());
  EXPECT_EQ(snapshot(1).toStdString(), first.toStdString());
  EXPECT_EQ(auditRows(1), 0);
}

// Needs no fixture, because the text functions are called on the class without a session or a
// database.
TEST(BalanceRebuildTexts, NumbersOfTheErrorTextsAndTheCompanyLine) {
  // Pads to five digits without cutting longer numbers, and the minus sign is not counted: -7
  // gives -00007. The company line pads its number to four digits, so 12 gives 0012.
  EXPECT_EQ(BalanceRebuild::errorNumber(3), QStringLiteral("00003"));
  EXPECT_EQ(BalanceRebuild::errorNumber(123456), QStringLiteral("123456"));
  EXPECT_EQ(BalanceRebuild::errorNumber(-7), QStringLiteral("-00007"));
  EXPECT_EQ(BalanceRebuild::companyLine(12, QStringLiteral("ACME LTDA")),
            QStringLiteral("Empresa: 0012 ACME LTDA"));
}

} // namespace
