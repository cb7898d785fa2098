// The depreciation run and its undo on a fresh database: the month's
// amount and its two sides, pro-rating by the day of an addition, the stop
// at the asset's value, the refusals and rights, the replacement of a month
// run again, and the undo kept or dropped by the user's answer or left
// unwritten when another workstation changed its entries meanwhile.

#include "journal/DepreciationRun.h"
#include "journal/PlannedRun.h"
#include "tests/journal/db/DepreciationFixture.h"
#include "tests/journal/db/QuestionMeanwhile.h"

using namespace ld;
using namespace ld::journal;
using namespace ld::test::journal;

namespace {

// Tests compare the presenter's whole list with these texts, so an extra message fails a test just
// as a missing one does.
const QString kDepreciationDone = QStringLiteral("Operação concluída !!!");
const QString kNothing = QStringLiteral("Não foi depreciado nenhum Bem !!!");
const QString kQuestion =
    QStringLiteral("O sistema desfez a depreciação/correção do período!!!\nDeja gravar definitivamente?");

// 2024 is the exercise the session works in; another year is given only to see it refused.
DepreciationRequest months(int first, int last, int year = 2024) {
  DepreciationRequest r;
  r.year = year;
  r.firstMonth = first;
  r.lastMonth = last;
  return r;
}

// Each run() or undo() builds and opens a new DepreciationRun, so it works with the company,
// rights and connection set just before. They share one presenter: its texts add up until a test
// clears it, and the answer to the undo's question must be given before undo() is called.
class DepreciationRunTest : public DepreciationDb {
protected:
  // Opens a run for the selected company and runs (or undoes) the months.
  bool run(const DepreciationRequest& request) {
    DepreciationRun r(modules, session, presenter);
    EXPECT_TRUE(r.open());
    return r.run(request);
  }
  bool undo(const DepreciationRequest& request) {
    DepreciationRun r(modules, session, presenter);
    EXPECT_TRUE(r.open());
    return r.undo(request);
  }

  // Counts the batches themselves, not their entries, so a batch left empty after its entries were
  // removed still shows.
  qint64 depreciationBatches(int company) {
    return count(QStringLiteral("select count(*) from LANCAMENTO where ID_EMPRESA = :E and LA_TIPO = 'D'"),
                 {{QStringLiteral("E"), company}});
  }
  // Empty when the twin has no balance row for that month. Balance rows are found by the month's
  // last day, so `month` must be that day.
  std::optional<Totals> twinMonth(int company, QDate month) {
    return row(QStringLiteral("SALDO_PATRIMONIO"), company, month,
               QStringLiteral("ID_FILIAL = 1 and ID_CUSTO = 1 and ID_PLANO = :P and ID_PATRIMONIO = :A"),
               {{QStringLiteral("P"), account(company, kDepreciation)}, {QStringLiteral("A"), kTwin}});
  }

  test::RecordingPresenter presenter;
};

// The second pass must replace the first one's entry: were it added, the twin would stand at
// 199,92 and two items would be listed.
TEST_F(DepreciationRunTest, MarchPostsTheMonthsRateOnceEvenWhenRunAgain) {
  for (int company : {1, 2}) {
    SCOPED_TRACE(company);
    selectCompany(company);
    boughtEarlier(company, "12000");
    for (int pass = 0; pass < 2; ++pass) {
      presenter.clear();
      EXPECT_TRUE(run(months(3, 3)));
      EXPECT_EQ(presenter.texts(), QStringList({kDepreciationDone}));
      // 10 % a year: 0.833 % a month of 12 000,00.
      EXPECT_EQ(depreciationItems(company), QStringList({"31/03 19 14/7 99,96"}));
      // The third total is the month's debit and the fourth its credit: the twin takes the credit
      // and the expense account the same amount as debit. The opening 12 000,00 is on the truck,
      // so it shows in neither.
      EXPECT_EQ(twinMonth(company, QDate(2024, 3, 31)), totals("0", "0", "0", "99.96"));
      EXPECT_EQ(plano(company, account(company, kCommerce), QDate(2024, 3, 31)),
                totals("0", "0", "99.96", "0"));
    }
    if (company == 2) {
      // The second pass must not leave the first one's batch behind, nor open another beside it.
      EXPECT_EQ(depreciationBatches(company), 1);
    }
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = :E and IT_TIPO = 'D' "
                             "and IT_HISTORICO = 'DEPRECIACAO DO MES 03/2024'"),
              {{QStringLiteral("E"), company}}),
        1);
    // Both passes leave their own line, each counting the one entry it wrote; the removal of the
    // first pass's entry is not logged apart.
    EXPECT_EQ(auditTexts(company), QStringList(2, QStringLiteral("Depreciação: [Período:=03/2024 a 03/2024; "
                                                                 "Lançamentos:=1]")));
  }
  EXPECT_EQ(invariant(), QString());
}

// An asset bought within the month counts from its day: 30 - day of 30
// days, one day for the 31st; an addition to an older asset adds its part
// to the month's full rate on the older value.
struct ProRating {
  const char* name;
  const char* before; // held before 2024, or nullptr
  int day;            // the purchase or addition in March
  const char* amount;
  const char* posted; // the March entry's amount, or nullptr for none
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's bytes.
void PrintTo(const ProRating& c, std::ostream* os) {
  *os << c.name;
}

class DepreciationProRatingTest : public DepreciationRunTest,
                                  public ::testing::WithParamInterface<ProRating> {};

TEST_P(DepreciationProRatingTest, CountsTheDaysLeftInTheMonth) {
  const ProRating& c = GetParam();
  if (c.before) boughtEarlier(1, c.before);
  buy(1, QDate(2024, 3, c.day), c.amount);
  // Taken after the purchase, so that the comparison covers the run alone.
  const QStringList before = snapshot();
  // A run returns true only when it posted something; having nothing to post is a false with its
  // own message, not an error.
  EXPECT_EQ(run(months(3, 3)), c.posted != nullptr);
  if (c.posted) {
    EXPECT_EQ(depreciationItems(1),
              QStringList({QStringLiteral("31/03 19 14/7 ") + QLatin1String(c.posted)}));
    EXPECT_EQ(presenter.texts(), QStringList({kDepreciationDone}));
  } else {
    // Not even a log line or a new account link may stay from a run that posted nothing.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(presenter.texts(), QStringList({kNothing}));
  }
  EXPECT_EQ(invariant(), QString());
}

// The full month on 12 000,00 is 99,96. The 15th leaves 15 of 30 days, 49,98; the 1st leaves 29,
// 96,63; the 30th leaves none; the 31st counts as one day, 3,33. The addition of 1 200,00 is worth
// 9,996 a month, half of it 4,998, which with the full 99,96 on the older value rounds to 104,96.
INSTANTIATE_TEST_SUITE_P(Cases, DepreciationProRatingTest,
                         ::testing::Values(ProRating{"BoughtOnThe15th", nullptr, 15, "12000", "49,98"},
                                           ProRating{"BoughtOnThe30th", nullptr, 30, "12000", nullptr},
                                           ProRating{"BoughtOnThe31st", nullptr, 31, "12000", "3,33"},
                                           ProRating{"BoughtOnThe1st", nullptr, 1, "12000", "96,63"},
                                           ProRating{"AdditionOnThe15th", "12000", 15, "1200", "104,96"}),
                         [](const ::testing::TestParamInfo<ProRating>& p) {
                           return std::string(p.param.name);
                         });

// Part of the asset leaving within the month (a credit to the truck): the
// value held at the end of February still gets the whole month, never more
// than what is left of the value; all of it gone, nothing is posted.
TEST_F(DepreciationRunTest, ADisposalInTheMonthKeepsTheFullMonthOnTheValueBefore) {
  struct Case {
    const char* sold;
    QStringList items;
  };
  // Of 12 000,00, selling 2 000,00 leaves 10 000,00, well above the month's 99,96, which is posted
  // whole and not reduced to the rate on 10 000,00. Selling 11 950,00 leaves 50,00, which becomes
  // the limit. Selling everything leaves nothing to post.
  const Case cases[] = {
      {"2000", {"31/03 19 14/7 99,96"}},
      {"11950", {"31/03 19 14/7 50,00"}},
      {"12000", {}},
  };
  boughtEarlier(1, "12000");
  // The cases share one database, so each ends by taking back its depreciation and its sale;
  // otherwise the next would start from less than 12 000,00.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sold);
    Entry e;
    e.debit = {account(1, 11), 1, 1, 0};
    e.credit = {account(1, kSource), 1, 1, 1};
    e.amount = money(c.sold);
    e.date = QDate(2024, 3, 15);
    const Posted sale = post(e);
    presenter.clear();
    EXPECT_EQ(run(months(3, 3)), !c.items.isEmpty());
    EXPECT_EQ(depreciationItems(1), c.items);
    // Only a case that posted has something to undo. The answer is given beforehand because undo()
    // asks before it returns.
    if (!c.items.isEmpty()) {
      presenter.answerYes();
      EXPECT_TRUE(undo(months(3, 3)));
    }
    exec(QStringLiteral("execute procedure SP_DELETE_ITEM_LANCAMENTO(1, '2024-03-31', :L, :I, 'S', 'N')"),
         {{QStringLiteral("L"), sale.batch}, {QStringLiteral("I"), sale.item}});
  }
  EXPECT_EQ(invariant(), QString());
}

// The months of one run depend on each other: February must already count January's entry, though
// the whole range is kept or rolled back together.
TEST_F(DepreciationRunTest, EachMonthOfARangeBuildsOnTheMonthsBefore) {
  // Bought on 15 January: half of January, then whole months.
  buy(1, QDate(2024, 1, 15), "12000");
  EXPECT_TRUE(run(months(1, 3)));
  // January has 15 of 30 days left after the 15th, so 49,98. February takes the full 99,96 on its
  // last day, the 29th in 2024; its shorter length does not reduce it.
  EXPECT_EQ(depreciationItems(1),
            QStringList({"31/01 19 14/7 49,98", "29/02 19 14/7 99,96", "31/03 19 14/7 99,96"}));
  // One log line covers the range, with the entries of all three months added up.
  EXPECT_EQ(auditTexts(1), QStringList({"Depreciação: [Período:=01/2024 a 03/2024; Lançamentos:=3]"}));
  EXPECT_EQ(invariant(), QString());
}

// The amount stops at what is left of the value, counting the earlier
// months' depreciation; nothing left, nothing is posted or kept.
struct Cap {
  const char* name;
  const char* depreciated; // carried in from before 2024
  QStringList items;       // after January to March
};

// Names the case in GoogleTest's output, as for ProRating.
void PrintTo(const Cap& c, std::ostream* os) {
  *os << c.name;
}

class DepreciationCapTest : public DepreciationRunTest, public ::testing::WithParamInterface<Cap> {};

TEST_P(DepreciationCapTest, NeverGoesBeyondTheValue) {
  const Cap& c = GetParam();
  // Both companies run within one case, each with its own opening balances, so the limit is
  // checked with and without batches.
  for (int company : {1, 2}) {
    SCOPED_TRACE(company);
    selectCompany(company);
    boughtEarlier(company, "12000");
    depreciatedEarlier(company, c.depreciated);
    const QStringList before = snapshot();
    // Cleared for the second company, whose messages would otherwise follow those of the first.
    presenter.clear();
    EXPECT_EQ(run(months(1, 3)), !c.items.isEmpty());
    EXPECT_EQ(depreciationItems(company), c.items);
    if (c.items.isEmpty()) {
      EXPECT_EQ(presenter.texts(), QStringList({kNothing}));
      EXPECT_EQ(snapshot(), before);
    }
  }
  EXPECT_EQ(invariant(), QString());
}

// 11 950,00 carried in leaves 50,00, all taken in January. 11 850,00 leaves 150,00: January takes
// 99,96, February the remaining 50,04, and March gets no entry rather than one of zero. A value
// exactly used up and one overrun by 500,00 end alike, with nothing posted and no negative amount.
INSTANTIATE_TEST_SUITE_P(
    Cases, DepreciationCapTest,
    ::testing::Values(Cap{"RestOfTheValue", "11950", {"31/01 19 14/7 50,00"}},
                      Cap{"LastMonthsBefore", "11850", {"31/01 19 14/7 99,96", "29/02 19 14/7 50,04"}},
                      Cap{"EqualToTheValue", "12000", {}}, Cap{"BeyondTheValue", "12500", {}}),
    [](const ::testing::TestParamInfo<Cap>& p) { return std::string(p.param.name); });

TEST_F(DepreciationRunTest, TheAccountsSignAndKindChooseTheSides) {
  struct Case {
    const char* sign;
    const char* kind;
    const char* item;
  };
  // With sign "C" the twin is credited and the expense debited; "D" swaps the two sides. The kind
  // picks the expense account: "0" commerce (19), "1" industry (20), "2" services (21), and null
  // falls to services as well.
  const Case cases[] = {
      {"C", "0", "31/03 19 14/7 99,96"}, {"C", "1", "31/03 20 14/7 99,96"},
      {"C", "2", "31/03 21 14/7 99,96"}, {"C", nullptr, "31/03 21 14/7 99,96"},
      {"D", "0", "31/03 14/7 19 99,96"},
  };
  boughtEarlier(1, "12000");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sign) + (c.kind ? c.kind : "null"));
    exec(QStringLiteral("update PLANO_CONTA set PL_SINAL = :S, PL_DEPRECIACAO = :K where ID_EMPRESA = 1 "
                        "and ID_PLANO = :P"),
         {{QStringLiteral("S"), QString::fromLatin1(c.sign)},
          {QStringLiteral("K"), c.kind ? db::Value(QString::fromLatin1(c.kind)) : db::Value()},
          {QStringLiteral("P"), account(1, kDepreciation)}});
    // No undo between the cases: each run has to replace the entry of the one before even though
    // that entry was posted to another expense account or on opposite sides. If it looked only
    // under the accounts now set, the old entry would stay and the list would hold two.
    EXPECT_TRUE(run(months(3, 3)));
    EXPECT_EQ(depreciationItems(1), QStringList({QString::fromLatin1(c.item)}));
  }
  // The expense accounts were linked to the asset's branch and cost centre.
  for (int local : {kCommerce, kIndustry, kServices})
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from PLANO_CENTRO_CUSTO where ID_EMPRESA = 1 and ID_PLANO = :P "
                             "and ID_FILIAL = 1 and ID_CUSTO = 1"),
              {{QStringLiteral("P"), account(1, local)}}),
        1);
  EXPECT_EQ(invariant(), QString());
}

TEST_F(DepreciationRunTest, TheTwinsOriginNamesTheSourceAsset) {
  struct Case {
    int twin;
    db::Value origin;
    QStringList items;
  };
  // The item names the twin's own number, so the second case ends in "14/1" while the first ends
  // in "14/7". The last two find no source asset, so no value to depreciate, and the run ends as
  // one with nothing to post.
  const Case cases[] = {
      {kTwin, 1, {"31/03 19 14/7 99,96"}},
      {1, db::Value(), {"31/03 19 14/1 99,96"}}, // no origin: the same number
      {2, 0, {}},                                // source asset 2 does not exist
      {3, 9, {}},
  };
  boughtEarlier(1, "12000");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.twin);
    // Only one twin may stand under the account at a time, or the earlier case's would be
    // depreciated too. Its entry is already gone, as each case that posted was undone.
    exec(QStringLiteral("delete from PATRIMONIO where ID_EMPRESA = 1 and ID_PLANO = :P"),
         {{QStringLiteral("P"), account(1, kDepreciation)}});
    exec(QStringLiteral(
             "insert into PATRIMONIO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, ID_PATRIMONIO, "
             "PA_DESCRICAO, PA_TAXA, ID_PATRIMONIO_ORIGEM) values (1, 1, :P, 1, :N, 'TWIN', 10, :O)"),
         {{QStringLiteral("P"), account(1, kDepreciation)},
          {QStringLiteral("N"), c.twin},
          {QStringLiteral("O"), c.origin}});
    presenter.clear();
    EXPECT_EQ(run(months(3, 3)), !c.items.isEmpty());
    EXPECT_EQ(depreciationItems(1), c.items);
    if (!c.items.isEmpty()) {
      presenter.answerYes();
      EXPECT_TRUE(undo(months(3, 3)));
    }
  }
  EXPECT_EQ(invariant(), QString());
}

TEST_F(DepreciationRunTest, ExpenseAccountsNotAllSetRollEveryMonthBack) {
  // Null, zero and a negative number each count as not set. One missing account is enough to
  // refuse the run, even one this asset does not use: it is of kind "0" and needs only the
  // commerce account, yet the second and third cases fail as well.
  const char* const unset[] = {"PL_DEPRECIACAO_CM = null", "PL_DEPRECIACAO_IN = 0", "PL_DEPRECIACAO_SR = -1"};
  buy(1, QDate(2024, 1, 10), "12000");
  for (const char* change : unset) {
    SCOPED_TRACE(change);
    exec(QStringLiteral("update PARAMETRO_CONTA set %1 where ID_EMPRESA = 1").arg(QLatin1String(change)));
    const QStringList before = snapshot();
    presenter.clear();
    EXPECT_FALSE(run(months(1, 3)));
    EXPECT_EQ(presenter.texts(),
              QStringList(
                  {"Ocorreu um erro na depreciação/correção do período: \nParâmetrização das contas: "
                   "Depreciação Comércio, Depreciação Indústria e Depreciação Serviço\nestá incorreta!!!"}));
    EXPECT_EQ(snapshot(), before);
    // Puts all three back, so that the next case has just its own account unset.
    exec(QStringLiteral("update PARAMETRO_CONTA set PL_DEPRECIACAO_CM = :CM, PL_DEPRECIACAO_IN = :IN, "
                        "PL_DEPRECIACAO_SR = :SR where ID_EMPRESA = 1"),
         {{QStringLiteral("CM"), account(1, kCommerce)},
          {QStringLiteral("IN"), account(1, kIndustry)},
          {QStringLiteral("SR"), account(1, kServices)}});
  }
  // Without the company's row at all.
  exec(QStringLiteral("delete from PARAMETRO_CONTA where ID_EMPRESA = 1"));
  presenter.clear();
  // A missing row is refused like an unset account and must not be taken as nothing to check; here
  // only the number of messages is fixed, not their text.
  EXPECT_FALSE(run(months(1, 1)));
  EXPECT_EQ(depreciationItems(1), QStringList());
  EXPECT_EQ(presenter.texts().size(), 1);
}

TEST_F(DepreciationRunTest, AnEngineErrorInAnyMonthRollsTheWholeRunOrUndoBack) {
  boughtEarlier(1, "12000");
  // Kept before the trigger exists, so that January has an entry whose removal can fail.
  ASSERT_TRUE(run(months(1, 1)));
  // February's entry cannot be written, nor January's removed.
  exec(QStringLiteral("create trigger TST_FALHA for ITEM_LANCAMENTO before insert or delete as "
                      "declare variable X integer; begin "
                      "if (inserting and new.IT_DATA = '2024-02-29') then X = 1 / 0; "
                      "if (deleting and old.IT_DATA = '2024-01-31') then X = 1 / 0; end"));
  modules.setMainConnection(database.connect()); // one that knows the trigger
  const QStringList before = snapshot();
  presenter.clear();
  // January's entry is already there, so the run may fail on removing it or on writing February's;
  // either way the months handled so far must go back with the failing one.
  EXPECT_FALSE(run(months(1, 3)));
  ASSERT_EQ(presenter.texts().size(), 1);
  // Only the start is compared, because the engine's own error text follows it.
  EXPECT_TRUE(presenter.texts().front().startsWith(
      QStringLiteral("Ocorreu um erro na depreciação/correção do período: \n")));
  EXPECT_EQ(presenter.calls().front().kind, MessageKind::Error);
  EXPECT_EQ(snapshot(), before);

  presenter.clear();
  // The undo removes before it asks, so a failing removal ends it without a question, and no
  // answer needs to be prepared here.
  EXPECT_FALSE(undo(months(1, 3)));
  ASSERT_EQ(presenter.texts().size(), 1); // no question: the removal failed first
  EXPECT_TRUE(presenter.texts().front().startsWith(
      QStringLiteral("Ocorreu um erro desfazendo a depreciação/correção do período: \n")));
  EXPECT_EQ(snapshot(), before);
}

TEST_F(DepreciationRunTest, APeriodOutsideTheExerciseOrReversedDoesNothing) {
  struct Case {
    DepreciationRequest request;
    const char* text;
  };
  // The first two periods lie in 2023, outside the session's exercise; the third is within 2024
  // but ends before it starts, and has its own message.
  const Case cases[] = {
      {months(12, 12, 2023), "Período fora do exercicio !!!"},
      {months(1, 12, 2023), "Período fora do exercicio !!!"},
      {months(3, 1), "Data final menor que data inicial !!!"},
  };
  boughtEarlier(1, "12000");
  // Gives the undo something it could remove, so that a period let through by mistake would show
  // in the snapshot.
  ASSERT_TRUE(run(months(1, 3)));
  const QStringList before = snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    presenter.clear();
    EXPECT_FALSE(run(c.request));
    EXPECT_FALSE(undo(c.request));
    // Two equal texts, one from the run and one from the undo: both check the period in the same
    // way, and the undo does so before asking its question.
    EXPECT_EQ(presenter.texts(), QStringList({QString::fromUtf8(c.text), QString::fromUtf8(c.text)}));
    EXPECT_EQ(presenter.calls().front().kind, MessageKind::Error);
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_F(DepreciationRunTest, UndoIsKeptOnlyOnYes) {
  for (int company : {1, 2}) {
    SCOPED_TRACE(company);
    selectCompany(company);
    buy(company, QDate(2024, 1, 15), "12000");
    ASSERT_TRUE(run(months(1, 3)));
    const QStringList before = snapshot();

    presenter.clear();
    presenter.answerNo();
    EXPECT_FALSE(undo(months(2, 3)));
    EXPECT_EQ(presenter.texts(), QStringList({kQuestion}));
    // After a No the entries, balances, batches and log are as before, although the question says
    // that the period has been undone.
    EXPECT_EQ(snapshot(), before);

    presenter.clear();
    presenter.answerYes();
    EXPECT_TRUE(undo(months(2, 3)));
    EXPECT_EQ(presenter.texts(), QStringList({kQuestion}));
    // January lies outside the undone months and keeps its half month of 49,98.
    EXPECT_EQ(depreciationItems(company), QStringList({"31/01 19 14/7 49,98"}));
    for (const QDate month : {QDate(2024, 2, 29), QDate(2024, 3, 31)}) {
      const Totals zero = totals("0", "0");
      // The balance row of an undone month may be gone or may stay with zeros; value_or() accepts
      // both, since either means that nothing is left of the amount.
      EXPECT_EQ(twinMonth(company, month).value_or(zero), zero);
      EXPECT_EQ(plano(company, account(company, kCommerce), month).value_or(zero), zero);
    }
    // The two removed entries are February's and March's. The undo answered No has left no line of
    // its own.
    EXPECT_EQ(auditTexts(company).last(),
              QStringLiteral("Desfazer Depreciação: [Período:=02/2024 a 03/2024; Lançamentos excluídos:=2]"));

    // The rest of the year: the run's batch goes with its last entry.
    presenter.clear();
    presenter.answerYes();
    EXPECT_TRUE(undo(months(1, 12)));
    EXPECT_EQ(depreciationItems(company), QStringList());
    EXPECT_EQ(depreciationBatches(company), 0);
  }
  EXPECT_EQ(invariant(), QString());
}

TEST_F(DepreciationRunTest, UndoOfAPeriodWithoutDepreciationStillAsksAndChangesNothing) {
  boughtEarlier(1, "12000");
  const QStringList before = snapshot();
  // With nothing to remove, the result simply follows the answer. Even a Yes writes no log line,
  // since the log is part of the snapshot.
  for (const bool yes : {false, true}) {
    presenter.clear();
    presenter.answer(yes ? MessageAnswer::Yes : MessageAnswer::No);
    EXPECT_EQ(undo(months(1, 6)), yes);
    EXPECT_EQ(presenter.texts(), QStringList({kQuestion}));
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_F(DepreciationRunTest, AnUndoWhoseEntriesChangedMeanwhileWritesNothing) {
  boughtEarlier(1, "12000");
  ASSERT_TRUE(run(months(1, 3)));
  QuestionMeanwhile asked;
  // Built here instead of through undo(), so that the question goes to `asked`; the same opened
  // object serves both undos below.
  DepreciationRun r(modules, session, asked);
  ASSERT_TRUE(r.open());
  QStringList before;
  // Another workstation runs March again while the question is open: its
  // entry is replaced by a new one.
  asked.meanwhile = [&] {
    // This run reports to the fixture's presenter, so `asked` holds the undo's texts alone. It can
    // succeed only if the open question keeps no lock on March's rows. A failing ASSERT_TRUE
    // leaves just this lambda, not the test.
    ASSERT_TRUE(run(months(3, 3)));
    // Taken after the other run, so the later comparison expects its new March entry to stay,
    // together with January's and February's.
    before = snapshot();
  };
  asked.answerYes();
  EXPECT_FALSE(r.undo(months(1, 3)));
  // The new March entry has the same date, accounts and amount as the old one, yet the undo must
  // notice that it is another and warn, despite the Yes.
  EXPECT_EQ(asked.texts(), QStringList({kQuestion, planChangedText()}));
  EXPECT_EQ(asked.last().kind, MessageKind::Warning);
  EXPECT_EQ(snapshot(), before);
  // One changed entry stops the whole undo: January and February are not removed on their own.
  EXPECT_EQ(depreciationItems(1).size(), 3);

  // A save elsewhere in the months leaves the undo's entries as they were.
  Entry e;
  // Neither side touches the truck or its twin, but the date falls within the months being undone.
  e.debit = {account(1, 5)};
  e.credit = {account(1, 11)};
  e.amount = money("7");
  e.date = QDate(2024, 2, 10);
  asked.clear();
  asked.meanwhile = [&] { postWithoutWaiting(*conn, e); };
  asked.answerYes();
  // The check covers the entries to be removed, not the whole period, so the foreign entry does
  // not stop the undo, and the balances still agree with the entries afterwards.
  EXPECT_TRUE(r.undo(months(1, 3)));
  EXPECT_EQ(asked.texts(), QStringList{kQuestion});
  EXPECT_EQ(depreciationItems(1), QStringList());
  EXPECT_EQ(invariant(), QString());
}

TEST_F(DepreciationRunTest, TheRunNeedsTheInsertRightAndTheUndoTheDeleteRight) {
  boughtEarlier(1, "12000");
  ASSERT_TRUE(run(months(1, 1)));
  const QStringList before = snapshot();
  // Only the right under test is taken away while the others stay, so the refusal must come from
  // that one. The change holds for the next call because run() and undo() each open anew.
  giveJournalUser(*conn, 1, {.insert = false, .edit = true, .remove = true});
  presenter.clear();
  EXPECT_FALSE(run(months(2, 2)));
  giveJournalUser(*conn, 1, {.insert = true, .edit = true, .remove = false});
  EXPECT_FALSE(undo(months(1, 1)));
  // The undo's refusal comes before its question, and open() still succeeds without the right: it
  // is checked when the work starts.
  EXPECT_EQ(presenter.texts(),
            QStringList({QStringLiteral("Usuário não tem acesso para incluir Lancamentos Contábeis !!!"),
                         QStringLiteral("Usuário não tem acesso para Excluir Lancamentos Contábeis !!!")}));
  EXPECT_EQ(presenter.last().kind, MessageKind::Information);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(DepreciationRunTest, WithoutAHeadOfficeTheDialogCannotOpen) {
  exec(QStringLiteral("update FILIAL set FL_MATRIZ = 'N' where ID_EMPRESA = 1"));
  // The same object is opened twice: a failed open() must leave it able to open once the branch is
  // set.
  DepreciationRun r(modules, session, presenter);
  EXPECT_FALSE(r.open());
  EXPECT_EQ(presenter.texts(), QStringList({"Você precisa informar uma matriz !!! "}));
  EXPECT_EQ(presenter.calls().front().kind, MessageKind::Error);

  // Branch 2 and not 1, so that headOffice() is seen to follow the FL_MATRIZ mark and not simply
  // the first branch.
  exec(QStringLiteral("update FILIAL set FL_MATRIZ = 'S' where ID_EMPRESA = 1 and ID_FILIAL = 2"));
  presenter.clear();
  EXPECT_TRUE(r.open());
  EXPECT_EQ(r.headOffice(), 2);
  // The exercise starts on 1 January of the session's year, 2024, and company 1 works without
  // batches.
  EXPECT_EQ(r.exerciseStart(), QDate(2024, 1, 1));
  EXPECT_FALSE(r.usesBatches());
  EXPECT_EQ(presenter.texts(), QStringList());
}

} // namespace
