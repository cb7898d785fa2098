// The journal helpers of the accounting library against stand-in procedures
// of the posting signatures that record what they are given: what each input
// receives, the zeros of an unused side, the batch flag, the caller's
// transaction, the unchanged-entry check, and the two company dates.

#include "tests/masterdata/db/MasterdataFixture.h"

#include "framework/data/SqlBuilderQuery.h"
#include "masterdata/AccountingLib.h"

using namespace ld;
using ld::masterdata::AccountingLib;
using ld::masterdata::EntryItem;
using ld::masterdata::EntrySide;

namespace ld::masterdata {
// Readable sides in failure messages.
inline std::ostream& operator<<(std::ostream& os, const EntrySide& s) {
  // Prints account, branch, cost centre and asset, for instance {110,2,3,4}. The operator stands
  // in the namespace of EntrySide because GoogleTest finds it there through argument-dependent
  // lookup.
  return os << '{' << s.account << ',' << s.branch << ',' << s.costCentre << ',' << s.asset << '}';
}
} // namespace ld::masterdata

namespace {

// The stamp that the library is expected to send. No test here sets a clock, so the base fixture
// has to supply this same moment.
const QDateTime kClock(QDate(2024, 5, 10), QTime(14, 30, 0));

// The stand-ins: same names and parameters as the journal's procedures; each
// keeps its inputs in a table of its own (columns named after the inputs).
const char* const kStandIns[] = {
    "recreate table STANDIN_ITEM (PID_EMPRESA integer, PID_LANCAMENTO integer, PID_ITEM integer, "
    "PID_PLANO_DEBITO integer, PID_FILIAL_DEBITO integer, PID_CUSTO_DEBITO integer, "
    "PID_PATRIMONIO_DEBITO integer, PID_PLANO_CREDITO integer, PID_FILIAL_CREDITO integer, "
    "PID_CUSTO_CREDITO integer, PID_PATRIMONIO_CREDITO integer, PIT_VALOR numeric(15,3), PIT_DATA date, "
    "PIT_HISTORICO varchar(100), PEXERCICIO date, PTIPO char(1), PLOTE char(1), PID_USUARIO integer, "
    "PDT_UPDATE timestamp, PIT_SISTEMA_EXPORTADOR char(1), PIT_HISTORICO_COMPLEMENTO varchar(100), "
    "PIT_TIPO_LALUR char(1), PID_ITEM_GRUPO integer, PIT_LANCAMENTO_EXPURGADO char(1), PIT_DATA_F date, "
    "PIT_HISTORICO_F varchar(100), PIT_DATA_EF date, PIT_HISTORICO_EF varchar(100), PID_DEBITO_F integer, "
    "PID_CREDITO_F integer, PID_DEBITO_EF integer, PID_CREDITO_EF integer)",
    "create or alter procedure SP_INSERT_ITEM (PID_EMPRESA integer, PID_LANCAMENTO integer, PID_ITEM "
    "integer, "
    "PID_PLANO_DEBITO integer, PID_FILIAL_DEBITO integer, PID_CUSTO_DEBITO integer, "
    "PID_PATRIMONIO_DEBITO integer, PID_PLANO_CREDITO integer, PID_FILIAL_CREDITO integer, "
    "PID_CUSTO_CREDITO integer, PID_PATRIMONIO_CREDITO integer, PIT_VALOR numeric(15,3), PIT_DATA date, "
    "PIT_HISTORICO varchar(100), PEXERCICIO date, PTIPO char(1), PLOTE char(1), PID_USUARIO integer, "
    "PDT_UPDATE timestamp, PIT_SISTEMA_EXPORTADOR char(1), PIT_HISTORICO_COMPLEMENTO varchar(100), "
    "PIT_TIPO_LALUR char(1), PID_ITEM_GRUPO integer, PIT_LANCAMENTO_EXPURGADO char(1), PIT_DATA_F date, "
    "PIT_HISTORICO_F varchar(100), PIT_DATA_EF date, PIT_HISTORICO_EF varchar(100), PID_DEBITO_F integer, "
    "PID_CREDITO_F integer, PID_DEBITO_EF integer, PID_CREDITO_EF integer) "
    "returns (RID_ITEM integer, RID_ITEM_GRUPO integer) as begin "
    "insert into STANDIN_ITEM values (:PID_EMPRESA, :PID_LANCAMENTO, :PID_ITEM, :PID_PLANO_DEBITO, "
    ":PID_FILIAL_DEBITO, :PID_CUSTO_DEBITO, :PID_PATRIMONIO_DEBITO, :PID_PLANO_CREDITO, :PID_FILIAL_CREDITO, "
    ":PID_CUSTO_CREDITO, :PID_PATRIMONIO_CREDITO, :PIT_VALOR, :PIT_DATA, :PIT_HISTORICO, :PEXERCICIO, "
    ":PTIPO, "
    ":PLOTE, :PID_USUARIO, :PDT_UPDATE, :PIT_SISTEMA_EXPORTADOR, :PIT_HISTORICO_COMPLEMENTO, "
    ":PIT_TIPO_LALUR, "
    ":PID_ITEM_GRUPO, :PIT_LANCAMENTO_EXPURGADO, :PIT_DATA_F, :PIT_HISTORICO_F, :PIT_DATA_EF, "
    ":PIT_HISTORICO_EF, :PID_DEBITO_F, :PID_CREDITO_F, :PID_DEBITO_EF, :PID_CREDITO_EF); "
    "RID_ITEM = 41; RID_ITEM_GRUPO = 900; end",
    "recreate table STANDIN_LANCAMENTO (PID_EMPRESA integer, PID_LANCAMENTO integer, PID_USUARIO integer, "
    "PLA_TIPO char(1), PDT_UPDATE timestamp)",
    "create or alter procedure SP_INSERT_LANCAMENTO (PID_EMPRESA integer, PID_LANCAMENTO integer, "
    "PID_USUARIO integer, PLA_TIPO char(1), PDT_UPDATE timestamp) returns (RID_LANCAMENTO integer) as begin "
    "insert into STANDIN_LANCAMENTO values (:PID_EMPRESA, :PID_LANCAMENTO, :PID_USUARIO, :PLA_TIPO, "
    ":PDT_UPDATE); "
    "RID_LANCAMENTO = iif(PID_LANCAMENTO > 0, PID_LANCAMENTO, 300); end",
    "recreate sequence STANDIN_GRUPO_SEQ",
    "recreate table STANDIN_GRUPO (PID_EMPRESA integer, PID_USUARIO integer, PDT_UPDATE timestamp, "
    "RID_ITEM_GRUPO integer)",
    "create or alter procedure SP_INSERT_ITEM_GRUPO (PID_EMPRESA integer, PID_USUARIO integer, "
    "PDT_UPDATE timestamp) returns (RID_ITEM_GRUPO integer) as begin "
    "RID_ITEM_GRUPO = next value for STANDIN_GRUPO_SEQ; "
    "insert into STANDIN_GRUPO values (:PID_EMPRESA, :PID_USUARIO, :PDT_UPDATE, :RID_ITEM_GRUPO); end",
    // The entries as the check sees them: (company, batch, item) and the
    // stamp of the last write.
    "recreate table STANDIN_ENTRY (ID_EMPRESA integer, ID_LANCAMENTO integer, ID_ITEM integer, "
    "ID_USUARIO integer, DT_UPDATE timestamp)",
    "create or alter procedure SP_CHECKRESYNC (PID_EMPRESA integer, PID_LANCAMENTO integer, PID_ITEM "
    "integer, "
    "POLD_DT_UPDATE timestamp) returns (RRESULT integer, RID_USUARIO integer, RDT_UPDATE timestamp) as begin "
    "RRESULT = -1; "
    "select ID_USUARIO, DT_UPDATE from STANDIN_ENTRY where ID_EMPRESA = :PID_EMPRESA "
    "and ID_LANCAMENTO = :PID_LANCAMENTO and ID_ITEM = :PID_ITEM into :RID_USUARIO, :RDT_UPDATE; "
    "if (row_count > 0) then RRESULT = iif(RDT_UPDATE = POLD_DT_UPDATE, 1, 0); end",
    "recreate table STANDIN_CLOSING (ID_EMPRESA integer, IT_DATA date)",
    "create or alter procedure SP_CHECK_LAST_ENCERRAMENTO (PID_EMPRESA integer) returns (IT_DATA date) as "
    "begin "
    "for select IT_DATA from STANDIN_CLOSING where ID_EMPRESA = :PID_EMPRESA order by IT_DATA desc rows 1 "
    "into :IT_DATA do suspend; end",
};

class AccountingPostingTest : public test::MasterdataFixture {
protected:
  void SetUp() override {
    MasterdataFixture::SetUp();
    db::Connection& c = modules.VantorServer();
    // The order of the list matters: a table or sequence comes before the procedure that uses it.
    for (const char* ddl : kStandIns) {
      // One transaction per statement, because Firebird carries out DDL at commit and the next
      // procedure needs the table to exist by then.
      db::TransactionGuard tx(c);
      c.executeImmediate(*tx, QString::fromUtf8(ddl));
      tx.commit();
    }
  }

  // The inputs of the one recorded call of a stand-in.
  db::Row recorded(const QString& table) {
    // A transaction of its own sees only committed rows, so a caller that has not committed gets
    // no row and the count check fails.
    db::TransactionGuard tx(modules.VantorServer());
    db::Statement s(modules.VantorServer(), *tx, QStringLiteral("select * from ") + table);
    s.open(*tx);
    std::vector<db::Row> rows = s.fetchAll();
    // EXPECT and not ASSERT, because GoogleTest's fatal checks can only be used in functions that
    // return void. That is why an empty row is returned below when nothing was recorded.
    EXPECT_EQ(rows.size(), 1u) << table.toStdString();
    return rows.empty() ? db::Row() : rows.front();
  }

  // Posts one entry through the stand-in and gives back what it received.
  db::Row post(const EntryItem& entry) {
    // Clears the calls recorded earlier in the same test, so that `recorded` finds exactly one row
    // even when a test posts several times.
    exec(QStringLiteral("delete from STANDIN_ITEM"));
    db::TransactionGuard tx(modules.VantorServer());
    db::StoredProc proc(modules.VantorServer(), QStringLiteral("SP_INSERT_ITEM"));
    EXPECT_EQ(lib.InsertEntry(proc, *tx, entry), 41);
    tx.commit();
    return recorded(QStringLiteral("STANDIN_ITEM"));
  }

  // Collects the four inputs of one side; the suffix is DEBITO or CREDITO. The -99 is a number no
  // case sends, which keeps it apart from the 0 expected of an unused side.
  static EntrySide sideOf(const db::Row& r, const QString& suffix) {
    return {static_cast<int>(r.value(QStringLiteral("PID_PLANO_") + suffix).toInt(-99)),
            static_cast<int>(r.value(QStringLiteral("PID_FILIAL_") + suffix).toInt(-99)),
            static_cast<int>(r.value(QStringLiteral("PID_CUSTO_") + suffix).toInt(-99)),
            static_cast<int>(r.value(QStringLiteral("PID_PATRIMONIO_") + suffix).toInt(-99))};
  }

  AccountingLib lib{modules, 5};
};

// Accounts, dates and texts that could be confused have different values (110, 111 and 112 for
// debit, 220, 221 and 222 for credit), so that two swapped inputs show up.
TEST_F(AccountingPostingTest, InsertEntrySendsEveryValueToItsInput) {
  EntryItem e;
  // Needed for the batch number to travel: with the flag, PLOTE becomes S and PID_LANCAMENTO 7.
  e.useBatch = true;
  e.history = QStringLiteral("PAGTO NF 123 - D'ÁVILA & CIA");
  e.date = QDate(2024, 2, 15);
  e.entryType = QStringLiteral("I");
  e.amount = Money::fromUnits(12345670); // 1234.567
  e.batch = 7;
  e.debit = {110, 2, 3, 4};
  e.credit = {220, 5, 6, 0};
  e.exportingSystem = QStringLiteral("0");
  e.historyComplement = QStringLiteral("ADIÇÃO LALUR");
  e.lalurType = QStringLiteral("2");
  e.group = 55;
  e.purged = QStringLiteral("S");
  e.historyF = QStringLiteral("FISCAL");
  e.historyEF = QStringLiteral("ENCERRAMENTO FISCAL");
  e.dateF = QDate(2024, 2, 16);
  e.dateEF = QDate(2024, 12, 31);
  e.debitF = 111;
  e.creditF = 221;
  e.debitEF = 112;
  e.creditEF = 222;

  // A number the component still holds from elsewhere does not travel: the
  // procedure numbers the entry itself.
  exec(QStringLiteral("delete from STANDIN_ITEM"));
  {
    db::TransactionGuard tx(modules.VantorServer());
    db::StoredProc proc(modules.VantorServer(), QStringLiteral("SP_INSERT_ITEM"));
    proc.setParam(QStringLiteral("PID_ITEM"), 99);
    EXPECT_EQ(lib.InsertEntry(proc, *tx, e), 41);
    EXPECT_EQ(proc.value(QStringLiteral("RID_ITEM_GRUPO")).toInt(), 900); // still readable by the caller
    tx.commit();
  }
  const db::Row r = recorded(QStringLiteral("STANDIN_ITEM"));
  auto v = [&](const char* name) { return r.value(QString::fromLatin1(name)); };

  EXPECT_EQ(v("PID_EMPRESA").toInt(), 1);
  EXPECT_EQ(v("PID_LANCAMENTO").toInt(), 7);
  // Null, not 0 and not the 99 set above: InsertEntry has to clear the input that the component
  // was holding.
  EXPECT_TRUE(v("PID_ITEM").isNull());
  EXPECT_EQ(sideOf(r, QStringLiteral("DEBITO")), (EntrySide{110, 2, 3, 4}));
  EXPECT_EQ(sideOf(r, QStringLiteral("CREDITO")), (EntrySide{220, 5, 6, 0}));
  EXPECT_EQ(v("PIT_VALOR").toMoney(), Money::fromUnits(12345670));
  EXPECT_EQ(v("PIT_DATA").toDate(), QDate(2024, 2, 15));
  EXPECT_EQ(v("PIT_HISTORICO").toString(), QStringLiteral("PAGTO NF 123 - D'ÁVILA & CIA"));
  // The entry is dated 15 February, and the key is the last day of its month.
  EXPECT_EQ(v("PEXERCICIO").toDate(), QDate(2024, 2, 29)); // the month key of a leap February
  EXPECT_EQ(v("PTIPO").toString(), QStringLiteral("I"));
  EXPECT_EQ(v("PLOTE").toString(), QStringLiteral("S"));
  // Nobody logs in during this test, so the user is the one the base fixture leaves in the
  // session.
  EXPECT_EQ(v("PID_USUARIO").toInt(), chefe);
  EXPECT_EQ(v("PDT_UPDATE").toDateTime(), kClock);
  EXPECT_EQ(v("PIT_SISTEMA_EXPORTADOR").toString(), QStringLiteral("0"));
  EXPECT_EQ(v("PIT_HISTORICO_COMPLEMENTO").toString(), QStringLiteral("ADIÇÃO LALUR"));
  EXPECT_EQ(v("PIT_TIPO_LALUR").toString(), QStringLiteral("2"));
  EXPECT_EQ(v("PID_ITEM_GRUPO").toInt(), 55);
  EXPECT_EQ(v("PIT_LANCAMENTO_EXPURGADO").toString(), QStringLiteral("S"));
  EXPECT_EQ(v("PIT_DATA_F").toDate(), QDate(2024, 2, 16));
  EXPECT_EQ(v("PIT_HISTORICO_F").toString(), QStringLiteral("FISCAL"));
  EXPECT_EQ(v("PIT_DATA_EF").toDate(), QDate(2024, 12, 31));
  EXPECT_EQ(v("PIT_HISTORICO_EF").toString(), QStringLiteral("ENCERRAMENTO FISCAL"));
  EXPECT_EQ(v("PID_DEBITO_F").toInt(), 111);
  EXPECT_EQ(v("PID_CREDITO_F").toInt(), 221);
  EXPECT_EQ(v("PID_DEBITO_EF").toInt(), 112);
  EXPECT_EQ(v("PID_CREDITO_EF").toInt(), 222);
}

// A side counts as unused when its account is 0 or negative, and then its branch, cost centre and
// asset go out as 0 too. With a valid account only a negative asset changes: {110,2,3,-4} is sent
// as {110,2,3,0}.
TEST_F(AccountingPostingTest, InsertEntrySendsAnUnusedSideOrAssetAsZeros) {
  struct Case {
    EntrySide given;
    EntrySide sent;
  };
  const Case cases[] = {
      {{110, 2, 3, 4}, {110, 2, 3, 4}}, {{110, 2, 3, 0}, {110, 2, 3, 0}}, {{110, 2, 3, -4}, {110, 2, 3, 0}},
      {{0, 2, 3, 4}, {0, 0, 0, 0}}, // a one-sided entry: nothing of this side travels
      {{-110, 2, 3, 4}, {0, 0, 0, 0}},
  };
  // Shares no number with the given sides, so a value that slipped across from one side to the
  // other would be noticed.
  const EntrySide other{220, 5, 6, 7};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "given " << c.given);
    EntryItem e;
    e.date = QDate(2024, 5, 3);
    e.amount = Money::fromInt(10);
    e.debit = c.given;
    e.credit = other;
    db::Row r = post(e);
    EXPECT_EQ(sideOf(r, QStringLiteral("DEBITO")), c.sent);
    EXPECT_EQ(sideOf(r, QStringLiteral("CREDITO")), other);

    // The same case with the sides exchanged, as debit and credit have to follow the same rule.
    e.debit = other;
    e.credit = c.given;
    r = post(e);
    EXPECT_EQ(sideOf(r, QStringLiteral("DEBITO")), other);
    EXPECT_EQ(sideOf(r, QStringLiteral("CREDITO")), c.sent);
  }
}

// Batch 7 is filled in but `useBatch` is left alone, so the number must not be sent. The date is
// already the last day of its month and comes back as its own key.
TEST_F(AccountingPostingTest, InsertEntryWithoutTheBatchFlagLeavesTheBatchToTheProcedure) {
  EntryItem e;
  e.date = QDate(2024, 12, 31);
  e.amount = Money::fromInt(10);
  e.batch = 7;
  e.debit = {110, 1, 1, 0};
  const db::Row r = post(e);
  EXPECT_EQ(r.value(QStringLiteral("PLOTE")).toString(), QStringLiteral("N"));
  // A 0 is expected, not a missing value; the -1 handed to toInt keeps the two apart.
  EXPECT_EQ(r.value(QStringLiteral("PID_LANCAMENTO")).toInt(-1), 0);
  EXPECT_EQ(r.value(QStringLiteral("PEXERCICIO")).toDate(), QDate(2024, 12, 31));
}

TEST_F(AccountingPostingTest, NewBatchAsksForTheKindAndNumberInTheSessionsName) {
  // The user and company differ from the session the other tests start with, so values taken from
  // anywhere but the current session would show.
  logIn(ana, QStringLiteral("ana"));
  control.Empresa = 3;
  db::TransactionGuard tx(modules.VantorServer());
  db::StoredProc proc(modules.VantorServer(), QStringLiteral("SP_INSERT_LANCAMENTO"));
  EXPECT_EQ(lib.NewBatch(proc, *tx, QStringLiteral("E"), 12), 12);
  // Without this commit the recorded row would be invisible to the reading transaction and would
  // be rolled back.
  tx.commit();

  const db::Row r = recorded(QStringLiteral("STANDIN_LANCAMENTO"));
  EXPECT_EQ(r.value(QStringLiteral("PID_EMPRESA")).toInt(), 3);
  EXPECT_EQ(r.value(QStringLiteral("PID_LANCAMENTO")).toInt(), 12);
  EXPECT_EQ(r.value(QStringLiteral("PLA_TIPO")).toString(), QStringLiteral("E"));
  EXPECT_EQ(r.value(QStringLiteral("PID_USUARIO")).toInt(), ana);
  EXPECT_EQ(r.value(QStringLiteral("PDT_UPDATE")).toDateTime(), kClock);
}

// NewEntryGroup is given nothing but the transaction, so the test can only judge by the rows it
// leaves there.
TEST_F(AccountingPostingTest, NewEntryGroupWorksInTheCallersTransaction) {
  {
    db::TransactionGuard tx(modules.VantorServer());
    const int first = lib.NewEntryGroup(*tx);
    const int second = lib.NewEntryGroup(*tx);
    EXPECT_GT(first, 0);
    EXPECT_NE(first, second);
    // Has to run in `tx`, because the two rows are not committed and no other transaction can see
    // them. It also checks that they carry the session's company, user and time.
    db::Statement seen(modules.VantorServer(), *tx,
                       QStringLiteral("select count(*) from STANDIN_GRUPO where PID_EMPRESA = 1 and "
                                      "PID_USUARIO = :U and PDT_UPDATE = :T"));
    seen.setParam(QStringLiteral("U"), chefe);
    seen.setParam(QStringLiteral("T"), kClock);
    seen.execute(*tx);
    EXPECT_EQ(seen.value(0).toInt(), 2);
    // Not committed: the caller's rollback takes the groups away.
  }
  // Counted after the block has ended. A group written in a transaction of its own would have
  // survived the rollback and be counted here.
  EXPECT_EQ(count(QStringLiteral("select count(*) from STANDIN_GRUPO")), 0);
}

TEST_F(AccountingPostingTest, CheckEntryUnchangedIsTrueOnlyForTheStampItWasReadWith) {
  const QDateTime read(QDate(2024, 5, 9), QTime(11, 0, 0));
  exec(QStringLiteral("insert into STANDIN_ENTRY values (1, 7, 1, :U, :T)"), {{"U", chefe}, {"T", read}});
  exec(QStringLiteral("insert into STANDIN_ENTRY values (1, 7, 2, :U, :T)"), {{"U", ana}, {"T", kClock}});
  // Has the stamp that is asked for but belongs to company 2. If the company were left out of the
  // check, item 3 would pass as unchanged.
  exec(QStringLiteral("insert into STANDIN_ENTRY values (2, 7, 3, :U, :T)"), {{"U", chefe}, {"T", read}});
  ASSERT_EQ(control.SystemName, QStringLiteral("Davazedu"));

  struct Case {
    int batch, item;
    bool unchanged;
    const char* what;
  };
  // Item 1 still has the stamp of 9 May, 11:00, and gives 1. Item 2 was stamped on 10 May, 14:30,
  // and gives 0. Items 3 and 4 do not exist for company 1 and give -1.
  const Case cases[] = {
      {7, 1, true, "untouched since it was read"},
      {7, 2, false, "a colleague saved it meanwhile"},
      {7, 3, false, "an entry of another company"},
      {7, 4, false, "deleted meanwhile"},
  };
  db::TransactionGuard tx(modules.VantorServer());
  db::StoredProc proc(modules.VantorServer(), QStringLiteral("SP_CHECKRESYNC"));
  for (const Case& c : cases)
    EXPECT_EQ(lib.CheckEntryUnchanged(proc, *tx, c.batch, c.item, read), c.unchanged) << c.what;
}

TEST_F(AccountingPostingTest, LastClosingDateIsTheWorkingCompanys) {
  exec(QStringLiteral("insert into STANDIN_CLOSING values (1, '2022-12-31')"));
  exec(QStringLiteral("insert into STANDIN_CLOSING values (1, '2023-12-31')"));
  exec(QStringLiteral("insert into STANDIN_CLOSING values (2, '2024-03-31')"));
  fw::SqlQuery query(modules);
  EXPECT_EQ(lib.GetLastClosingDate(query), QDate(2023, 12, 31));
  control.Empresa = 2;
  EXPECT_EQ(lib.GetLastClosingDate(query), QDate(2024, 3, 31));
  control.Empresa = 3;
  // Company 3 has no closing, so the result is a null date, and the date read for company 2 must
  // not remain from the reused query.
  EXPECT_EQ(lib.GetLastClosingDate(query), QDate());
}

// The date is only half of the result: the query stays open on the company's row, so a caller can
// read other columns from it without a second query.
TEST_F(AccountingPostingTest, ExerciseStartLeavesTheCompanyRowInTheQuery) {
  fw::SqlQuery query(modules);
  EXPECT_EQ(lib.GetExerciseStart(query), QDate(2024, 1, 1));
  ASSERT_EQ(query.recordCount(), 1);
  EXPECT_EQ(query.fieldByName(QStringLiteral("EM_NOMERAZAO")).asString(),
            QStringLiteral("ESCRITÓRIO MODELO LTDA"));
  // No such company: the date is null, and the row of company 1 must have left the query.
  control.Empresa = 99;
  EXPECT_EQ(lib.GetExerciseStart(query), QDate());
  EXPECT_TRUE(query.isEmpty());
}

} // namespace
