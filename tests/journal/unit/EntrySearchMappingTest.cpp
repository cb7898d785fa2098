// The search page's mapping of its controls to a call of the search
// procedures, the field list and its period controls, the rows' colours,
// the legend and status texts, the account code typed on the "Conta"
// sub-page, and the difference page's checks and calls.

#include "tests/support/QStringPrinter.h"

#include "journal/DifferenceFinder.h"
#include "journal/EntrySearch.h"
#include "journal/WorkbenchContext.h"

#include <gtest/gtest.h>

using namespace ld;
using namespace ld::journal;

namespace {

// Gives the mapping tests the three settings they depend on: the company that goes into
// PID_EMPRESA, the batch switch that decides whether batch numbers take part, and the exercise
// start that dates are checked against. The tests hand it to a function that returns a call or a
// refusal, then read the parameters by name, so no database is needed. Batches are off unless a
// test asks for them.
WorkbenchContext context(bool batches = false) {
  WorkbenchContext c;
  c.Company = 7;
  c.UseBatches = batches;
  c.ExerciseStart = QDate(2024, 1, 1);
  return c;
}

Money m(int whole) {
  return Money::fromInt(whole);
}

// A request on a field, with the period of March and the "Data" dates of
// 10 to 20 March.
SearchRequest on(SearchField field, bool period = true) {
  // Account, amounts, batches, entry numbers and history text keep their defaults. The "none",
  // "zero" and "star" rows below rely on this, as they test a field that nobody has filled in.
  SearchRequest r;
  r.field = field;
  r.periodChecked = period;
  r.periodStart = QDate(2024, 3, 1);
  r.periodEnd = QDate(2024, 3, 31);
  r.dateFrom = QDate(2024, 3, 10);
  r.dateTo = QDate(2024, 3, 20);
  return r;
}

// Turns a null parameter into a visible word, so that a table of plain strings can expect null and
// a failure message shows it.
QString text(const db::Value& v) {
  return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

// A field that has no usable value does not fail: the call is still made, with a null PTIPO. Each
// filled field sends its own letter. The rows are built step by step because each one changes just
// a few members of the base request.
TEST(EntrySearchMapping, EachFieldGivesItsKindOrListsEverything) {
  struct Case {
    const char* name;
    SearchRequest request;
    const char* kind; // "<null>": every entry
  };
  std::vector<Case> cases;
  cases.push_back({"account none", on(SearchField::Account), "<null>"});
  SearchRequest r = on(SearchField::Account);
  r.account = 7005;
  cases.push_back({"account", r, "C"});
  cases.push_back({"amount zero", on(SearchField::Amount), "<null>"});
  // Starting again from on() drops the account set for the row before, so one field's value can't
  // leak into another field's rows.
  r = on(SearchField::Amount);
  // One bound is enough to count as filled: the lower amount is still at its default here, and the
  // kind is already "V".
  r.amountTo = m(20);
  cases.push_back({"amount", r, "V"});
  cases.push_back({"history star", on(SearchField::History), "<null>"});
  r = on(SearchField::History);
  // Spaces alone count as no text, so this row lists everything just like the untouched one.
  r.historyText = QStringLiteral("   ");
  cases.push_back({"history blank", r, "<null>"});
  r.historyText = QStringLiteral("PAG");
  cases.push_back({"history", r, "H"});
  r = on(SearchField::Date);
  // With both dates empty the search lists everything. An empty start date alone is refused
  // instead, as DateBeforeTheExerciseIsRefused shows.
  r.dateFrom = r.dateTo = QDate();
  cases.push_back({"date empty", r, "<null>"});
  cases.push_back({"date", on(SearchField::Date), "D"});
  cases.push_back({"batch zero", on(SearchField::Batch), "<null>"});
  r = on(SearchField::Batch);
  r.batchTo = 4;
  cases.push_back({"batch", r, "L"});
  r = on(SearchField::BatchAndEntry);
  // A last number alone does not make the search specific, and the kind stays null. Once entryFrom
  // is 1 the same request becomes "T", although its batch is still unset.
  r.entryTo = 9;
  cases.push_back({"batch/entry without batch and first number", r, "<null>"});
  r.entryFrom = 1;
  cases.push_back({"batch/entry", r, "T"});
  cases.push_back({"entry zero", on(SearchField::Entry), "<null>"});
  r = on(SearchField::Entry);
  r.entryFrom = 4;
  cases.push_back({"entry", r, "N"});
  for (const Case& c : cases) {
    // Batches are switched on for all rows, so the "N" row also shows that the entry field keeps
    // its own kind while batches are in use.
    const SearchOutcome out = RunSearch(c.request, context(true));
    // The assertion has to stop the test here, since the next lines dereference the call.
    ASSERT_TRUE(out.call) << c.name;
    EXPECT_EQ(text(out.call->param(QStringLiteral("PTIPO"))), QString::fromLatin1(c.kind)) << c.name;
    EXPECT_EQ(out.call->param(QStringLiteral("PID_EMPRESA")).toInt(), 7) << c.name;
    EXPECT_TRUE(out.call->param(QStringLiteral("PID_USUARIO")).isNull()) << c.name;
  }
}

// With the period checked, the call goes to SP_LIST_LANCAMENTO3 with the period's dates. Without
// it, SP_LIST_LANCAMENTO gets the 10 to 20 March dates. The date field takes its procedure from
// the same switch but keeps its own dates.
TEST(EntrySearchMapping, PeriodChoosesTheProcedureAndTheDates) {
  struct Case {
    SearchField field;
    bool period;
    const char* procedure;
    QDate from;
    QDate to;
  };
  // The two ranges share no bound, so each date found in the call tells which pair it was taken
  // from.
  const QDate p1(2024, 3, 1), p2(2024, 3, 31), d1(2024, 3, 10), d2(2024, 3, 20);
  const Case cases[] = {
      {SearchField::History, true, "SP_LIST_LANCAMENTO3", p1, p2},
      {SearchField::History, false, "SP_LIST_LANCAMENTO", d1, d2},
      // "Data" searches its own dates, with or without the period.
      {SearchField::Date, true, "SP_LIST_LANCAMENTO3", d1, d2},
      {SearchField::Date, false, "SP_LIST_LANCAMENTO", d1, d2},
      {SearchField::Amount, false, "SP_LIST_LANCAMENTO", d1, d2},
  };
  for (const Case& c : cases) {
    const SearchOutcome out = RunSearch(on(c.field, c.period), context());
    ASSERT_TRUE(out.call);
    EXPECT_EQ(out.call->procedure, QString::fromLatin1(c.procedure));
    EXPECT_EQ(out.call->param(QStringLiteral("PDATA1")).toDate(), c.from);
    EXPECT_EQ(out.call->param(QStringLiteral("PDATA2")).toDate(), c.to);
  }
}

TEST(EntrySearchMapping, DateBeforeTheExerciseIsRefused) {
  // The first value is the day before the exercise starts on 1 January 2024. The second is an
  // invalid date, while dateTo is still 20 March, so the request is not empty and gets the same
  // refusal.
  for (const QDate& from : {QDate(2023, 12, 31), QDate()}) {
    SearchRequest r = on(SearchField::Date);
    r.dateFrom = from;
    const SearchOutcome out = RunSearch(r, context());
    EXPECT_FALSE(out.call);
    EXPECT_EQ(out.error, QStringLiteral("Data está fora do exercício !!!"));
  }
  // The period alone is not checked against the exercise.
  SearchRequest r = on(SearchField::History);
  r.periodStart = QDate(2020, 1, 1);
  EXPECT_TRUE(RunSearch(r, context()).call);
}

TEST(EntrySearchMapping, HistoryTextTravelsAsItIsWithThePatternKind) {
  // The quote and the percent sign are there to show that the text is neither escaped nor extended
  // with wildcards. How it should match travels apart from it in PTIPOPESQ: "P" for the start, "C"
  // for anywhere and null for an exact match.
  const QString typed = QStringLiteral("D'ÁGUA 50%");
  const std::pair<HistoryMatch, const char*> cases[] = {
      {HistoryMatch::StartingWith, "P"}, {HistoryMatch::Containing, "C"}, {HistoryMatch::Exactly, "<null>"}};
  for (const auto& [match, kind] : cases) {
    SearchRequest r = on(SearchField::History);
    r.historyText = typed;
    r.historyMatch = match;
    const SearchOutcome out = RunSearch(r, context());
    ASSERT_TRUE(out.call);
    EXPECT_EQ(out.call->param(QStringLiteral("PTEXTO")).toString(), typed);
    EXPECT_EQ(text(out.call->param(QStringLiteral("PTIPOPESQ"))), QString::fromLatin1(kind));
    // The typed text must not show up in the filter, which is empty for the default entry kind.
    EXPECT_TRUE(out.call->filter.isEmpty());
  }
}

TEST(EntrySearchMapping, BatchAndEntryUsesTheOneBatchForBothBounds) {
  SearchRequest r = on(SearchField::BatchAndEntry);
  r.batchFrom = 7;
  r.batchTo = 99; // the hidden "Lote Final" plays no part
  r.entryFrom = 2;
  r.entryTo = 5;
  const SearchOutcome out = RunSearch(r, context(true));
  ASSERT_TRUE(out.call);
  // Both bounds are 7. If batchTo were used, PLOTE_FIM would be 99.
  EXPECT_EQ(out.call->param(QStringLiteral("PLOTE_INI")).toInt(), 7);
  EXPECT_EQ(out.call->param(QStringLiteral("PLOTE_FIM")).toInt(), 7);
  EXPECT_EQ(out.call->param(QStringLiteral("PITEM1")).toInt(), 2);
  EXPECT_EQ(out.call->param(QStringLiteral("PITEM2")).toInt(), 5);
}

TEST(EntrySearchMapping, EntryKindIsOneOfThreeFixedFilters) {
  // COALESCE makes a null account count as 0, so an entry with either side missing is single. The
  // double clause needs no COALESCE, because in SQL a comparison of null with 0 is not true and
  // the row drops out.
  const std::pair<EntryKindFilter, const char*> cases[] = {
      {EntryKindFilter::All, ""},
      {EntryKindFilter::SingleEntry,
       "(COALESCE(ID_PLANO_DEBITO, 0) = 0 OR COALESCE(ID_PLANO_CREDITO, 0) = 0)"},
      {EntryKindFilter::DoubleEntry, "(ID_PLANO_DEBITO > 0 AND ID_PLANO_CREDITO > 0)"}};
  for (const auto& [kind, clause] : cases) {
    SearchRequest r = on(SearchField::History);
    // The text contains SQL syntax, so a clause that took in any part of it would differ from the
    // fixed one expected below.
    r.historyText = QStringLiteral("X') OR 1=1 --");
    r.kind = kind;
    const SearchOutcome out = RunSearch(r, context());
    ASSERT_TRUE(out.call);
    EXPECT_EQ(out.call->filter, QString::fromLatin1(clause));
  }
}

// These pages build their calls directly, without a SearchRequest. The same parameters carry
// different things depending on PTIPO, so each call is checked for its letter together with the
// values that belong to it.
TEST(EntrySearchMapping, CallsOfTheOtherPages) {
  const WorkbenchContext batches = context(true);
  const WorkbenchContext none = context(false);
  // With batches the entry is found by batch and number, kind "T". Without them the batch can't
  // identify it, and the same arguments give kind "N".
  SearchCall c = LocateEntryCall(3, 12, batches);
  EXPECT_EQ(c.procedure, QStringLiteral("SP_LIST_LANCAMENTO"));
  EXPECT_EQ(c.param(QStringLiteral("PTIPO")).toString(), QStringLiteral("T"));
  EXPECT_EQ(c.param(QStringLiteral("PLOTE_INI")).toInt(), 3);
  EXPECT_EQ(c.param(QStringLiteral("PITEM2")).toInt(), 12);
  EXPECT_EQ(LocateEntryCall(3, 12, none).param(QStringLiteral("PTIPO")).toString(), QStringLiteral("N"));

  const QDate a(2024, 3, 1), b(2024, 3, 31);
  c = UserEntriesCall(5, a, b, 2, 4, none);
  EXPECT_EQ(c.param(QStringLiteral("PTIPO")).toString(), QStringLiteral("U"));
  EXPECT_EQ(c.param(QStringLiteral("PID_USUARIO")).toInt(), 5);
  // Batch bounds 2 and 4 were passed in, but with batches off they have to reach the procedure as
  // null. The same call with batches on sends the 4.
  EXPECT_TRUE(c.param(QStringLiteral("PLOTE_INI")).isNull());
  EXPECT_TRUE(c.param(QStringLiteral("PTIPOPESQ")).isNull());
  EXPECT_EQ(UserEntriesCall(5, a, b, 2, 4, batches).param(QStringLiteral("PLOTE_FIM")).toInt(), 4);

  c = GroupEntriesCall(44, a, b, 2, 4, none);
  EXPECT_EQ(c.param(QStringLiteral("PTIPO")).toString(), QStringLiteral("G"));
  // The group number 44 travels in both entry number parameters, as there is no separate parameter
  // for it in what is checked here.
  EXPECT_EQ(c.param(QStringLiteral("PITEM1")).toInt(), 44);
  EXPECT_EQ(c.param(QStringLiteral("PITEM2")).toInt(), 44);
  EXPECT_TRUE(c.param(QStringLiteral("PLOTE_INI")).isNull());

  c = BatchEntriesCall(6, QDate(2024, 1, 1), QDate(2024, 12, 31), batches);
  EXPECT_EQ(c.param(QStringLiteral("PTIPO")).toString(), QStringLiteral("A"));
  EXPECT_EQ(c.param(QStringLiteral("PLOTE_FIM")).toInt(), 6);
  EXPECT_EQ(c.param(QStringLiteral("PDATA2")).toDate(), QDate(2024, 12, 31));
}

// Positions in the list depend on the batch switch. The first four fields are fixed, but position
// 4 is the batch with batches on and the entry number with them off, so a position must be read
// with the same switch that built the captions.
TEST(EntrySearchFields, ListAndPeriodControlsByPosition) {
  EXPECT_EQ(SearchFieldCaptions(true),
            (QStringList{QStringLiteral("Conta"), QStringLiteral("Valor"), QStringLiteral("Histórico"),
                         QStringLiteral("Data"), QStringLiteral("Lote"), QStringLiteral("Lote/Lançamento")}));
  // Taking everything from position 4 on also proves that the shorter list ends there, which is
  // why position 5 has no field.
  EXPECT_EQ(SearchFieldCaptions(false).mid(4), QStringList{QStringLiteral("Lançamento")});
  EXPECT_EQ(SearchFieldAt(4, false), SearchField::Entry);
  EXPECT_EQ(SearchFieldAt(5, false), std::nullopt);
  EXPECT_EQ(SearchFieldPosition(SearchField::Date, true), 3);

  struct Case {
    int position;
    bool changes;
    bool visible;
    bool uncheck;
  };
  // Position 3, the date field, hides the period because it searches its own dates. Position 1,
  // the amount, leaves it visible but unchecks it. Positions outside 0 to 5, such as -1, give no
  // value at all, which means that the controls stay as they are.
  const Case cases[] = {{0, true, true, false},   {1, true, true, true},    {2, true, true, false},
                        {3, true, false, false},  {4, true, true, false},   {5, true, true, false},
                        {6, false, false, false}, {-1, false, false, false}};
  for (const Case& c : cases) {
    const std::optional<PeriodControls> p = PeriodControlsFor(c.position);
    // Presence is asserted first, so the loop skips the comparison only for rows that expect no
    // change.
    ASSERT_EQ(p.has_value(), c.changes) << c.position;
    if (!p) continue;
    EXPECT_EQ(p->visible, c.visible) << c.position;
    EXPECT_EQ(p->uncheck, c.uncheck) << c.position;
  }
}

TEST(EntrySearchRows, ColourByTypeBatchGroupAndSource) {
  struct Case {
    const char* type;
    int batch;
    int group;
    const char* historyF;
    const char* exporter;
    RowColour colour;
  };
  // A type has its own colour until another source overrides it. "D" is DarkTeal, but with "abc"
  // as historyF it turns Grey, while two spaces leave "E" Maroon. Exporter "X" gives Grey even
  // where "N" with batch 3 and group 7 would be Olive. Exporter "0" leaves "I" Navy. Olive needs
  // both a batch and a group.
  const Case cases[] = {
      {"E", 0, 0, "  ", "", RowColour::Maroon},   {"I", 3, 7, "", "0", RowColour::Navy},
      {"D", 0, 0, "", "", RowColour::DarkTeal},   {"N", 3, 7, "", "", RowColour::Olive},
      {"N", 0, 7, "", "", RowColour::WindowText}, {"N", 3, 0, "", "", RowColour::WindowText},
      {"I", 0, 0, "", "X", RowColour::Grey},      {"D", 0, 0, "abc", "", RowColour::Grey},
      {"N", 3, 7, "", "X", RowColour::Grey},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EntryRowColour(QString::fromLatin1(c.type), c.batch, c.group, QString::fromLatin1(c.historyF),
                             QString::fromLatin1(c.exporter)),
              c.colour)
        << c.type << c.batch << c.group << c.historyF << c.exporter;
}

TEST(EntrySearchRows, StatusTextsAndLegendWordsByTypeAndSource) {
  struct Case {
    const char* type;
    const char* exporter;
    const char* search;
    const char* ledger;
    QList<LegendWord> words;
  };
  // The exporter matters for type "I", where it picks the wording and the second legend word. Code
  // "4" has a legend word but no status text, and "X" gets just the Import word. An ordinary "N"
  // entry has neither text nor words.
  const Case cases[] = {
      {"E", "", "Lançamento Encerrado", "Lançamento Encerrado", {LegendWord::Closing}},
      {"D",
       "",
       "Lançamento de Correção e Depreciação",
       "Lançamento de Correção e Depreciação",
       {LegendWord::Depreciation}},
      {"I",
       "0",
       "Lançamento de Importação ( Sistema Fiscal )",
       "Lançamento de Importação Fiscal",
       {LegendWord::Import, LegendWord::Fiscal}},
      {"I",
       "1",
       "Lançamento de Importação ( Sistema Davazedu )",
       "Lançamento de Importação de Rovevozoidade",
       {LegendWord::Import, LegendWord::Rarorivu}},
      {"I",
       "2",
       "Lançamento de Importação ( Sistema Zodad )",
       "Lançamento de Importação de Zodad",
       {LegendWord::Import, LegendWord::Zodad}},
      {"I",
       "3",
       "Lançamento de Importação ( Sistema Automação )",
       "Lançamento de Importação de Automação",
       {LegendWord::Import, LegendWord::Automation}},
      {"I", "4", "", "", {LegendWord::Import, LegendWord::Others}},
      {"I", "X", "", "", {LegendWord::Import}},
      {"N", "", "", "", {}},
  };
  for (const Case& c : cases) {
    const QString type = QString::fromLatin1(c.type);
    const QString source = QString::fromLatin1(c.exporter);
    EXPECT_EQ(FoundEntryStatusText(type, source, FoundEntrySource::Search), QString::fromUtf8(c.search));
    // The group grid shares the wording of the search page. The ledger has its own texts for
    // imports, so the source has to be passed along with the type.
    EXPECT_EQ(FoundEntryStatusText(type, source, FoundEntrySource::GroupGrid), QString::fromUtf8(c.search));
    EXPECT_EQ(FoundEntryStatusText(type, source, FoundEntrySource::Ledger), QString::fromUtf8(c.ledger));
    // Lists compare in order, so Import has to come before the word for its source.
    EXPECT_EQ(LegendWordsFor(type, source), c.words) << c.type << c.exporter;
  }
  EXPECT_EQ(LegendWordText(LegendWord::Rarorivu), QStringLiteral("Rarorivu"));
  EXPECT_EQ(LegendWordText(LegendWord::BankStatement), QStringLiteral("Conciliação Bancária"));
}

TEST(EntrySearchAccountCode, DigitsAndCheckDigit) {
  struct Case {
    const char* typed;
    bool checkDigit;
    int account;
    const char* error;
  };
  // With the check digit on, the last digit is split off and compared: 38 gives 3 + 8 = 11, then 1
  // + 1 = 2, so "382" is accepted and "383" refused. With it off, all digits belong to the code.
  // The eleven nines do not fit a 32-bit int and give account 0 without a message.
  const Case cases[] = {
      {"38-2", true, 38, ""},
      {"382", true, 38, ""},
      {"383", true, 0, "Digito verificador inválido !!!"},
      {"", true, 0, ""},
      {"1234", false, 1234, ""},
      {"12a4", false, 124, ""},
      {"99999999999", false, 0, ""},
  };
  for (const Case& c : cases) {
    const TypedAccount t = ReadSearchAccountCode(QString::fromLatin1(c.typed), c.checkDigit);
    EXPECT_EQ(t.account, c.account) << c.typed;
    EXPECT_EQ(t.error, QString::fromUtf8(c.error)) << c.typed;
  }
}

// The batch checks come before the date check and are skipped when batches are off. That is why 0
// and 0 pass in the later rows. Only the reversed range sends the cursor back to the initial
// batch.
TEST(DifferenceChecks, RefusalsInOrder) {
  struct Case {
    bool batches;
    int from;
    int to;
    QDate d1;
    QDate d2;
    const char* text; // "" when accepted
    bool focusBatch;
  };
  // The exercise starts on 1 January 2024, so one date lies inside it and the other before it. The
  // row that runs from out to in is accepted: an early start alone is no reason to refuse.
  const QDate in(2024, 3, 1), out(2023, 3, 1);
  const Case cases[] = {
      {true, 0, 5, in, in, "Informe um lote válido !!!", false},
      {true, 5, 0, in, in, "Informe um lote válido !!!", false},
      {true, 6, 5, in, in, "Inicial maior que lote final !!!", true},
      {true, 5, 5, out, out, "Informe uma data válida !!!", false},
      {false, 0, 0, out, out, "Informe uma data válida !!!", false},
      {false, 0, 0, QDate(), QDate(), "Informe uma data válida !!!", false},
      {false, 0, 0, out, in, "", false},
      {true, 5, 5, in, in, "", false},
  };
  for (const Case& c : cases) {
    const std::optional<DifferenceRefusal> r =
        CheckDifferenceRequest({c.from, c.to, c.d1, c.d2}, context(c.batches));
    // An accepted request returns no refusal, which is mapped to an empty string to match the
    // table's "".
    EXPECT_EQ(r ? r->text : QString(), QString::fromUtf8(c.text));
    if (r) {
      EXPECT_EQ(r->focusInitialBatch, c.focusBatch);
    }
  }
}

// All three calls come from one request, so the differences between them are due to the function
// and the batch switch alone.
TEST(DifferenceChecks, CallsByBatchSwitch) {
  const DifferenceRequest r{2, 4, QDate(2024, 3, 1), QDate(2024, 3, 31)};
  for (const bool batches : {true, false}) {
    const DifferenceCall day = DayDifferencesCall(r, context(batches));
    EXPECT_EQ(day.procedure, QStringLiteral("SP_LIST_DIFERENCA_PERIODO"));
    EXPECT_EQ(day.param(QStringLiteral("PTIPO")).toString(), QStringLiteral("D"));
    EXPECT_EQ(day.param(QStringLiteral("PLOTE_INI")).isNull(), !batches);
    const DifferenceCall user = UserDifferencesCall(r, context(batches));
    EXPECT_EQ(user.procedure, QStringLiteral("SP_LIST_DIFERENCA_USUARIO"));
    EXPECT_EQ(user.param(QStringLiteral("PLOTE_FIM")).toInt(), batches ? 4 : 0);
    const DifferenceCall group = GroupDifferencesCall(r, context(batches));
    EXPECT_EQ(group.param(QStringLiteral("PTIPO")).toString(), QStringLiteral("G"));
    // The group call has no use for the request's batches 2 to 4: the bound reads as 0 with the
    // switch on as well as off.
    EXPECT_EQ(group.param(QStringLiteral("PLOTE_INI")).toInt(), 0);
    EXPECT_EQ(group.param(QStringLiteral("PDATA_FIM")).toDate(), QDate(2024, 3, 31));
  }
}

} // namespace
