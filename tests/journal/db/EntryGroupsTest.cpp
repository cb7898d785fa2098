// Entry groups formed outside the entry page: "Criar Grupo" and "Remover
// Grupo" over selected rows, the page that gives each imported batch of a
// month one group, and the tool that groups the period's entries without
// one. What each writes, what it refuses, and that a refusal, a No or a
// failure writes nothing.

#include "journal/EntryGroups.h"
#include "tests/journal/db/EntryGroupsFixture.h"

using namespace ld;
using namespace ld::journal;
using namespace ld::test::journal;

namespace {

// Consecutive days of March 2024, both inside the period 1 to 31 March that the page and tool
// tests run over, so rows on the two days differ by date and not by month.
const QDate kDay1(2024, 3, 5);
const QDate kDay2(2024, 3, 6);

// A side with an account; the side without one keeps branch 1 and cost
// centre 1, as the page sends it.
Side caixa() {
  return {account(2, 5)};
}
Side fornecedor() {
  return {account(2, 11)};
}
Side none() {
  // Account 0 stands for a side without an account, so an entry with none() on one side adds its
  // amount to the debits or to the credits but not to both.
  return {0};
}

// Adds to the database fixture what the group tests ask for most: the selection as the runs take
// it, and a count of group rows. The grouping tool's fixture further down derives from it.
class EntryGroupsTest : public EntryGroupsDb {
protected:
  // Reduces posted entries to their batch and item numbers, in the order given. No group number
  // travels with a key, so a selection built before an ungroup() still names the same rows
  // afterwards.
  std::vector<EntryKey> keys(std::initializer_list<Posted> rows) {
    std::vector<EntryKey> out;
    out.reserve(rows.size());
    for (const Posted& p : rows)
      out.push_back({p.batch, p.item});
    return out;
  }

  // Counts the groups of the whole table, not of one company or batch, so the number means
  // something only as a difference between two moments.
  qint64 groupRows() { return count(QStringLiteral("select count(*) from ITEM_GRUPO")); }
};

// Each case breaks one rule and keeps the other two, so the text shown tells which check refused
// the selection.
TEST_F(EntryGroupsTest, CreateGroupRefusesMixedDatesGroupedRowsAndUnequalTotals) {
  const int batch = newBatch(2);
  struct Case {
    const char* what;
    std::function<std::vector<EntryKey>()> select;
    QString text;
  };
  // The rows are posted inside a function, so a case's entries do not exist until its turn in the
  // loop comes.
  std::vector<Case> cases = {
      {"two dates, even ungrouped and balanced",
       [&] {
         // Both rows use the same account, 100 on the debit of one and 100 on the credit of the
         // other. Totals agree and neither row has a group, which leaves the dates as the one
         // reason to refuse.
         const Posted a = entry(batch, kDay1, "100", caixa(), none());
         const Posted b = entry(batch, kDay2, "100", none(), caixa());
         ungroup(a);
         ungroup(b);
         return keys({a, b});
       },
       QStringLiteral("Existem lançamentos com datas diferentes! Operação abortada")},
      {"one row already grouped, balanced",
       [&] {
         // Only the first row leaves its group; the second keeps the one it was posted into. Date
         // and totals (100 = 100) are in order, so a single grouped row is enough for the refusal.
         const Posted a = entry(batch, kDay1, "100", caixa(), none());
         const Posted b = entry(batch, kDay1, "100", none(), fornecedor());
         ungroup(a);
         return keys({a, b});
       },
       QStringLiteral("Existem lançamentos agrupados na seleção! Operação abortada")},
      // Counted by branch, both rows would count on both sides (199 = 199).
      {"debits 100,00 and credits 99,00",
       [&] {
         // Both rows are ungrouped and share a date, so the run gets as far as comparing 100 with
         // 99.
         const Posted a = entry(batch, kDay1, "100", caixa(), none());
         const Posted b = entry(batch, kDay1, "99", none(), fornecedor());
         ungroup(a);
         ungroup(b);
         return keys({a, b});
       },
       QStringLiteral("Total de Débitos difere do total de Crédito! \n Tot Débito: 100 Tót Crédito: 99, "
                      "operação abortada.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must come before the snapshot: select() posts and ungroups rows, and those writes would
    // otherwise be taken for writes of the refused run.
    const std::vector<EntryKey> selected = c.select();
    const QString before = snapshot();
    presenter.clear();
    const GroupRunResult result = EntryGroups(modules, presenter).CreateGroup(selected, context);
    EXPECT_FALSE(result.written);
    // A refusal still asks the search page to refresh, although nothing was written.
    EXPECT_TRUE(result.refreshSearch);
    EXPECT_EQ(presenter.texts(MessageKind::Error), QStringList{c.text});
    // One call in all means that the refusal came without a question before it or a second message
    // after it.
    EXPECT_EQ(presenter.calls().size(), 1u);
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_F(EntryGroupsTest, RemovedRowsThatBalanceBecomeOneNewGroup) {
  // One debit of 100 against credits of 60 and 40: three rows that balance together, though no two
  // of them do.
  const int batch = newBatch(2);
  const Posted a = entry(batch, kDay1, "100", caixa(), none());
  const Posted b = entry(batch, kDay1, "60", none(), fornecedor());
  const Posted c = entry(batch, kDay1, "40", none(), fornecedor());
  // The control row: same batch and day but never selected, so it must keep the group it was
  // posted into through both runs.
  const Posted other = entry(batch, kDay1, "5", caixa(), fornecedor());
  EntryGroups groups(modules, presenter);

  // Every entry is posted into a group: it must leave it first.
  groups.CreateGroup(keys({a, b, c}), context);
  EXPECT_EQ(presenter.texts(MessageKind::Error),
            QStringList{QStringLiteral("Existem lançamentos agrupados na seleção! Operação abortada")});
  presenter.clear();

  const GroupRunResult removed = groups.RemoveGroup(keys({a, b, c}), context);
  EXPECT_TRUE(removed.written);
  EXPECT_EQ(removed.entries, 3);
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Os Lançamentos foram desagrupados!")});
  // groupOf() gives 0 for a row without a group, so with positive group numbers the sum is 0 just
  // when all three rows have left theirs.
  EXPECT_EQ(groupOf(a) + groupOf(b) + groupOf(c), 0);
  EXPECT_GT(groupOf(other), 0);
  presenter.clear();

  // Counted between the two runs, so the difference of one below measures the creation alone,
  // whatever the removal did to the rows of ITEM_GRUPO.
  const qint64 groupsBefore = groupRows();
  const GroupRunResult created = groups.CreateGroup(keys({a, b, c}), context);
  EXPECT_TRUE(created.written);
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Os Lançamentos foram agrupados!")});
  EXPECT_EQ(groupRows(), groupsBefore + 1);
  const int group = groupOf(a);
  EXPECT_GT(group, 0);
  EXPECT_EQ(groupOf(b), group);
  EXPECT_EQ(groupOf(c), group);
  EXPECT_NE(groupOf(other), group);
  // The new group belongs to the company of the entries and carries the session's user, 901.
  EXPECT_EQ(
      count(QStringLiteral("select count(*) from ITEM_GRUPO where ID_EMPRESA = 2 and ID_ITEM_GRUPO = :G "
                           "and ID_USUARIO = 901"),
            {{QStringLiteral("G"), group}}),
      1);
  // auditRows() sorts by text, so the creation comes first although the removal ran before it.
  // Comparing the whole list also shows that the refused first attempt left no audit row.
  EXPECT_EQ(auditRows(), QStringList({QStringLiteral("Criar Grupo: [Grupo:=%1; Lançamentos:=3]").arg(group),
                                      QStringLiteral("Remover Grupo: [Lançamentos:=3]")}));
  EXPECT_EQ(invariant(), QString());
}

TEST_F(EntryGroupsTest, RunsNeedTheEditRightAndFailuresWriteNothing) {
  const int batch = newBatch(2);
  const Posted a = entry(batch, kDay1, "100", caixa(), none());
  const Posted b = entry(batch, kDay1, "100", none(), fornecedor());
  // The row for the removal and page cases. It stays in its group, so there is something to
  // remove, and it counts as imported within March 2024.
  const Posted i = entry(batch, kDay1, "8", caixa(), fornecedor());
  imported(i);
  // Without this the creation would be refused for grouped rows and never reach the commit, where
  // the simulated failure waits.
  ungroup(a);
  ungroup(b);
  const std::vector<EntryKey> selected = keys({a, b});

  struct Case {
    const char* what;
    bool canEdit;
    std::function<void(EntryGroups&)> run;
    QStringList texts;
  };
  const QString noRight = QStringLiteral("Usuário não tem acesso para alterar Lancamentos Contábeis !!!");
  // Built from the error engineError() makes: its message, falha simulada, and its database name,
  // teste.
  const QString failed = QStringLiteral("Erro falha simulada\nBanco de dados: teste");
  const std::vector<Case> cases = {
      {"create without the right",
       false,
       [&](EntryGroups& g) { g.CreateGroup(selected, context); },
       {noRight}},
      {"remove without the right",
       false,
       [&](EntryGroups& g) { g.RemoveGroup(keys({i}), context); },
       {noRight}},
      {"page without the right",
       false,
       [&](EntryGroups& g) { g.GroupImportedBatches(context, QDate(2024, 3, 1), QDate(2024, 3, 31)); },
       {noRight}},
      {"create failing before its commit",
       true,
       [&](EntryGroups& g) { g.CreateGroup(selected, context); },
       {failed}},
      {"remove failing before its commit",
       true,
       [&](EntryGroups& g) { g.RemoveGroup(keys({i}), context); },
       {failed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The context belongs to the fixture and outlives the round, so each case sets the right anew.
    context.CanEdit = c.canEdit;
    presenter.clear();
    const QString before = snapshot();
    EntryGroups groups(modules, presenter);
    // Set in the cases without the right too: if one of them got as far as the commit, the
    // simulated error would show instead of the refusal. In the failing cases it throws when the
    // run is about to commit, so the equal snapshot proves that the pending writes were rolled
    // back.
    groups.setBeforeCommit([](db::Transaction&) { throw engineError(); });
    c.run(groups);
    EXPECT_EQ(presenter.texts(), c.texts);
    EXPECT_EQ(snapshot(), before);
  }
}

// --- The grouping page ----------------------------------------------------------------------

TEST_F(EntryGroupsTest, ThePageGivesEachImportedBatchOneNewGroupOnce) {
  // The batches get fixed numbers so that the lists handed to the callbacks can be compared
  // literally. They are committed before entries are posted into them.
  db::TransactionGuard tx(*conn);
  const int batch7 = insertBatch(*tx, 2, 7);
  ASSERT_EQ(insertBatch(*tx, 2, 8), 8);
  ASSERT_EQ(insertBatch(*tx, 2, 9), 9);
  tx.commit();
  ASSERT_EQ(batch7, 7);
  // Batch 7 mixes what the page must tell apart: two imported March rows (i1, i2), a typed row of
  // the same month and an imported one of April. Batch 8 holds two imported rows of one day.
  const Posted i1 = entry(7, QDate(2024, 3, 2), "10", caixa(), fornecedor());
  const Posted i2 = entry(7, QDate(2024, 3, 20), "20", caixa(), none());
  const Posted typed = entry(7, QDate(2024, 3, 20), "20", none(), fornecedor());
  const Posted april = entry(7, QDate(2024, 4, 1), "30", caixa(), fornecedor());
  const Posted i3 = entry(8, QDate(2024, 3, 9), "40", caixa(), fornecedor());
  const Posted i4 = entry(8, QDate(2024, 3, 9), "40", fornecedor(), caixa());
  // Alone in the group it was posted with: it keeps it.
  const Posted alone = entry(9, QDate(2024, 3, 9), "50", caixa(), fornecedor());
  for (const Posted& p : {i1, i2, april, i3, i4, alone})
    imported(p);
  // Remembered before the run, since these three rows must come out of it with the same group.
  const int aloneGroup = groupOf(alone);
  const int typedGroup = groupOf(typed);
  const int aprilGroup = groupOf(april);

  // The first callback replaces the list with the batches found; the second appends one batch at a
  // time. Only the first run is compared, so progressed need not be emptied for the later ones.
  std::vector<int> listed;
  std::vector<int> progressed;
  const auto run = [&] {
    return EntryGroups(modules, presenter)
        .GroupImportedBatches(
            context, QDate(2024, 3, 1), QDate(2024, 3, 31), [&](const std::vector<int>& b) { listed = b; },
            [&](int b) { progressed.push_back(b); });
  };
  presenter.answerYes();
  const GroupRunResult first = run();
  EXPECT_TRUE(first.written);
  // Batches 7 and 8 get a group each, for i1, i2, i3 and i4. Batch 9 is listed and reported as
  // progress below, but counts neither as a group nor as an entry because it needed no change.
  EXPECT_EQ(first.groups, 2);
  EXPECT_EQ(first.entries, 4);
  EXPECT_EQ(listed, std::vector<int>({7, 8, 9}));
  EXPECT_EQ(progressed, std::vector<int>({7, 8, 9}));
  EXPECT_EQ(presenter.texts(),
            QStringList({QStringLiteral("Deseja Sincronizar todos os lotes desse periodo?"),
                         QStringLiteral("Lançamentos Agrupados")}));
  const int group7 = groupOf(i1);
  EXPECT_GT(group7, 0);
  EXPECT_EQ(groupOf(i2), group7);
  EXPECT_EQ(groupOf(typed), typedGroup);
  EXPECT_EQ(groupOf(april), aprilGroup);
  EXPECT_NE(groupOf(i3), group7);
  EXPECT_GT(groupOf(i3), group7); // numbers from the group generator, never built from the batch
  EXPECT_EQ(groupOf(i4), groupOf(i3));
  EXPECT_EQ(groupOf(alone), aloneGroup);
  // One audit row for the whole run, with the same totals as the result: 2 batches and 4 entries.
  EXPECT_EQ(auditRows(), QStringList{QStringLiteral(
                             "Agrupar Lançamentos Importados: [Período:=01/03/2024 a 31/03/2024; Lotes:=2; "
                             "Lançamentos:=4]")});
  EXPECT_EQ(invariant(), QString());

  // A second run finds every batch grouped and writes nothing.
  const QString before = snapshot();
  presenter.clear();
  presenter.answerYes();
  // The question still comes first; that there is nothing to group is told only after the Yes.
  const GroupRunResult second = run();
  EXPECT_FALSE(second.written);
  EXPECT_EQ(presenter.texts(),
            QStringList({QStringLiteral("Deseja Sincronizar todos os lotes desse periodo?"),
                         QStringLiteral("Os lotes importados do período já estão agrupados.")}));
  EXPECT_EQ(snapshot(), before);

  // No writes nothing either.
  ungroup(i3);
  // With i3 out of its group, batch 8 has work again, so an unchanged snapshot is owed to the No
  // and not to a lack of rows.
  const QString beforeNo = snapshot();
  presenter.clear();
  presenter.answerNo();
  EXPECT_FALSE(run().written);
  EXPECT_EQ(snapshot(), beforeNo);
}

TEST_F(EntryGroupsTest, ThePageRefusesPeriodsOutsideOneMonthBeforeAsking) {
  db::TransactionGuard tx(*conn);
  insertBatch(*tx, 2, 7);
  tx.commit();
  // The 12th lies in none of the periods below. The first two still get the one-month text and not
  // the one about missing entries, so the dates are checked before entries are looked for.
  const Posted i = entry(7, QDate(2024, 3, 12), "10", caixa(), fornecedor());
  imported(i);
  struct Case {
    QDate first;
    QDate last;
    QString text;
  };
  const QString oneMonth = QStringLiteral("Agrupamento so pode ser realizado dentro do mesmo mes");
  // The month check compares the year as well. A reversed period within one month and a missing
  // first date share the invalid-period text; February 2024 is a valid month without imported
  // rows.
  const std::vector<Case> cases = {
      {QDate(2023, 3, 15), QDate(2024, 3, 10), oneMonth}, // same month, another year
      {QDate(2024, 3, 15), QDate(2024, 4, 10), oneMonth},
      {QDate(2024, 3, 20), QDate(2024, 3, 10), QStringLiteral("Período inválido !!!")},
      {QDate(), QDate(2024, 3, 10), QStringLiteral("Período inválido !!!")},
      {QDate(2024, 2, 1), QDate(2024, 2, 29), QStringLiteral("Nenhum lançamento importado no período.")},
  };
  const QString before = snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first.toString(Qt::ISODate).toStdString() + " " +
                 c.last.toString(Qt::ISODate).toStdString());
    presenter.clear();
    EXPECT_FALSE(EntryGroups(modules, presenter).GroupImportedBatches(context, c.first, c.last).written);
    // No answer is scripted and the refusal is the only text, so the question was never put.
    EXPECT_EQ(presenter.texts(), QStringList{c.text});
  }
  EXPECT_EQ(snapshot(), before);
}

// --- The grouping tool ----------------------------------------------------------------------

class GroupingToolTest : public EntryGroupsTest {
protected:
  // Lays out March 5 with three one-sided rows and a complete entry (dc) between them, March 6
  // with two one-sided rows around one that stays grouped, and one row in April. The one-sided
  // rows do not balance: 10 against 60 on the first day, 50 against 70 on the second.
  void SetUp() override {
    EntryGroupsTest::SetUp();
    const int batch = newBatch(2);
    s1 = entry(batch, kDay1, "10", caixa(), none());
    s2 = entry(batch, kDay1, "20", none(), fornecedor());
    dc = entry(batch, kDay1, "30", caixa(), fornecedor());
    s3 = entry(batch, kDay1, "40", none(), fornecedor());
    s4 = entry(batch, kDay2, "50", caixa(), none());
    grouped = entry(batch, kDay2, "60", none(), fornecedor());
    s5 = entry(batch, kDay2, "70", none(), fornecedor());
    outside = entry(batch, QDate(2024, 4, 2), "80", caixa(), none());
    // Posting gives each row a group, so those the tool should find must leave theirs first. The
    // row named grouped is left out on purpose, and its number is kept for comparison.
    for (const Posted& p : {s1, s2, dc, s3, s4, s5, outside})
      ungroup(p);
    groupedGroup = groupOf(grouped);
  }

  // Runs the tool over March 2024. The flag says whether rows with an account on one side only are
  // grouped too.
  GroupRunResult run(bool singleEntries) {
    return EntryGroups(modules, presenter)
        .GroupPeriod(context, {QDate(2024, 3, 1), QDate(2024, 3, 31)}, singleEntries);
  }

  Posted s1, s2, dc, s3, s4, grouped, s5, outside;
  int groupedGroup = 0;
};

TEST_F(GroupingToolTest, SingleEntriesOfOneDayShareAGroupAndPairsGetTheirOwn) {
  presenter.answerYes();
  const GroupRunResult result = run(true);
  EXPECT_TRUE(result.written);
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral(
                                   "O sistema concluiu o processamento!!!\nDeseja gravar definitivamente?")});
  // The day's rows share a group although 10 debited does not match 60 credited: the tool goes by
  // date here and does not ask for equal totals.
  const int day1 = groupOf(s1);
  EXPECT_GT(day1, 0);
  EXPECT_EQ(groupOf(s2), day1);
  EXPECT_EQ(groupOf(s3), day1); // the pair between them does not break the day's group
  const int pair = groupOf(dc);
  EXPECT_GT(pair, 0);
  EXPECT_NE(pair, day1);
  // A new day starts a new group, and the already grouped row between s4 and s5 does not split it.
  const int day2 = groupOf(s4);
  EXPECT_GT(day2, 0);
  EXPECT_NE(day2, day1);
  EXPECT_NE(day2, pair);
  EXPECT_EQ(groupOf(s5), day2);
  EXPECT_EQ(groupOf(grouped), groupedGroup);
  EXPECT_EQ(groupOf(outside), 0);
  // The groups are {s1, s2, s3}, {dc} and {s4, s5}: 3 groups over 3 + 1 + 2 = 6 entries.
  EXPECT_EQ(result.groups, 3);
  EXPECT_EQ(result.entries, 6);
  EXPECT_EQ(auditRows(), QStringList{QStringLiteral("Agrupar Lançamentos: [Período:=01/03/2024 a 31/03/2024; "
                                                    "Grupos:=3; Lançamentos:=6]")});
  EXPECT_EQ(invariant(), QString());
}

TEST_F(GroupingToolTest, WithoutSingleEntriesOnlyPairsAreGroupedAndNoWritesNothing) {
  // The No is tried with single entries included, the run that would write most. It leaves the
  // rows ungrouped for the second run.
  presenter.answerNo();
  const QString before = snapshot();
  EXPECT_FALSE(run(true).written);
  EXPECT_EQ(snapshot(), before);

  presenter.answerYes();
  const GroupRunResult result = run(false);
  EXPECT_TRUE(result.written);
  // Only dc has both accounts and no group within the period, so it is the one entry written.
  EXPECT_EQ(result.entries, 1);
  EXPECT_GT(groupOf(dc), 0);
  for (const Posted& p : {s1, s2, s3, s4, s5})
    EXPECT_EQ(groupOf(p), 0);
}

} // namespace
