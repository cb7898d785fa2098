// The entry search and the difference lists on a database: what the search
// procedures return for the page's requests (texts as parameters, the
// entry-kind filters), loading a found entry by its key, and the day, user
// and group differences of a period.

#include "journal/EntrySearch.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/DifferenceFinder.h"
#include "journal/JournalWriter.h"
#include "journal/LoadFoundEntry.h"
#include "tests/journal/db/JournalFixture.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RecordingPresenter.h"

using namespace ld;
using namespace ld::journal;
using namespace ld::test::journal;

namespace {

// Shared by the search, load and difference tests. entry() posts rows straight through the
// fixture, and each test then reads them back through the class it checks, so posting does not
// depend on the code being tested.
class EntrySearchTest : public JournalSessionDb {
protected:
  void SetUp() override {
    JournalDb::SetUp();
    openSession(1, false);
    // The difference finder measures its period against this date: March 2024 is accepted and
    // March 2023 is refused in the last test.
    context.ExerciseStart = QDate(2024, 1, 1);
  }

  // An entry of company 1 (one side when the other account is 0).
  Posted entry(int debitLocal, int creditLocal, const char* amount, QDate date, const char* history,
               int user = kAna) {
    Entry e;
    e.company = context.Company;
    // A local number of 0 is not looked up; the side is given account 0 and the entry stays
    // one-sided.
    e.debit = {debitLocal ? account(e.company, debitLocal) : 0};
    e.credit = {creditLocal ? account(e.company, creditLocal) : 0};
    e.amount = money(amount);
    e.date = date;
    e.history = QString::fromUtf8(history);
    e.user = user;
    // Both batch settings are read when the entry is posted, so a test that works by batch must
    // set context.UseBatches and the batch member before it calls entry().
    e.byBatch = context.UseBatches;
    e.batch = batch;
    return post(e);
  }

  // Runs the search in its two steps: RunSearch turns the request into a call or an error, and
  // OpenSearch executes that call. The histories come back in the order of the rows.
  QStringList histories(const SearchRequest& request) {
    const SearchOutcome out = RunSearch(request, context);
    EXPECT_TRUE(out.call) << out.error.toStdString();
    // EXPECT_TRUE does not leave the function, so this return keeps the loop from dereferencing an
    // absent call. The failure recorded above still counts, even for a case that expects an empty
    // list.
    if (!out.call) return {};
    QStringList h;
    for (const db::Row& row : OpenSearch(modules, *out.call))
      h << row.value(QStringLiteral("IT_HISTORICO")).toString();
    return h;
  }

  // Stays 0 for company 1; the batch test fills it from newBatch() before posting.
  int batch = 0;
};

// The period is left unchecked, so entries of every date can match unless the caller turns it on.
SearchRequest history(const char* text, HistoryMatch match, EntryKindFilter kind = EntryKindFilter::All) {
  SearchRequest r;
  r.field = SearchField::History;
  r.periodChecked = false;
  r.historyText = QString::fromUtf8(text);
  r.historyMatch = match;
  r.kind = kind;
  return r;
}

TEST_F(EntrySearchTest, HistoryTextsAndEntryKindsReachTheProcedureAsValues) {
  // The rows differ in what the cases select on: the first holds both a percent sign and an
  // apostrophe, the second and third have one side only, and the last falls in April.
  entry(5, 11, "100", QDate(2024, 3, 5), "PAGTO 50% D'AGUA");
  entry(5, 0, "40", QDate(2024, 3, 6), "AGUA");
  entry(0, 11, "40", QDate(2024, 3, 6), "LUZ");
  entry(5, 11, "10", QDate(2024, 4, 2), "ALUGUEL");

  struct Case {
    SearchRequest request;
    QStringList expected;
  };
  // The lists are compared in order, so each expected list follows the order of posting. The text
  // with "or 1=1" would bring back every row if it became part of the SQL; passed as a value it is
  // merely looked for, and no history contains it. "*" puts no limit on the text, which leaves the
  // entry kind as the only filter.
  const Case cases[] = {
      {history("D'AGUA", HistoryMatch::Containing), {QStringLiteral("PAGTO 50% D'AGUA")}},
      {history("PAGTO 50%", HistoryMatch::StartingWith), {QStringLiteral("PAGTO 50% D'AGUA")}},
      // "Somente" takes the text as a pattern: a typed "%" matches anything.
      {history("%", HistoryMatch::Exactly),
       {QStringLiteral("PAGTO 50% D'AGUA"), QStringLiteral("AGUA"), QStringLiteral("LUZ"),
        QStringLiteral("ALUGUEL")}},
      {history("X') or 1=1 --", HistoryMatch::Containing), {}},
      {history("*", HistoryMatch::StartingWith, EntryKindFilter::SingleEntry),
       {QStringLiteral("AGUA"), QStringLiteral("LUZ")}},
      {history("*", HistoryMatch::StartingWith, EntryKindFilter::DoubleEntry),
       {QStringLiteral("PAGTO 50% D'AGUA"), QStringLiteral("ALUGUEL")}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(histories(c.request), c.expected) << c.request.historyText.toStdString();

  // With "Período" the same request keeps to the period.
  SearchRequest march = history("*", HistoryMatch::StartingWith);
  // The text alone matches all four entries; the one of 2 April falls outside the range, which
  // leaves three.
  march.periodChecked = true;
  march.periodStart = QDate(2024, 3, 1);
  march.periodEnd = QDate(2024, 3, 31);
  EXPECT_EQ(histories(march).size(), 3);
}

TEST_F(EntrySearchTest, LoadFoundEntryRereadsTheStoredEntryByItsKey) {
  const Posted p = entry(5, 11, "250", QDate(2024, 3, 8), "NOTA FISCAL 12");
  // These values differ from what entry() posted, the user above all: it was posted by kAna and
  // now belongs to 902. The checks below can therefore only pass if the load reads the stored row.
  exec(QStringLiteral("update ITEM_LANCAMENTO set IT_TIPO = 'I', IT_SISTEMA_EXPORTADOR = '0', "
                      "ID_USUARIO = 902, DT_UPDATE = '2024-03-09 14:30:05', IT_HISTORICO_F = 'F' "
                      "where ID_EMPRESA = 1 and ID_ITEM = :I"),
       {{QStringLiteral("I"), p.item}});

  EntryDraft draft;
  FoundEntryStatus status;
  ASSERT_TRUE(
      LoadFoundEntry(modules, context, draft, p.batch, p.item, FoundEntrySource::Search, presenter, &status));
  // A successful load shows no message, so the list checked after the failed load holds that one
  // message alone.
  EXPECT_EQ(presenter.texts(), QStringList());
  ASSERT_TRUE(draft.loaded);
  EXPECT_EQ(draft.loaded->type, QStringLiteral("I"));
  EXPECT_EQ(draft.loaded->amount, money("250"));
  EXPECT_EQ(draft.loaded->userId, kBruno);
  EXPECT_EQ(draft.loaded->updatedAt, QDateTime(QDate(2024, 3, 9), QTime(14, 30, 5)));
  EXPECT_EQ(draft.loaded->group, p.group);
  EXPECT_TRUE(draft.loaded->recordVersion.has_value());
  EXPECT_EQ(draft.loaded->fiscal.historyF, QStringLiteral("F"));
  EXPECT_EQ(draft.debit.account, account(1, 5));
  EXPECT_EQ(draft.debit.description, QStringLiteral("CAIXA"));
  EXPECT_EQ(draft.credit.account, account(1, 11));
  EXPECT_EQ(draft.amount, money("250"));
  EXPECT_EQ(draft.date, QDate(2024, 3, 8));
  EXPECT_EQ(draft.number, p.item);
  // Loading also moves the workbench: it goes into edit mode and takes the entry's group as the
  // current one.
  EXPECT_EQ(context.Mode, WorkbenchMode::Edit);
  EXPECT_EQ(context.CurrentGroup, p.group);
  EXPECT_EQ(status.description, QStringLiteral("Lançamento de Importação ( Sistema Fiscal )"));
  EXPECT_EQ(status.lastChange, QStringLiteral(" 09 de março de 2024 às 14:30:05"));
  EXPECT_EQ(status.lastChangeHint, QStringLiteral("Última modificação efetuada por (BRUNO)"));

  // A key no longer stored changes nothing.
  const EntryDraft before = draft;
  context.CurrentGroup = 0;
  // The current group was set to 0 just above because the first load had left p.group there; a
  // failed load that still wrote the group would otherwise go unnoticed.
  EXPECT_FALSE(LoadFoundEntry(modules, context, draft, p.batch, p.item + 50, FoundEntrySource::Ledger,
                              presenter, &status));
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Lançamento não encontrado !!!")});
  EXPECT_EQ(draft.number, before.number);
  EXPECT_EQ(context.CurrentGroup, 0);
}

TEST_F(EntrySearchTest, NegativeEntryLoadedFromTheLedgerEditsFromItsStoredAmount) {
  // Company 2 works by batch.
  context.Company = session.Empresa = 2;
  // Set before entry() runs, which copies this flag and the batch into the posted row.
  context.UseBatches = true;
  batch = newBatch(2);
  const Posted p = entry(5, 11, "-30", QDate(2024, 3, 8), "ESTORNO");

  EntryDraft draft;
  ASSERT_TRUE(LoadFoundEntry(modules, context, draft, p.batch, p.item, FoundEntrySource::Ledger, presenter));
  // The sign survives the load: -30 stored is -30 on the page, not 30 with the sides exchanged.
  EXPECT_EQ(draft.amount, money("-30"));
  draft.amount = money("-20");
  JournalWriter writer(modules, presenter);
  // The load has put the context in edit mode, so the save rewrites the stored item. The query
  // below finds -20 under the same p.item.
  const WriteResult r = writer.SaveEntry(draft, context);
  ASSERT_TRUE(r.written) << presenter.texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(
      scalar(QStringLiteral("select IT_VALOR from ITEM_LANCAMENTO where ID_EMPRESA = 2 and ID_ITEM = :I"),
             {{QStringLiteral("I"), p.item}})
          .toMoney(),
      money("-20"));
  EXPECT_EQ(invariant(), QString());
}

TEST_F(EntrySearchTest, DifferencesListTheUnbalancedDayEveryUserAndTheGroup) {
  entry(5, 11, "100", QDate(2024, 3, 1), "DIA 1", kAna);
  entry(5, 11, "30", QDate(2024, 3, 2), "DIA 2", kBruno);
  const Posted single = entry(5, 0, "50", QDate(2024, 3, 2), "DIA 2 SÓ DÉBITO", kAna);
  // Day 3 gets 0.004 on each side from two separate entries, so the day as a whole balances and
  // must not be listed.
  entry(5, 0, "0.004", QDate(2024, 3, 3), "DIA 3 MILÉSIMOS", kBruno);
  entry(0, 5, "0.004", QDate(2024, 3, 3), "DIA 3 MILÉSIMOS", kBruno);

  DifferenceFinder finder(modules, presenter);
  const std::optional<DifferenceResult> r = finder.run({0, 0, QDate(2024, 3, 1), QDate(2024, 3, 3)}, context);
  ASSERT_TRUE(r) << presenter.texts().join(QLatin1Char('|')).toStdString();
  // Only day 2 is left: day 1 has 100 on both sides and day 3 has 0.004 on both. The assertion
  // also guards the index used next.
  ASSERT_EQ(r->days.size(), 1u);
  EXPECT_EQ(r->days[0].day, QDate(2024, 3, 2));
  // Debits are 30 from the full entry plus 50 from the one-sided one; the only credit is the 30,
  // so the difference is 50.
  EXPECT_EQ(r->days[0].debit, money("80"));
  EXPECT_EQ(r->days[0].credit, money("30"));
  EXPECT_EQ(r->days[0].difference, money("50"));
  QStringList users;
  // Unlike days, users are listed even when they balance. ANA has debits of 150 against credits of
  // 100, which gives 50; BRUNO has 30.004 on each side, which gives 0.
  for (const UserDifference& u : r->users)
    users << u.name + QLatin1Char(' ') + u.difference.toString(2);
  EXPECT_EQ(users, (QStringList{QStringLiteral("ANA 50,00"), QStringLiteral("BRUNO 0,00")}));
  // The one-sided entry has a group of its own that does not balance (and
  // so do the two one-sided entries of day 3).
  bool found = false;
  // The list holds other groups too, so the entry's group is looked up by its number. Without the
  // flag, a list lacking that group would pass with nothing compared.
  for (const GroupDifference& g : r->groups)
    if (g.group == single.group) {
      found = true;
      EXPECT_EQ(g.difference, money("50"));
    }
  EXPECT_TRUE(found);

  // Dates before the exercise are refused with nothing read.
  EXPECT_FALSE(finder.run({0, 0, QDate(2023, 3, 1), QDate(2023, 3, 3)}, context));
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Informe uma data válida !!!")});
}

} // namespace
