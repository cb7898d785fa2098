// SP_LIST_DEMONSTRATIVO, the lookup that feeds C(n) from it and a statement
// read from its tables and computed end to end.

#include "statements/StatementAccountLookup.h"
#include "tests/statements/db/DreFixture.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/report/PageDrawing.h"
#include "statements/StatementPrintReport.h"
#include "tests/support/RecordingPresenter.h"

#include <QGuiApplication>

namespace ld::test::statements {
namespace {

using ld::statements::StatementAccountLookup;
using ld::statements::StatementEngineOptions;
using ld::statements::StatementFormulaEngine;
using ld::statements::StatementLookupParams;

// The figures expected below come from the three entries in SetUp. January puts 100.00 on kCusto
// (debit) and kVenda (credit). February adds 200.00 to kVenda against kCaixa, and a closing entry
// of 30.00 to kCusto against kCaixa. So at the end of February kVenda stands at 300, kCaixa at 170
// and kCusto at 130, or at 100 when closing entries are left out.
class StatementFormulaDb : public DreDb {
protected:
  static constexpr int kVenda = 24;   // "3.1.01.001.0001", credit sign
  static constexpr int kReceita = 22; // "3.1.01", its parent
  static constexpr int kCusto = 28;   // "3.2.01.001.0001", debit sign
  static constexpr int kAluguel = 32; // no movement

  void SetUp() override {
    DreDb::SetUp();
    // The debited account comes first, then the credited one. This entry lies before February, so
    // it shows up as the opening balance in the default period.
    entry(QDate(2024, 1, 10), kCusto, kVenda, "100.00");
    entry(QDate(2024, 2, 5), kCaixa, kVenda, "200.00");
    entry(QDate(2024, 2, 20), kCusto, kCaixa, "30.00", "E"); // closing entry
  }

  // Runs after the body of each test, so the rows a test wrote itself are covered by the check as
  // well.
  void TearDown() override { EXPECT_EQ(invariant(), QString()); }

  // The defaults ask for the whole of February 2024 in the exercise that starts in January, with
  // no factor and with closing entries. A case names only what differs. Designated initializers
  // must follow the order of declaration, so moving a field here can stop the cases from
  // compiling.
  struct Call {
    int account;
    QDate from{2024, 2, 1};
    QDate to{2024, 2, 29};
    db::Value factor{};
    const char* sign = "*";
    const char* tipo3 = "E";
    const char* withoutMovement = "N";
    const char* zeroBalances = "N";
    QDate exercise{2024, 1, 1};
  };

  // "IT_SALDO_ANTERIOR|IT_DEBITO|IT_CREDITO|IT_SALDO_ATUAL|GRUPO1", or "" for no row.
  QString call(const Call& c) {
    db::TransactionGuard tx(*conn);
    // The first literal is the company and '5' is the last grade, the same values params() gives
    // the lookup. The tested inputs are bound by name, so the order of the setParam calls below
    // does not matter.
    db::Statement s(
        *conn, *tx,
        QStringLiteral("select IT_SALDO_ANTERIOR, IT_DEBITO, IT_CREDITO, IT_SALDO_ATUAL, GRUPO1, "
                       "PL_COD_ORDEM from SP_LIST_DEMONSTRATIVO(1, 0, 0, 0, 0, :P, :F, '5', :X, :I, "
                       ":E, 'N', 'D', :T3, :M, :Z, 'G', :S)"));
    // Calls carry the short account constants; acc() turns them into the number the procedure
    // takes.
    s.setParam(QStringLiteral("P"), acc(c.account));
    s.setParam(QStringLiteral("F"), c.factor);
    s.setParam(QStringLiteral("X"), c.exercise);
    s.setParam(QStringLiteral("I"), c.from);
    s.setParam(QStringLiteral("E"), c.to);
    s.setParam(QStringLiteral("T3"), QString::fromLatin1(c.tipo3));
    s.setParam(QStringLiteral("M"), QString::fromLatin1(c.withoutMovement));
    s.setParam(QStringLiteral("Z"), QString::fromLatin1(c.zeroBalances));
    s.setParam(QStringLiteral("S"), QString::fromLatin1(c.sign));
    s.open(*tx);
    QStringList rows;
    while (s.fetch()) {
      QStringList cells;
      // The four amounts are printed with two decimals and a point, so the expected texts do not
      // depend on a locale. GRUPO1 follows as it is.
      for (int i = 0; i < 4; ++i)
        cells << s.value(i).toMoney().toString(2, QLatin1Char('.'));
      cells << s.value(4).toString();
      rows << cells.join(QLatin1Char('|'));
    }
    // Rows are joined by line breaks, so a second row for one account makes the comparison fail
    // instead of going unnoticed.
    return rows.join(QLatin1Char('\n'));
  }

  // The same company, grade, exercise and sign as call() uses by default. The period is not part
  // of it, because each lookup is given its own dates.
  StatementLookupParams params() const {
    StatementLookupParams p;
    p.company = 1;
    p.lastGrau = QStringLiteral("5");
    p.exercise = QDate(2024, 1, 1);
    p.currencySign = QStringLiteral("*");
    return p;
  }
};

// Each case changes one or two inputs of the default call and compares the whole row. With factor
// 2, kVenda's 100, 200 and 300 become 50, 100 and 150 under "/" and 200, 400 and 600 under "*". In
// "period before the exercise" only the start moves, to December 2023; the end stays in February
// 2024, and still no row comes back.
TEST_F(StatementFormulaDb, AccountValuesByNatureKindsAndCurrency) {
  struct Case {
    const char* name;
    Call call;
    const char* row;
  };
  const Money two = Money::fromInt(2);
  const Case cases[] = {
      {"credit account: credits add", {.account = kVenda}, "100.00|0.00|200.00|300.00|0"},
      {"its parent takes the subtree", {.account = kReceita}, "100.00|0.00|200.00|300.00|0"},
      {"debit-signed result account counts as asset", {.account = kCusto}, "100.00|30.00|0.00|130.00|0"},
      {"without closing entries", {.account = kCusto, .tipo3 = "N"}, "100.00|0.00|0.00|100.00|0"},
      {"asset: debits add", {.account = kCaixa}, "0.00|200.00|30.00|170.00|0"},
      {"factor divides",
       {.account = kVenda, .factor = db::Value(two), .sign = "/"},
       "50.00|0.00|100.00|150.00|0"},
      {"factor multiplies", {.account = kVenda, .factor = db::Value(two)}, "200.00|0.00|400.00|600.00|0"},
      {"factor 0 counts as 1",
       {.account = kVenda, .factor = db::Value(Money()), .sign = "/"},
       "100.00|0.00|200.00|300.00|0"},
      {"no movement, zero balance: no row", {.account = kAluguel}, ""},
      {"no movement shown with PEX_CONTA_SEM_MOV",
       {.account = kAluguel, .withoutMovement = "S"},
       "0.00|0.00|0.00|0.00|0"},
      {"zero balances shown with PEX_SALDOS_ZERO",
       {.account = kAluguel, .zeroBalances = "S"},
       "0.00|0.00|0.00|0.00|0"},
      {"a balance without movement is listed",
       {.account = kVenda, .from = {2024, 3, 1}, .to = {2024, 3, 31}},
       "300.00|0.00|0.00|300.00|0"},
      {"period before the exercise: no row", {.account = kVenda, .from = {2023, 12, 1}}, ""},
      {"no exercise: no row",
       {.account = kVenda, .withoutMovement = "S", .zeroBalances = "S", .exercise = QDate()},
       ""},
      {"unknown account: no row", {.account = 999}, ""},
  };
  for (const auto& c : cases) {
    // The case's name appears in a failure, and EXPECT lets the remaining cases run.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(call(c.call), QString::fromLatin1(c.row));
  }
}

// Shows through results, not through the bound parameters, where each option ends up. kAluguel has
// no movement, so whether it yields a value depends on the display flags, while kCusto's closing
// balance tells whether the 30.00 closing entry was counted.
TEST_F(StatementFormulaDb, LookupBindsTheCrossedFlagsAndTheEntryKinds) {
  StatementLookupParams p = params();
  {
    // The first lookup goes out of scope before the options change, so the second block starts
    // with a new one built from the changed options.
    StatementAccountLookup lookup(*conn, p);
    EXPECT_FALSE(lookup.lookup(acc(kAluguel), QDate(2024, 2, 1), QDate(2024, 2, 29)));
    const auto custo = lookup.lookup(acc(kCusto), QDate(2024, 2, 1), QDate(2024, 2, 29));
    // Stops the test here if there is no value, since the next lines dereference it.
    ASSERT_TRUE(custo);
    EXPECT_EQ(custo->closing, Money::fromInt(130));
    EXPECT_EQ(custo->opening, Money::fromInt(100));
  }
  p.exibirSaldoZerado = true; // goes to PEX_CONTA_SEM_MOV
  p.closing = false;
  {
    StatementAccountLookup lookup(*conn, p);
    EXPECT_TRUE(lookup.lookup(acc(kAluguel), QDate(2024, 2, 1), QDate(2024, 2, 29)));
    // 130 less the closing entry of 30 gives 100.
    EXPECT_EQ(lookup.lookup(acc(kCusto), QDate(2024, 2, 1), QDate(2024, 2, 29))->closing,
              Money::fromInt(100));
  }
}

TEST_F(StatementFormulaDb, StatementReadFromItsTablesComputesEndToEnd) {
  exec(QStringLiteral(
      "insert into DEMONSTRATIVO (ID_EMPRESA, ID_DEMONSTRATIVO, DE_NOME, DE_TIPO, DE_RELATORIO, "
      "ID_USUARIO, DT_UPDATE) values (1, 1, 'RESULTADO', '01', 'x.rtm', 901, current_timestamp)"));
  struct Item {
    int id;
    int parent; // 0: none
    const char* order;
    const char* analytic;
  } const items[] = {{1, 0, "01", "0"}, {2, 1, "01.01", "1"}, {3, 1, "01.02", "1"}, {4, 0, "02", "1"}};
  for (const Item& i : items)
    exec(QStringLiteral(
             "insert into DEMONSTRATIVO_ITEM (ID_EMPRESA, ID_DEMONSTRATIVO, ID_ITEM, ID_PARENT, DI_ORDEM, "
             "DI_NOME, DI_ANALITICO, ID_USUARIO, DT_UPDATE) values (1, 1, :I, :P, :O, 'L', :A, 901, "
             "current_timestamp)"),
         {{QStringLiteral("I"), i.id},
          {QStringLiteral("P"), i.parent ? db::Value(i.parent) : db::Value()},
          {QStringLiteral("O"), QString::fromLatin1(i.order)},
          {QStringLiteral("A"), QString::fromLatin1(i.analytic)}});
  struct Exp {
    int item;
    int id;
    QString text;
    QDate start;
  } const exps[] = {
      {2, 1, QStringLiteral("( C(%1) )").arg(acc(kVenda)), QDate(2024, 1, 1)},
      {3, 1, QStringLiteral("( 0 - C(%1) )").arg(acc(kCusto)), QDate(2024, 1, 1)},
      {4, 1, QStringLiteral("( I(1) / 2 )"), QDate(2024, 1, 1)},
      {4, 2, QStringLiteral("( I(1) )"), QDate(2024, 6, 1)}, // not yet
  };
  for (const Exp& e : exps)
    exec(QStringLiteral(
             "insert into DEMONSTRATIVO_EXP (ID_EMPRESA, ID_DEMONSTRATIVO, ID_ITEM, ID_EXPRESSAO, "
             "DE_EXPRESSAO, DE_EXERCICIO, ID_USUARIO, DT_UPDATE) values (1, 1, :I, :X, :T, :D, 901, "
             "current_timestamp)"),
         {{QStringLiteral("I"), e.item},
          {QStringLiteral("X"), e.id},
          {QStringLiteral("T"), e.text},
          {QStringLiteral("D"), e.start}});

  db::TransactionGuard tx(*conn);
  const auto lines = ld::statements::readStatementLines(*conn, *tx, 1, 1);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3].formulas.size(), 2u);
  StatementAccountLookup lookup(*conn, params());
  StatementFormulaEngine engine(lookup, StatementEngineOptions::printer());
  engine.setPeriod(QDate(2024, 2, 1), QDate(2024, 2, 29));
  const auto rows = engine.build(lines);
  QStringList shown;
  // Each row reads "line/formula text = value | text = value". A group line has no formula of its
  // own and shows 0. The four texts go into one arg call, which fills their places in a single
  // pass, so a percent sign in one of them cannot be taken for a place marker.
  for (const auto& r : rows)
    shown << QStringLiteral("%1/%2 %3 = %4 | %5 = %6")
                 .arg(r.lineId)
                 .arg(r.formulaId)
                 .arg(r.texts[0], r.values[0].toString(2, QLatin1Char('.')), r.texts[1],
                      r.values[1].toString(2, QLatin1Char('.')));
  EXPECT_EQ(shown, (QStringList{"1/0 ( 300,00 + (-130,00) ) = 170.00 | ( 100,00 + (-100,00) ) = 0.00",
                                "2/1 ( 300,00 ) = 300.00 | ( 100,00 ) = 100.00",
                                "3/1 ( 0 - 130,00 ) = -130.00 | ( 0 - 100,00 ) = -100.00",
                                "4/1 ( 170,00 / 2 ) = 85.00 | ( 0,00 / 2 ) = 0.00"}));
  // Two accounts, two periods each (the earlier one is before the exercise).
  EXPECT_EQ(engine.lookupCount(), 4);
}

// A line C(n) over a synthetic account prints the value SP_LIST_DEMONSTRATIVO
// gives for it: in the layout a new statement starts with, and in the
// performance layout, where a top-level line has no sub-lines to show.
TEST_F(StatementFormulaDb, ASyntheticAccountsLinePrintsTheProceduresValue) {
  // QGuiApplication keeps references to argc and argv, so they are static and outlive this block.
  // The object is left alive for the rest of the process, and the check keeps a second one from
  // being created.
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "statements_db_tests";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv); // the templates' memos measure their fonts
  }
  const struct {
    int code;
    const char* tipo;
    const char* templateName;
    const char* label;
    const char* printed;
  } layouts[] = {{1, "00", "rbPersonalizado.rtm", "ppLabelTotal", "300,00"},
                 {2, "01", "rbDesempenho.rtm", "ppLabelNome", "RECEITAS = ( 300,00 ) = 300,0000"}};
  // Both statements are written before the form is created. Their formula starts on 1 February,
  // the first day of the printed period, and must already apply.
  for (const auto& l : layouts) {
    exec(QStringLiteral("insert into DEMONSTRATIVO (ID_EMPRESA, ID_DEMONSTRATIVO, DE_NOME, DE_TIPO, "
                        "DE_RELATORIO, ID_USUARIO, DT_UPDATE) values (1, :D, 'NOVO', :T, :R, 901, "
                        "current_timestamp)"),
         {{QStringLiteral("D"), l.code},
          {QStringLiteral("T"), QString::fromLatin1(l.tipo)},
          {QStringLiteral("R"), QString::fromLatin1(l.templateName)}});
    exec(QStringLiteral("insert into DEMONSTRATIVO_ITEM (ID_EMPRESA, ID_DEMONSTRATIVO, ID_ITEM, DI_ORDEM, "
                        "DI_NOME, DI_ANALITICO, ID_USUARIO, DT_UPDATE) values (1, :D, 1, '01', 'RECEITAS', "
                        "'1', 901, current_timestamp)"),
         {{QStringLiteral("D"), l.code}});
    exec(QStringLiteral("insert into DEMONSTRATIVO_EXP (ID_EMPRESA, ID_DEMONSTRATIVO, ID_ITEM, ID_EXPRESSAO, "
                        "DE_EXPRESSAO, DE_EXERCICIO, ID_USUARIO, DT_UPDATE) values (1, :D, 1, 1, :T, "
                        "'2024-02-01', 901, current_timestamp)"),
         {{QStringLiteral("D"), l.code}, {QStringLiteral("T"), QStringLiteral("( C(%1) )").arg(acc(21))}});
  }
  fw::TsysControl session;
  // The working month has to be set before FormCreate, which takes the default period from it.
  session.setWriteBackOnDestroy(false);
  session.Empresa = 1;
  session.Ano = 2024;
  session.Mes = 2;
  session.Reports = QStringLiteral(LD_TEST_SOURCE_DIR "/statements/reports/");
  fw::TsysDataModules modules(session);
  // The report reads through a connection of its own, not through the fixture's conn.
  modules.setMainConnection(database.connect());
  RecordingPresenter presenter;
  ScopedMessagePresenter showing(presenter);
  ld::statements::StatementPrintReport report(session, modules);
  report.FormCreate();
  // One form prints both layouts in turn, so nothing of the first statement may show in the
  // second.
  for (const auto& l : layouts) {
    SCOPED_TRACE(l.templateName);
    ASSERT_TRUE(report.selectStatement(l.code));
    // BuildData runs only if the parameters were accepted. On a failure the recorded messages tell
    // which check refused.
    ASSERT_TRUE(report.ValidateParameters() && report.BuildData())
        << presenter.texts().join(u'|').toStdString();
    report.LoadTemplate();
    report.report().setFormatSettings(report::FormatSettings{}); // Brazilian separators
    QStringList texts;
    const auto producer = report.report().start();
    report::PageDrawing page;
    // page is filled anew for each page, so the texts of the wanted label are collected before the
    // next one is asked for.
    while (producer->nextPage(page))
      for (const report::DrawOp& op : page.ops)
        if (const auto* t = std::get_if<report::DrawText>(&op); t && t->component == QLatin1String(l.label))
          texts << t->text;
    // The whole list is compared, so a label printed twice fails too. The performance layout shows
    // the same 300 with its formula and four decimals.
    EXPECT_EQ(texts, QStringList{QString::fromLatin1(l.printed)});
  }
}

} // namespace
} // namespace ld::test::statements
