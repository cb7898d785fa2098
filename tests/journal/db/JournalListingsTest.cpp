// The journal's searches and difference finders: which entries each kind
// lists and in what order, and where the journal does not balance.

#include "tests/journal/db/JournalFixture.h"

#include <map>

using namespace ld;
using namespace ld::test::journal;

namespace {

// Eight entries of company 2 (by batch) in two batches, March and April,
// two users, one group of two:
//
//        batch  no  date   amount  debit  credit  user  history
//   e1   B1     1   03-05  100     5      11      1     PAGAMENTO FORNECEDOR
//   e2   B1     2   03-05  40      13     5       2     APORTE DE CAPITAL
//   e3   B2     1   03-02  75      5      11      2     VENDA A VISTA
//   e4   B2     2   03-20  10      6      5       1     DEPRECIACAO
//   e5   B1     3   04-01  55      5      13      1     PAGAMENTO 50% SINAL
//   e6   B2     3   04-01  20      11     5       2     PAGAMENTO ALUGUEL
//   e7   B2     4   04-15  75      5      11      1     PAGAMENTO SERVICO     group G
//   e8   B2     5   04-15  75      13     5       1     CONTRAPARTIDA SERVICO group G
class JournalListings : public JournalDb {
protected:
  // Posts the eight entries in table order through post(), each in a transaction of its own that
  // is committed before a test reads. The order matters: entry numbers are expected to run within
  // each batch as they are posted, and e8 can join e7's group only once e7 exists.
  void SetUp() override {
    JournalDb::SetUp();
    // B1 is created before B2, and the listings ordered by batch count on B1 sorting first.
    b1 = newBatch(2);
    b2 = newBatch(2);
    struct Row {
      const char* label;
      int batch;
      int day;
      int month;
      const char* amount;
      int debit;
      int credit;
      int user;
      const char* history;
      bool grouped;
    };
    const Row rows[] = {
        {"e1", b1, 5, 3, "100", 5, 11, 1, "PAGAMENTO FORNECEDOR", false},
        {"e2", b1, 5, 3, "40", 13, 5, 2, "APORTE DE CAPITAL", false},
        {"e3", b2, 2, 3, "75", 5, 11, 2, "VENDA A VISTA", false},
        {"e4", b2, 20, 3, "10", 6, 5, 1, "DEPRECIACAO", false},
        {"e5", b1, 1, 4, "55", 5, 13, 1, "PAGAMENTO 50% SINAL", false},
        {"e6", b2, 1, 4, "20", 11, 5, 2, "PAGAMENTO ALUGUEL", false},
        {"e7", b2, 15, 4, "75", 5, 11, 1, "PAGAMENTO SERVICO", true},
        {"e8", b2, 15, 4, "75", 13, 5, 1, "CONTRAPARTIDA SERVICO", true},
    };
    for (const Row& r : rows) {
      Entry e;
      e.company = 2;
      e.byBatch = true;
      e.batch = r.batch;
      e.debit = {account(2, r.debit)};
      // Only e4 debits account 6, and it is the one entry whose debit side names an asset besides
      // the account.
      if (r.debit == 6) e.debit.asset = 1;
      e.credit = {account(2, r.credit)};
      e.amount = money(r.amount);
      e.date = QDate(2024, r.month, r.day);
      e.user = r.user;
      e.history = QString::fromUtf8(r.history);
      // A group of 0 asks for no existing group. When e7 is posted, group is still 0, so the
      // posting returns e7's own group, which is kept below. e8 then passes that number and lands
      // in the same group.
      e.group = r.grouped ? group : 0;
      const Posted p = post(e);
      if (r.grouped) group = p.group;
      // The key is the batch and entry number the posting returned, not the position in rows. e5
      // is the fifth row but the third entry of B1, so its key is {b1, 3}.
      labels[{p.batch, p.item}] = QString::fromLatin1(r.label);
    }
  }

  // One search's criteria, filled by position in the cases below, so inserting or moving a field
  // silently shifts every case. Fields left off the end stay null, which means the criterion is
  // not given. Dates come after eight fields that follow the kind, hence the long runs of empty
  // braces in a case that gives only dates.
  struct Search {
    QString kind;
    db::Value text{};
    db::Value searchKind{}; // PTIPOPESQ
    db::Value value1{};
    db::Value value2{};
    db::Value batch1{};
    db::Value batch2{};
    db::Value item1{};
    db::Value item2{};
    db::Value date1{};
    db::Value date2{};
    db::Value user{};
    db::Value account{};
  };

  // The labels of the rows a search procedure returns, in their order.
  QStringList list(const QString& procedure, const Search& s) {
    db::TransactionGuard tx(*conn);
    // The company is fixed at 2, the one the labels belong to. The placeholders stand in the
    // procedure's argument order, which is not the order of Search's fields: the search kind is
    // third there but next to last here. Binding by name keeps the two apart. The procedure name
    // cannot be a parameter, so it is put into the text.
    db::Statement q(
        *conn, *tx,
        QStringLiteral("select ID_LANCAMENTO, ID_ITEM from %1(2, :TEXTO, :V1, :V2, :L1, :L2, :I1, "
                       ":I2, :D1, :D2, :TIPO, :U, :PESQ, :P)")
            .arg(procedure));
    q.setParam(QStringLiteral("TEXTO"), s.text);
    q.setParam(QStringLiteral("V1"), s.value1);
    q.setParam(QStringLiteral("V2"), s.value2);
    q.setParam(QStringLiteral("L1"), s.batch1);
    q.setParam(QStringLiteral("L2"), s.batch2);
    q.setParam(QStringLiteral("I1"), s.item1);
    q.setParam(QStringLiteral("I2"), s.item2);
    q.setParam(QStringLiteral("D1"), s.date1);
    q.setParam(QStringLiteral("D2"), s.date2);
    // An empty kind is sent as null, so "no kind" and an unknown kind such as S reach the
    // procedure as different inputs.
    q.setParam(QStringLiteral("TIPO"), s.kind.isEmpty() ? db::Value() : db::Value(s.kind));
    q.setParam(QStringLiteral("U"), s.user);
    q.setParam(QStringLiteral("PESQ"), s.searchKind);
    q.setParam(QStringLiteral("P"), s.account);
    q.open(*tx);
    QStringList out;
    while (q.fetch()) {
      // A row that is not one of the eight entries becomes "?", so an unexpected row shows up in
      // the compared text instead of vanishing.
      const auto it =
          labels.find({static_cast<int>(q.value(0).toInt()), static_cast<int>(q.value(1).toInt())});
      out << (it == labels.end() ? QStringLiteral("?") : it->second);
    }
    return out;
  }

  int b1 = 0;
  int b2 = 0;
  // The group shared by e7 and e8; 0 until e7 has been posted.
  int group = 0;
  std::map<std::pair<int, int>, QString> labels;
};

// Bounds of the two months that hold the entries. e5 and e6 fall exactly on 1 April, so they show
// that a lower bound is inclusive and that a range ending on 31 March leaves them out.
const QDate kMarch1(2024, 3, 1);
const QDate kMarch31(2024, 3, 31);
const QDate kApril1(2024, 4, 1);
const QDate kApril30(2024, 4, 30);

TEST_F(JournalListings, EveryKindListsItsEntriesInItsOrder) {
  // Every entry by date, then batch, then entry number: e3 (2 March) comes before e1 although its
  // batch is later, and e5 (B1) before e6 (B2) on the same day.
  const QString all = QStringLiteral("e3 e1 e2 e4 e5 e6 e7 e8");
  struct Case {
    const char* name;
    Search search;
    QString expected;
  };
  const QString S = QStringLiteral("S");
  // The order depends on the kind. V sorts by amount first, so e5 (55) precedes the three entries
  // of 75, while E sorts by batch first, so e1 and e2 of B1 precede the earlier e3. C matches
  // either side: e6 debits account 11, the others credit it. G takes the group number through the
  // entry number range. In H, a null search kind asks for the exact text, yet a typed % still
  // works as a wildcard. U treats batches 0 to 0 as no range.
  const Case cases[] = {
      {"C account",
       {QStringLiteral("C"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, account(2, 11)},
       "e3 e1 e6 e7"},
      {"V amount", {QStringLiteral("V"), {}, {}, money("50"), money("80")}, "e5 e3 e7 e8"},
      {"H starting", {QStringLiteral("H"), QStringLiteral("PAGAMENTO"), QStringLiteral("P")}, "e1 e5 e6 e7"},
      {"H containing", {QStringLiteral("H"), QStringLiteral("SERVICO"), QStringLiteral("C")}, "e7 e8"},
      {"H exact", {QStringLiteral("H"), QStringLiteral("PAGAMENTO ALUGUEL"), {}}, "e6"},
      {"H typed %", {QStringLiteral("H"), QStringLiteral("%"), {}}, all},
      {"H typed % inside", {QStringLiteral("H"), QStringLiteral("%50%"), {}}, "e5"},
      {"D dates", {QStringLiteral("D"), {}, {}, {}, {}, {}, {}, {}, {}, kMarch1, kMarch31}, "e3 e1 e2 e4"},
      {"E dates by batch",
       {QStringLiteral("E"), {}, {}, {}, {}, {}, {}, {}, {}, kMarch1, kMarch31},
       "e1 e2 e3 e4"},
      {"L batches", {QStringLiteral("L"), {}, {}, {}, {}, b2, b2}, "e3 e4 e6 e7 e8"},
      {"T batch and entries", {QStringLiteral("T"), {}, {}, {}, {}, b2, b2, 2, 4}, "e4 e6 e7"},
      {"N entries", {QStringLiteral("N"), {}, {}, {}, {}, {}, {}, 2, 3}, "e2 e4 e5 e6"},
      {"U user", {QStringLiteral("U"), {}, {}, {}, {}, 0, 0, {}, {}, kMarch1, kApril30, 2}, "e3 e2 e6"},
      {"U user and batches",
       {QStringLiteral("U"), {}, {}, {}, {}, b1, b1, {}, {}, kMarch1, kApril30, 2},
       "e2"},
      {"A dates and batches",
       {QStringLiteral("A"), {}, {}, {}, {}, b2, b2, {}, {}, kApril1, kApril30},
       "e6 e7 e8"},
      {"G group", {QStringLiteral("G"), {}, {}, {}, {}, {}, {}, group, group}, "e7 e8"},
      {"no kind", {QString(), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}, all},
      {"other kind", {S, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}, all},
  };
  for (const Case& c : cases)
    EXPECT_EQ(list(QStringLiteral("SP_LIST_LANCAMENTO"), c.search).join(QLatin1Char(' ')), c.expected)
        << c.name;
}

// Runs the second search procedure, in which the dates bound every kind and no dates means no
// rows.
TEST_F(JournalListings, WithinAPeriodEveryKindKeepsToTheDatesAndHistoryOrdersByText) {
  struct Case {
    const char* name;
    Search search;
    QString expected;
  };
  // G does not filter by group here: e7 and e8 are in April, yet asking for their group in March
  // returns all four March entries. H sorts by the history text, so "PAGAMENTO 50%..." (e5) comes
  // before ALUGUEL (e6), FORNECEDOR (e1) and SERVICO (e7), against their date order. V with 50 to
  // 80 keeps only e3, since the other matches are in April.
  const Case cases[] = {
      {"G lists the month",
       {QStringLiteral("G"), {}, {}, {}, {}, {}, {}, group, group, kMarch1, kMarch31},
       "e3 e1 e2 e4"},
      {"no kind", {QString(), {}, {}, {}, {}, {}, {}, {}, {}, kApril1, kApril30}, "e5 e6 e7 e8"},
      {"C account",
       {QStringLiteral("C"), {}, {}, {}, {}, {}, {}, {}, {}, kApril1, kApril30, {}, account(2, 11)},
       "e6 e7"},
      {"V amount",
       {QStringLiteral("V"), {}, {}, money("50"), money("80"), {}, {}, {}, {}, kMarch1, kMarch31},
       "e3"},
      {"H by history",
       {QStringLiteral("H"),
        QStringLiteral("PAGAMENTO"),
        QStringLiteral("P"),
        {},
        {},
        {},
        {},
        {},
        {},
        kMarch1,
        kApril30},
       "e5 e6 e1 e7"},
      {"L batches", {QStringLiteral("L"), {}, {}, {}, {}, b2, b2, {}, {}, kMarch1, kMarch31}, "e3 e4"},
      {"N entries", {QStringLiteral("N"), {}, {}, {}, {}, {}, {}, 2, 3, kApril1, kApril30}, "e5 e6"},
      {"no dates, no rows", {QString(), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(list(QStringLiteral("SP_LIST_LANCAMENTO3"), c.search).join(QLatin1Char(' ')), c.expected)
        << c.name;
}

// Both searches list each entry with the record version it was read at,
// by which a grid's change or delete finds it changed since.
TEST_F(JournalListings, RowsCarryTheRecordVersionTheyWereReadAt) {
  for (const char* procedure : {"SP_LIST_LANCAMENTO", "SP_LIST_LANCAMENTO3"}) {
    SCOPED_TRACE(procedure);
    db::TransactionGuard tx(*conn);
    // Joins each listed row back to its table row in the same transaction and compares the listed
    // version with Firebird's own RDB$RECORD_VERSION. Kind D from March to April covers all eight
    // entries.
    db::Statement q(*conn, *tx,
                    QStringLiteral("select L.IT_VERSAO, I.RDB$RECORD_VERSION from %1(2, null, null, "
                                   "null, null, null, null, null, :D1, :D2, 'D', null, null, null) L "
                                   "join ITEM_LANCAMENTO I on I.ID_EMPRESA = 2 and "
                                   "I.ID_LANCAMENTO = L.ID_LANCAMENTO and I.ID_ITEM = L.ID_ITEM")
                        .arg(QLatin1String(procedure)));
    q.setParam(QStringLiteral("D1"), kMarch1);
    q.setParam(QStringLiteral("D2"), kApril30);
    q.open(*tx);
    int rows = 0;
    while (q.fetch()) {
      ++rows;
      EXPECT_FALSE(q.value(0).isNull());
      EXPECT_EQ(q.value(0).toInt(), q.value(1).toInt());
    }
    // Without this count, a search that returned nothing would pass, as the loop would check no
    // row. The inner join also drops a listed row that matches no entry, which would lower the
    // count.
    EXPECT_EQ(rows, 8);
  }
}

TEST_F(JournalListings, RowsCarryTheAccountsNamesAndCodes) {
  // e1, and a one-sided entry whose missing side has no names.
  Entry oneSided;
  oneSided.company = 2;
  oneSided.byBatch = true;
  oneSided.batch = b1;
  oneSided.debit = {account(2, 13)};
  oneSided.amount = money("3");
  // May lies outside the dates of the eight entries, so a search on this day alone finds just this
  // one.
  oneSided.date = QDate(2024, 5, 2);
  post(oneSided);

  db::TransactionGuard tx(*conn);
  // Reads one row from each search procedure: the first part picks e1 as entry 1 of B1, the second
  // picks the one-sided entry by its day. The codes are read only from the first procedure; nulls
  // hold their places in the second part so that the columns of the union line up.
  db::Statement q(
      *conn, *tx,
      QStringLiteral("select PL_DESCRICAO_DEBITO, PL_COD_ORDEM_DEBITO, PL_DESCRICAO_CREDITO, "
                     "PL_COD_ORDEM_CREDITO, IT_HISTORICO, IT_VALOR from SP_LIST_LANCAMENTO(2, null, "
                     "null, null, :L, :L, 1, 1, null, null, 'T', null, null, null) "
                     "union all select PL_DESCRICAO_DEBITO, null, PL_DESCRICAO_CREDITO, null, "
                     "IT_HISTORICO, IT_VALOR from SP_LIST_LANCAMENTO3(2, null, null, null, null, "
                     "null, null, null, :D, :D, 'D', null, null, null)"));
  q.setParam(QStringLiteral("L"), b1);
  q.setParam(QStringLiteral("D"), QDate(2024, 5, 2));
  q.open(*tx);
  ASSERT_TRUE(q.fetch());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("CAIXA"));
  EXPECT_EQ(q.value(1).toString(), QStringLiteral("1.1.01.001.0001"));
  EXPECT_EQ(q.value(2).toString(), QStringLiteral("FORNECEDOR A"));
  EXPECT_EQ(q.value(3).toString(), QStringLiteral("2.1.01.001.0001"));
  EXPECT_EQ(q.value(4).toString(), QStringLiteral("PAGAMENTO FORNECEDOR"));
  EXPECT_EQ(q.value(5).toMoney(), money("100"));
  ASSERT_TRUE(q.fetch());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("CAPITAL SOCIAL"));
  // The entry has no credit account, so the name is null, and the entry is still listed rather
  // than dropped for want of an account.
  EXPECT_TRUE(q.value(2).isNull());
  EXPECT_FALSE(q.fetch());
}

// Differences of company 1 in May:
//   05-02  pair 30 (user 1)                        balanced
//   05-03  pair 20 (user 1) and debit only 50 (user 2), one group
//   05-06  debit only 0.004 (user 2)
//   05-07  debit only 12 (no user) and credit only 12 (user 3), one group
//   06-01  debit only 9 (user 1), in the group of 05-02
class JournalDifferences : public JournalDb {
protected:
  void SetUp() override {
    JournalDb::SetUp();
    addUsers();
    exec(
        QStringLiteral("insert into USUARIO (ID_USUARIO, US_NOME, US_LOGIN) values (903, 'CARLA', 'carla')"));
    // Passing group 0 starts a new group, whose number later entries reuse to join it.
    const int g0502 = entry(5, 2, "30", 5, 11, 901, 0).group;
    const int g0503 = entry(5, 3, "20", 5, 11, 901, 0).group;
    entry(5, 3, "50", 13, 0, 902, g0503);
    entry(5, 6, "0.004", 5, 0, 902, 0);
    // Posted under user 901 and stripped of its user by the update below, which finds it by the
    // entry number kept here. The credit of 12 joins its group, so both the day and the group
    // balance although the two lines belong to different users.
    const Posted noUser = entry(5, 7, "12", 5, 0, 901, 0);
    entry(5, 7, "12", 0, 11, 903, noUser.group);
    exec(QStringLiteral("update ITEM_LANCAMENTO set ID_USUARIO = null where ID_EMPRESA = 1 and ID_ITEM = :I"),
         {{QStringLiteral("I"), noUser.item}});
    // Counted in, this line would make the group 39 against 30. It lies in June, so a search over
    // May must still see 30 against 30.
    entry(6, 1, "9", 5, 0, 901, g0502);
    groups = {g0502, g0503};
  }

  // An account of 0 leaves that side of the entry empty, which is how the one-sided entries are
  // made. The accounts are those of company 1.
  Posted entry(int month, int day, const char* amount, int debit, int credit, int user, int group) {
    Entry e;
    if (debit > 0) e.debit = {account(1, debit)};
    if (credit > 0) e.credit = {account(1, credit)};
    e.amount = money(amount);
    e.date = QDate(2024, month, day);
    e.user = user;
    e.group = group;
    return post(e);
  }

  // The rows of a difference procedure over May, as text.
  QStringList rows(const QString& procedure, const QString& kind, const db::Value& batch1 = {},
                   const db::Value& batch2 = {}) {
    db::TransactionGuard tx(*conn);
    // Company 1 and the month of May are fixed in the text. There is no ordering clause, so the
    // rows are compared in the order the procedure itself gives them.
    db::Statement q(
        *conn, *tx,
        QStringLiteral("select * from %1(1, :L1, :L2, '2024-05-01', '2024-05-31', :K)").arg(procedure));
    q.setParam(QStringLiteral("L1"), batch1);
    q.setParam(QStringLiteral("L2"), batch2);
    q.setParam(QStringLiteral("K"), kind);
    q.open(*tx);
    QStringList out;
    while (q.fetch()) {
      QStringList cells;
      for (int i = 0; i < q.columnCount(); ++i) {
        const db::Value v = q.value(i);
        const QString column = q.columnName(i);
        // Cells are formatted by column name, so one helper serves procedures with different
        // columns. Nulls are tested first and print as "-". Amounts keep three decimals, without
        // which the difference of 0.004 would look like zero. A day row reads as date, debit,
        // credit, difference and group, as in "05-03 70.000 20.000 50.000 -".
        if (v.isNull())
          cells << QStringLiteral("-");
        else if (column.startsWith(QLatin1String("RTOTAL")) || column == QLatin1String("RDIFERENCA"))
          cells << v.toMoney().toString(3, QLatin1Char('.'));
        else if (column == QLatin1String("RDATA"))
          cells << v.toDate().toString(QStringLiteral("MM-dd"));
        else
          cells << v.toString();
      }
      out << cells.join(QLatin1Char(' '));
    }
    return out;
  }

  std::vector<int> groups;
};

TEST_F(JournalDifferences, DaysThatDoNotBalanceAreListedToTheThirdDecimal) {
  // On 3 May the debits are 20 + 50 = 70 against a credit of 20. The 2nd (30 and 30) and the 7th
  // (12 and 12) balance and are left out.
  const QStringList expected = {QStringLiteral("05-03 70.000 20.000 50.000 -"),
                                QStringLiteral("05-06 0.004 0.000 0.004 -")};
  EXPECT_EQ(rows(QStringLiteral("SP_LIST_DIFERENCA_PERIODO"), QStringLiteral("D")), expected);
  // No batch range, given as nulls or as 0 to 0.
  EXPECT_EQ(rows(QStringLiteral("SP_LIST_DIFERENCA_PERIODO"), QStringLiteral("D"), 0, 0), expected);
  // A kind the procedure does not know gives no rows, not an error.
  EXPECT_EQ(rows(QStringLiteral("SP_LIST_DIFERENCA_PERIODO"), QStringLiteral("X")), QStringList());
}

TEST_F(JournalDifferences, GroupsThatDoNotBalanceWithinTheDatesAreListed) {
  // The group of 05-02 balances within May, whatever its June line; the
  // one of 05-07 balances too.
  const int g0503 = groups[1];
  // Here count() serves to read one integer, not to count: the group number of the only entry on 6
  // May, which the set-up did not keep.
  const int g0506 = static_cast<int>(
      count(QStringLiteral("select ID_ITEM_GRUPO from ITEM_LANCAMENTO where ID_EMPRESA = 1 and IT_DATA = "
                           "'2024-05-06'")));
  EXPECT_EQ(rows(QStringLiteral("SP_LIST_DIFERENCA_PERIODO"), QStringLiteral("G")),
            QStringList({QStringLiteral("- 70.000 20.000 50.000 %1").arg(g0503),
                         QStringLiteral("- 0.004 0.000 0.004 %1").arg(g0506)}));
}

TEST_F(JournalDifferences, EveryUserHasARowAndEntriesWithoutAUserTheirOwn) {
  // Users are listed even when they balance: ANA has 30 + 20 = 50 on both sides, her June line
  // being outside the dates. BRUNO has 50 + 0.004 in debits alone. The difference carries no sign:
  // CARLA's 12 of credit alone shows as 12.000, just like the 12 of debit without a user.
  EXPECT_EQ(rows(QStringLiteral("SP_LIST_DIFERENCA_USUARIO"), QStringLiteral("D"), 0, 0),
            QStringList({QStringLiteral("0 (sem usuário) 12.000 0.000 12.000"),
                         QStringLiteral("901 ANA 50.000 50.000 0.000"),
                         QStringLiteral("902 BRUNO 50.004 0.000 50.004"),
                         QStringLiteral("903 CARLA 0.000 12.000 12.000")}));
  // This procedure returns nothing for kind G, unlike the one that lists by period.
  EXPECT_EQ(rows(QStringLiteral("SP_LIST_DIFERENCA_USUARIO"), QStringLiteral("G")), QStringList());
}

TEST_F(JournalListings, DayDifferencesKeepToTheBatchRange) {
  // A one-sided entry in B2 only.
  Entry e;
  e.company = 2;
  e.byBatch = true;
  e.batch = b2;
  e.debit = {account(2, 5)};
  e.amount = money("7");
  // No other entry falls on 9 March, and the others are two-sided, so this is the only day in
  // March that can show a difference.
  e.date = QDate(2024, 3, 9);
  post(e);
  const auto days = [this](int from, int to) {
    db::TransactionGuard tx(*conn);
    db::Statement q(*conn, *tx,
                    QStringLiteral("select RDATA from SP_LIST_DIFERENCA_PERIODO(2, :L1, :L2, '2024-03-01', "
                                   "'2024-03-31', 'D')"));
    q.setParam(QStringLiteral("L1"), from);
    q.setParam(QStringLiteral("L2"), to);
    q.open(*tx);
    QStringList out;
    while (q.fetch())
      out << q.value(0).toDate().toString(Qt::ISODate);
    return out;
  };
  EXPECT_EQ(days(b1, b1), QStringList());
  EXPECT_EQ(days(b2, b2), QStringList({QStringLiteral("2024-03-09")}));
  EXPECT_EQ(days(0, 0), QStringList({QStringLiteral("2024-03-09")}));
}

TEST_F(JournalListings, ListingByTypeAndTheGeneralListing) {
  exec(QStringLiteral(
           "update ITEM_LANCAMENTO set IT_TIPO = 'I', IT_SISTEMA_EXPORTADOR = '0' where ID_EMPRESA = 2 "
           "and ID_ITEM_GRUPO <> :G"),
       {{QStringLiteral("G"), group}});
  const auto ec = [this](const db::Value& d1, const db::Value& d2, const db::Value& type, int l1, int l2) {
    db::TransactionGuard tx(*conn);
    db::Statement q(
        *conn, *tx,
        QStringLiteral("select ID_LANCAMENTO, ID_ITEM from SP_LIST_LANCAMENTO_EC(2, :D1, :D2, :T, :L1, "
                       ":L2)"));
    q.setParam(QStringLiteral("D1"), d1);
    q.setParam(QStringLiteral("D2"), d2);
    q.setParam(QStringLiteral("T"), type);
    q.setParam(QStringLiteral("L1"), l1);
    q.setParam(QStringLiteral("L2"), l2);
    q.open(*tx);
    QStringList out;
    while (q.fetch())
      out << labels[{static_cast<int>(q.value(0).toInt()), static_cast<int>(q.value(1).toInt())}];
    return out.join(QLatin1Char(' '));
  };
  const db::Value I(QStringLiteral("I"));
  EXPECT_EQ(ec(kMarch1, kMarch31, I, 0, 0), QStringLiteral("e3 e1 e2 e4"));
  EXPECT_EQ(ec(kMarch1, kApril30, I, b1, b1), QStringLiteral("e1 e2 e5"));
  EXPECT_EQ(ec(kMarch1, kMarch31, I, b2, b2), QStringLiteral("e3 e4"));
  // With a batch range the dates may be null, and the listing then covers the whole batch: e6 of
  // April joins e3 and e4. With neither dates nor a range, the next line expects nothing.
  EXPECT_EQ(ec({}, {}, I, b2, b2), QStringLiteral("e3 e4 e6"));
  EXPECT_EQ(ec({}, {}, I, 0, 0), QString());
  EXPECT_EQ(ec(kMarch1, kApril30, QStringLiteral("N"), 0, 0), QStringLiteral("e7 e8"));
  // A null type matches no entry; it does not stand for every type.
  EXPECT_EQ(ec(kMarch1, kApril30, {}, 0, 0), QString());

  // Another company's entry never shows in the company's listing.
  Entry other;
  // An entry of company 1 dated within the range used below, so that a listing which leaves it out
  // does so because of the company and not the date.
  other.debit = {account(1, 5)};
  other.credit = {account(1, 11)};
  other.amount = money("1");
  other.date = QDate(2024, 3, 10);
  post(other);
  const auto general = [this](const QString& kind) {
    db::TransactionGuard tx(*conn);
    db::Statement q(
        *conn, *tx,
        QStringLiteral("select ID_EMPRESA, ID_LANCAMENTO, ID_ITEM from SP_LIST_LANCAMENTO_GERAL_03(2, "
                       "'2024-03-05', '2024-04-01', :K)"));
    q.setParam(QStringLiteral("K"), kind);
    q.open(*tx);
    QStringList out;
    // The company is tested before the label is looked up, because labels are keyed by batch and
    // entry number alone and a number from company 1 could match one of company 2.
    while (q.fetch())
      out << (q.value(0).toInt() == 2
                  ? labels[{static_cast<int>(q.value(1).toInt()), static_cast<int>(q.value(2).toInt())}]
                  : QStringLiteral("other"));
    return out.join(QLatin1Char(' '));
  };
  // P keeps to the dates, both ends included: e1 and e2 fall on the first day, e5 and e6 on the
  // last. V ignores the dates and lists all of company 2, from e3 on 2 March to e8 on 15 April. T
  // ignores the company as well, and the entry of company 1 comes first although e3 is earlier, so
  // the company sorts before the date.
  EXPECT_EQ(general(QStringLiteral("P")), QStringLiteral("e1 e2 e4 e5 e6"));
  EXPECT_EQ(general(QStringLiteral("V")), QStringLiteral("e3 e1 e2 e4 e5 e6 e7 e8"));
  EXPECT_EQ(general(QStringLiteral("T")), QStringLiteral("other e3 e1 e2 e4 e5 e6 e7 e8"));
}

} // namespace
