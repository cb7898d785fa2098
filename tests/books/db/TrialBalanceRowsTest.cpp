// The trial-balance lines of the database: SP_LIST_BALANCETE with its
// analytic lines and its subtree check, and the lines per branch and per
// cost centre (SP_LIST_MOV_FILIAL, SP_LIST_MOV_CUSTO), on a small chart of
// five grades whose opening balances are typed through the chart's
// procedures and whose entries are posted through the journal's.

#include "tests/journal/JournalTestChart.h"
#include "tests/masterdata/db/OpeningBalanceFixture.h"
#include "tests/support/JournalInvariant.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>

namespace ld::test {
namespace {

using journal::Entry;
using journal::Side;

// The inputs of SP_LIST_BALANCETE, defaulting to the whole chart over the
// whole of 2024 with every entry kind, both display flags "N", trial-balance
// mode and no currency change.
struct Inputs {
  // The fields typed db::Value can also carry a null, which the bad-input cases rely on when they
  // take away the company, the exercise or the last code.
  db::Value company = 1;
  // Zero in both bounds of a pair means no restriction: with the defaults BANCO DO BRASIL opens at
  // 1500.00, the 1000 of branch 1 plus the 500 of branch 2.
  db::Value branchFrom = 0, branchTo = 0, centreFrom = 0, centreTo = 0;
  db::Value rate = Money::fromInt(1);
  // Codes to be listed ahead of the range, outermost first. balancete() reads at most eight of
  // them and sends null for each one left out.
  QStringList grades; // PCOD_GRAU1..
  // The bounds are classified codes. "9" sorts after the groups 1, 2 and 3 of the chart, so the
  // default range takes them all.
  db::Value from = "1", to = "9";
  QString lastGrade = QStringLiteral("5");
  db::Value exercise = QDate(2024, 1, 1);
  QDate start{2024, 1, 1}, end{2024, 12, 31};
  // The three letters form a set, so their order does not matter: "N", "D", "E" together cover the
  // kinds that SetUp posts.
  QString kind1 = QStringLiteral("N"), kind2 = QStringLiteral("D"), kind3 = QStringLiteral("E");
  QString showZero = QStringLiteral("N"), showQuiet = QStringLiteral("N");
  // "*" multiplies the amounts by the rate and "/" divides them. With the default rate of 1 the
  // amounts come out as posted.
  QString selection = QStringLiteral("N"), sheet = QStringLiteral("N"), sign = QStringLiteral("*");
};

// Inputs of the two line procedures after the account and its place.
struct Lines {
  db::Value rate = Money::fromInt(1);
  // The letter decides which side adds to the balance: with "D" an opening 500 and debits of 300
  // give 800, with "C" they give 200.
  QString nature = QStringLiteral("D");
  QDate start{2024, 1, 1}, end{2024, 12, 31};
  QString kind2 = QStringLiteral("D"), kind3 = QStringLiteral("E");
  QString showZero = QStringLiteral("N"), showQuiet = QStringLiteral("N");
  QString sign = QStringLiteral("*");
};

// A null amount gets a text of its own, so an expected "0.00" fails if the procedure returns null
// instead of zero.
QString cell(const db::Value& v) {
  return v.isNull() ? QStringLiteral("<null>") : v.toMoney().toString(2, QLatin1Char('.'));
}

// The chart (company 1, exercise 2024, last grade 5), reduced codes in
// brackets; "C" marks a credit sign:
//   1 ATIVO [1] > 1.01 CIRCULANTE [2] > 1.01.001 DISPONIVEL [3] > 1.01.001.0001 BANCOS [4] >
//       .00001 BANCO DO BRASIL [5], .00002 CAIXA ECONOMICA [6], .00003 AJUSTE PROVISAO [7] (C)
//   1.10 APLICACOES [30] > 1.10.001 [31] > 1.10.001.0001 [32] > .00001 FUNDO [33]   (nothing)
//   1.100 OUTROS [40] > 1.100.001 [41] > 1.100.001.0001 [42] > .00001 TITULOS [43]
//   2 PASSIVO [10] > 2.01 [11] > 2.01.001 [12] > 2.01.001.0001 [13] > .00001 FORNECEDORES [14] (all C)
//   3 RESULTADO [20] > 3.01 [21] > 3.01.001 [22] > 3.01.001.0001 [23] > .00001 RECEITA [24] (all C)
// "1.10" is a text prefix of "1.100": nothing of the second may reach the
// first.
class TrialBalanceRows : public OpeningBalanceFixture {
protected:
  // The order matters: branches, cost centres and accounts must exist before they are linked, and
  // the links come before the balances and entries that use them. A fatal assertion in here keeps
  // the test body from running.
  void SetUp() override {
    OpeningBalanceFixture::SetUp();
    exec(QStringLiteral(
        "insert into PROPRIEDADE_EMPRESA (ID_EMPRESA, PR_USAR_LOTE, PR_GRAU) values (1, 'N', '5')"));
    // Only branch 2 is added. Branch 1, which the expected lines call MATRIZ, has to exist already
    // once the base SetUp has run.
    addBranch(1, 2, QStringLiteral("FILIAL NORTE"));
    addCostCentre(1, 1, QStringLiteral("CENTRO 1"));
    addCostCentre(1, 2, QStringLiteral("CENTRO 2"));
    // Each parent stands before its children, so a row never names a parent code that is not
    // inserted yet. The ids are only handles: the group starting at id 30 has the code 1.10, and
    // the order of the listings comes from codes and names.
    const struct {
      int id;
      const char* code;
      const char* name;
      const char* sign;
    } chart[] = {
        {1, "1", "ATIVO", "D"},
        {2, "1.01", "CIRCULANTE", "D"},
        {3, "1.01.001", "DISPONIVEL", "D"},
        {4, "1.01.001.0001", "BANCOS", "D"},
        {5, "1.01.001.0001.00001", "BANCO DO BRASIL", "D"},
        {6, "1.01.001.0001.00002", "CAIXA ECONOMICA", "D"},
        {7, "1.01.001.0001.00003", "AJUSTE PROVISAO", "C"},
        {30, "1.10", "APLICACOES", "D"},
        {31, "1.10.001", "APLICACOES CP", "D"},
        {32, "1.10.001.0001", "FUNDOS", "D"},
        {33, "1.10.001.0001.00001", "FUNDO", "D"},
        {40, "1.100", "OUTROS", "D"},
        {41, "1.100.001", "OUTROS CP", "D"},
        {42, "1.100.001.0001", "TITULOS DIVERSOS", "D"},
        {43, "1.100.001.0001.00001", "TITULOS", "D"},
        {10, "2", "PASSIVO", "C"},
        {11, "2.01", "CIRCULANTE", "C"},
        {12, "2.01.001", "OBRIGACOES", "C"},
        {13, "2.01.001.0001", "FORNECEDORES DIVERSOS", "C"},
        {14, "2.01.001.0001.00001", "FORNECEDORES", "C"},
        {20, "3", "RESULTADO", "C"},
        {21, "3.01", "RECEITAS", "C"},
        {22, "3.01.001", "OPERACIONAIS", "C"},
        {23, "3.01.001.0001", "VENDAS", "C"},
        {24, "3.01.001.0001.00001", "RECEITA", "C"},
    };
    for (const auto& a : chart)
      addAccount(a.id, a.code, a.name, a.sign);
    // These seven are the grade-5 accounts, the ones that take balances and entries. The synthetic
    // accounts above them get no links, as their amounts are gathered from below.
    for (const int account : {5, 6, 7, 33, 43, 14, 24}) {
      linkBranch(account, 1);
      linkCentre(account, 1, 1);
    }
    // BANCO DO BRASIL alone gets a second cost centre in branch 1 and a place in branch 2. The
    // cases on branches and cost centres therefore all turn on account 5.
    linkCentre(5, 1, 2);
    linkBranch(5, 2);
    linkCentre(5, 2, 1);

    // Opening balances, each in its account's own sense.
    ASSERT_EQ(typeCentre(5, 1, 1, Money::fromInt(1000)), 1);
    // This part lies in branch 2, so the account opens at 1500 as a whole but at 1000 within
    // branch 1.
    ASSERT_EQ(typeCentre(5, 2, 1, Money::fromInt(500)), 1);
    // The account has a credit sign under a debit group, so its 100 lowers the group: BANCOS opens
    // at 1500 - 100 = 1400.
    ASSERT_EQ(typeCentre(7, 1, 1, Money::fromInt(100)), 1);
    ASSERT_EQ(typeCentre(43, 1, 1, Money::fromInt(50)), 1);
    // The supplier's 1450 balances the assets: 1000 + 500 + 50 - 100 = 1450. Changing one opening
    // amount means changing another to match.
    ASSERT_EQ(typeCentre(14, 1, 1, Money::fromInt(1450)), 1);

    // Over the year account 5 is debited 200 + 300 + 40 = 540, TITULOS 70, and the supplier is
    // credited 200 + 70 + 40 + 300 = 610. The dates are picked up by the period cases, so moving
    // one changes many expected lines.
    post(5, 1, 1, 14, QDate(2024, 1, 10), 200);
    // The debit falls in branch 2 while post() puts the credit in branch 1, so the entry crosses
    // branches.
    post(5, 2, 1, 24, QDate(2024, 2, 20), 300);
    post(43, 1, 1, 14, QDate(2024, 2, 16), 70);
    // The only entry of kind "D" and the only amount in cost centre 2, which makes 40 the figure
    // to look for in the cases on kinds and on centres.
    post(5, 1, 2, 14, QDate(2024, 3, 5), 40, "D");
    // Kind "E" on the last day of the exercise: it debits RECEITA with the 300 credited in
    // February, so the account ends at zero although it moved.
    post(24, 1, 1, 14, QDate(2024, 12, 31), 300, "E");
    // The problems are joined into one text and compared with an empty one, so a failure prints
    // them all. It also stops here, before a report is read over an inconsistent journal.
    ASSERT_EQ(journalInvariantProblems(modules.VantorServer(), 1).join(QLatin1Char('\n')), QString());
  }

  // Parent and grade are derived from the code, so the chart table cannot contradict itself:
  // "1.01.001" has two dots and gets grade "3". A root account stores a null parent, not an empty
  // text.
  void addAccount(int id, const char* codeText, const char* name, const char* sign) {
    const QString code = QString::fromUtf8(codeText);
    const QString parent = parentOf(code);
    exec(QStringLiteral("insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_COD_ORDEM, PL_COD_ORDEM_PARENTE, "
                        "PL_GRAU, PL_DESCRICAO, PL_SINAL, PL_TIPO, PL_COD_PERSONALIZADO) "
                        "values (1, :ID, :C, :P, :G, :N, :S, '3', :X)"),
         {{"ID", id},
          {"C", code},
          {"P", parent.isEmpty() ? db::Value() : db::Value(parent)},
          {"G", QString::number(code.count(QLatin1Char('.')) + 1)},
          {"N", QString::fromUtf8(name)},
          {"S", QString::fromUtf8(sign)},
          {"X", QStringLiteral("P-%1").arg(id)}});
  }

  // The credit side is fixed at branch 1 and cost centre 1, so only the debit side can be placed
  // elsewhere. The amount is in whole units and the kind defaults to "N".
  void post(int debit, int branch, int centre, int credit, QDate date, int value, const char* type = "N") {
    Entry e;
    e.debit = Side{debit, branch, centre, 0};
    e.credit = Side{credit, 1, 1, 0};
    e.amount = Money::fromInt(value);
    e.date = date;
    e.type = QString::fromUtf8(type);
    e.user = chefe;
    db::TransactionGuard tx(modules.VantorServer());
    journal::insertItem(*tx, e);
    // The reports are read in transactions of their own, so the entry has to be committed before
    // they can count it.
    tx.commit();
  }

  // The lines as "code|description|nature|grade|previous|debits|credits|
  // current|group"; descriptions keep their indentation.
  QStringList balancete(const Inputs& r) {
    // The procedure is only read, so the transaction is opened for the query and nothing is
    // committed.
    db::Connection& c = modules.VantorServer();
    db::TransactionGuard tx(c);
    db::Statement s(
        c, *tx,
        QStringLiteral("select PL_COD_ORDEM, PL_DESCRICAO, IT_SINAL, PL_GRAU, IT_SALDO_ANTERIOR, IT_DEBITO, "
                       "IT_CREDITO, IT_SALDO_ATUAL, GRUPO1 from SP_LIST_BALANCETE(:E, :FI, :FF, :CI, :CF, "
                       ":RATE, :G1, :G2, :G3, :G4, :G5, :G6, :G7, :G8, :INI, :FIM, :LAST, :EX, :D1, :D2, "
                       ":T1, :T2, :T3, :ZERO, :QUIET, :SEL, :SHEET, :SIGN)"));
    s.setParam(QStringLiteral("E"), r.company);
    s.setParam(QStringLiteral("FI"), r.branchFrom);
    s.setParam(QStringLiteral("FF"), r.branchTo);
    s.setParam(QStringLiteral("CI"), r.centreFrom);
    s.setParam(QStringLiteral("CF"), r.centreTo);
    s.setParam(QStringLiteral("RATE"), r.rate);
    // The parameters count from 1 and the list from 0. With two grades given, G1 and G2 take them
    // and G3 to G8 are bound to null, so no parameter is left unset.
    for (int k = 1; k <= 8; ++k)
      s.setParam(QStringLiteral("G%1").arg(k),
                 k <= r.grades.size() ? db::Value(r.grades[k - 1]) : db::Value());
    s.setParam(QStringLiteral("INI"), r.from);
    s.setParam(QStringLiteral("FIM"), r.to);
    s.setParam(QStringLiteral("LAST"), r.lastGrade);
    s.setParam(QStringLiteral("EX"), r.exercise);
    s.setParam(QStringLiteral("D1"), r.start);
    s.setParam(QStringLiteral("D2"), r.end);
    s.setParam(QStringLiteral("T1"), r.kind1);
    s.setParam(QStringLiteral("T2"), r.kind2);
    s.setParam(QStringLiteral("T3"), r.kind3);
    s.setParam(QStringLiteral("ZERO"), r.showZero);
    s.setParam(QStringLiteral("QUIET"), r.showQuiet);
    s.setParam(QStringLiteral("SEL"), r.selection);
    s.setParam(QStringLiteral("SHEET"), r.sheet);
    s.setParam(QStringLiteral("SIGN"), r.sign);
    s.open(*tx);
    QStringList out;
    // Only the four amounts go through cell(). The field positions are relied on elsewhere:
    // counting from 0, 4 is the previous balance, 5 the debits, 6 the credits, 7 the current
    // balance and 8 the group.
    while (s.fetch())
      out << QStringList{s.value(0).toString(), s.value(1).toString(), s.value(2).toString(),
                         s.value(3).toString(), cell(s.value(4)),      cell(s.value(5)),
                         cell(s.value(6)),      cell(s.value(7)),      s.value(8).toString()}
                 .join(QLatin1Char('|'));
    return out;
  }

  // The lines of one account in a form: "name|previous|debits|credits|current".
  QStringList lines(const QString& sql, const Params& place, const Lines& l) {
    // Serves both line procedures, whose queries select a name and four amounts in the same order.
    // The place holds the parameters in which the two differ; everything bound after it must
    // appear under the same name in both queries.
    db::Connection& c = modules.VantorServer();
    db::TransactionGuard tx(c);
    db::Statement s(c, *tx, sql);
    for (const auto& [name, value] : place)
      s.setParam(name, value);
    s.setParam(QStringLiteral("RATE"), l.rate);
    s.setParam(QStringLiteral("SINAL"), l.nature);
    // The exercise is fixed at 2024, so a case that needs a date outside it has to move the period
    // instead.
    s.setParam(QStringLiteral("EX"), QDate(2024, 1, 1));
    s.setParam(QStringLiteral("D1"), l.start);
    s.setParam(QStringLiteral("D2"), l.end);
    s.setParam(QStringLiteral("T2"), l.kind2);
    s.setParam(QStringLiteral("T3"), l.kind3);
    s.setParam(QStringLiteral("ZERO"), l.showZero);
    s.setParam(QStringLiteral("QUIET"), l.showQuiet);
    s.setParam(QStringLiteral("SIGN"), l.sign);
    s.open(*tx);
    QStringList out;
    while (s.fetch())
      out << QStringList{s.value(0).toString(), cell(s.value(1)), cell(s.value(2)), cell(s.value(3)),
                         cell(s.value(4))}
                 .join(QLatin1Char('|'));
    return out;
  }
  // Ranges left at 0 take in every branch and cost centre of the account. The first entry kind is
  // fixed as 'N' in the query, so a case can vary only the second and third.
  QStringList branchLines(int account, const Lines& l, int from = 0, int to = 0, int centreFrom = 0,
                          int centreTo = 0) {
    return lines(QStringLiteral("select FL_NOME, IT_SALDO_ANTERIOR, IT_DEBITO, IT_CREDITO, IT_SALDO_ATUAL "
                                "from SP_LIST_MOV_FILIAL(1, :P, :FI, :FF, :CI, :CF, :RATE, :SINAL, :EX, :D1, "
                                ":D2, 'N', :T2, :T3, :ZERO, :QUIET, :SIGN)"),
                 {{"P", account}, {"FI", from}, {"FF", to}, {"CI", centreFrom}, {"CF", centreTo}}, l);
  }
  // Takes a single branch, not a range, and returns one line per cost centre within it. Those
  // lines add up to that branch's line from branchLines().
  QStringList centreLines(int account, int branch, const Lines& l) {
    return lines(QStringLiteral("select CU_DESCRICAO, IT_SALDO_ANTERIOR, IT_DEBITO, IT_CREDITO, "
                                "IT_SALDO_ATUAL from SP_LIST_MOV_CUSTO(1, :P, :F, 0, 0, :RATE, :SINAL, :EX, "
                                ":D1, :D2, 'N', :T2, :T3, :ZERO, :QUIET, :SIGN)"),
                 {{"P", account}, {"F", branch}}, l);
  }

  // The line of one classified code, empty when absent.
  static QString lineOf(const QStringList& all, const QString& code) {
    // The whole first field is compared. A test on how the line begins would take the line of
    // "1.100" for "1.10", the very confusion this chart is built to catch.
    for (const QString& line : all)
      if (line.section(QLatin1Char('|'), 0, 0) == code) return line;
    // An absent code gives an empty text, which no real line can be, since a line has at least its
    // separators. Callers use isEmpty() to assert that an account is not listed.
    return {};
  }
};

TEST_F(TrialBalanceRows, TheWholeYearListsEachGroupWithItsAnalyticAccountsByNameAndSkipsWhatNeverMoved) {
  // The amounts follow from SetUp: ATIVO is 1940 + 120 = 2060 at the end, equal to PASSIVO. AJUSTE
  // PROVISAO precedes BANCO DO BRASIL by name despite its higher code. RESULTADO stays because it
  // moved, though it ends at zero. The indentation is one space more per grade, but six at grade
  // 5.
  const QStringList expected{
      "1|ATIVO|D|1|1450.00|610.00|0.00|2060.00|1",
      "1.01| CIRCULANTE|D|2|1400.00|540.00|0.00|1940.00|1",
      "1.01.001|  DISPONIVEL|D|3|1400.00|540.00|0.00|1940.00|1",
      "1.01.001.0001|   BANCOS|D|4|1400.00|540.00|0.00|1940.00|1",
      // A credit sign in the asset group makes a credit-natured account.
      "1.01.001.0001.00003|      AJUSTE PROVISAO|C|5|100.00|0.00|0.00|100.00|1",
      "1.01.001.0001.00001|      BANCO DO BRASIL|D|5|1500.00|540.00|0.00|2040.00|1",
      "1.100| OUTROS|D|2|50.00|70.00|0.00|120.00|1",
      "1.100.001|  OUTROS CP|D|3|50.00|70.00|0.00|120.00|1",
      "1.100.001.0001|   TITULOS DIVERSOS|D|4|50.00|70.00|0.00|120.00|1",
      "1.100.001.0001.00001|      TITULOS|D|5|50.00|70.00|0.00|120.00|1",
      "2|PASSIVO|C|1|1450.00|0.00|610.00|2060.00|2",
      "2.01| CIRCULANTE|C|2|1450.00|0.00|610.00|2060.00|2",
      "2.01.001|  OBRIGACOES|C|3|1450.00|0.00|610.00|2060.00|2",
      "2.01.001.0001|   FORNECEDORES DIVERSOS|C|4|1450.00|0.00|610.00|2060.00|2",
      "2.01.001.0001.00001|      FORNECEDORES|C|5|1450.00|0.00|610.00|2060.00|2",
      "3|RESULTADO|C|1|0.00|300.00|300.00|0.00|3",
      "3.01| RECEITAS|C|2|0.00|300.00|300.00|0.00|3",
      "3.01.001|  OPERACIONAIS|C|3|0.00|300.00|300.00|0.00|3",
      "3.01.001.0001|   VENDAS|C|4|0.00|300.00|300.00|0.00|3",
      "3.01.001.0001.00001|      RECEITA|C|5|0.00|300.00|300.00|0.00|3",
  };
  // Comparing the complete list checks the order of the lines and the absence of CAIXA ECONOMICA
  // and the 1.10 branch along with the amounts.
  EXPECT_EQ(balancete(Inputs{}), expected);
}

TEST_F(TrialBalanceRows, EachDisplayFlagSetToSShowsTheAccountsWithoutMovementOrBalance) {
  // CAIXA ECONOMICA is an analytic account that is linked but has neither opening balance nor
  // entry. The next text is a synthetic account over such a subtree, so both levels are checked.
  const QString quiet = QStringLiteral("1.01.001.0001.00002|      CAIXA ECONOMICA|D|5|0.00|0.00|0.00|0.00|1");
  const QString prefix = QStringLiteral("1.10| APLICACOES|D|2|0.00|0.00|0.00|0.00|1");
  // One flag at "S" is enough to show these accounts; they stay hidden only while both are "N".
  const struct {
    const char* zero;
    const char* noMovement;
    bool shown;
  } cases[] = {{"N", "N", false}, {"S", "N", true}, {"N", "S", true}, {"S", "S", true}};
  for (const auto& c : cases) {
    Inputs r;
    r.showZero = QString::fromUtf8(c.zero);
    r.showQuiet = QString::fromUtf8(c.noMovement);
    const QStringList all = balancete(r);
    EXPECT_EQ(all.contains(quiet), c.shown) << c.zero << c.noMovement;
    EXPECT_EQ(all.contains(prefix), c.shown) << c.zero << c.noMovement;
    EXPECT_EQ(lineOf(all, QStringLiteral("1.10.001.0001.00001")).isEmpty(), !c.shown)
        << c.zero << c.noMovement;
  }
}

TEST_F(TrialBalanceRows, PartialMonthsAtBothEndsCountTheirEntriesAndNothingOfTheLongerCodeReachesTheShorter) {
  Inputs r;
  // The period starts after the entry of 10 January and ends on the day of the one of 20 February,
  // so both bounds fall inside a month that has entries.
  r.start = QDate(2024, 1, 15);
  r.end = QDate(2024, 2, 20);
  const QStringList all = balancete(r);
  // The entry of 10 January is in the balance brought forward, the one of
  // 20 February in the period.
  EXPECT_EQ(lineOf(all, QStringLiteral("1.01.001.0001.00001")),
            QStringLiteral("1.01.001.0001.00001|      BANCO DO BRASIL|D|5|1700.00|300.00|0.00|2000.00|1"));
  // BANCO DO BRASIL less the credit-signed provision: 1700 - 100 = 1600 before, and 2000 - 100 =
  // 1900 after.
  EXPECT_EQ(lineOf(all, QStringLiteral("1.01")),
            QStringLiteral("1.01| CIRCULANTE|D|2|1600.00|300.00|0.00|1900.00|1"));
  EXPECT_EQ(lineOf(all, QStringLiteral("1.100")),
            QStringLiteral("1.100| OUTROS|D|2|50.00|70.00|0.00|120.00|1"));
  // CIRCULANTE and OUTROS together: 1600 + 50 = 1650 before, and debits of 300 + 70 = 370.
  EXPECT_EQ(lineOf(all, QStringLiteral("1")), QStringLiteral("1|ATIVO|D|1|1650.00|370.00|0.00|2020.00|1"));
  // The supplier's credits are 200 before the period and 70 within it. The 300 of 20 February went
  // to RECEITA, so the two sides do not match in this period.
  EXPECT_EQ(lineOf(all, QStringLiteral("2")), QStringLiteral("2|PASSIVO|C|1|1650.00|0.00|70.00|1720.00|2"));
  // With both flags at "N" a line needs an amount to appear. Had the 50 or the 70 of "1.100"
  // leaked into "1.10", these lines would be there.
  EXPECT_TRUE(lineOf(all, QStringLiteral("1.10")).isEmpty());
  EXPECT_TRUE(lineOf(all, QStringLiteral("1.10.001")).isEmpty());
}

TEST_F(TrialBalanceRows, PeriodsOfWholeAndPartialMonthsAddUpTheSameEntriesOnce) {
  // The second period ends on the day of the 70 and the first starts the day after, so the 70
  // moves from the debits to the previous balance: 1450 + 200 + 70 = 1720. The third and fourth
  // hold the same entries, once as part of February and once as the whole month, and must agree.
  // The last covers a single day without entries.
  const struct {
    QDate start, end;
    const char* ativo;
    const char* outros;
  } cases[] = {
      {{2024, 2, 17}, {2024, 3, 31}, "1720.00|340.00|0.00|2060.00", "120.00|0.00|0.00|120.00"},
      {{2024, 2, 1}, {2024, 2, 16}, "1650.00|70.00|0.00|1720.00", "50.00|70.00|0.00|120.00"},
      {{2024, 2, 10}, {2024, 2, 20}, "1650.00|370.00|0.00|2020.00", "50.00|70.00|0.00|120.00"},
      {{2024, 2, 1}, {2024, 2, 29}, "1650.00|370.00|0.00|2020.00", "50.00|70.00|0.00|120.00"},
      {{2024, 1, 1}, {2024, 1, 1}, "1450.00|0.00|0.00|1450.00", "50.00|0.00|0.00|50.00"},
  };
  for (const auto& c : cases) {
    Inputs r;
    r.start = c.start;
    r.end = c.end;
    const QStringList all = balancete(r);
    // Both dates go into the failure message, as the cases share the same assertions.
    const QString when = c.start.toString(Qt::ISODate) + QLatin1Char(' ') + c.end.toString(Qt::ISODate);
    EXPECT_EQ(lineOf(all, QStringLiteral("1")), QStringLiteral("1|ATIVO|D|1|%1|1").arg(c.ativo))
        << when.toStdString();
    EXPECT_EQ(lineOf(all, QStringLiteral("1.100")), QStringLiteral("1.100| OUTROS|D|2|%1|1").arg(c.outros))
        << when.toStdString();
    EXPECT_TRUE(lineOf(all, QStringLiteral("1.10")).isEmpty()) << when.toStdString();
  }
}

TEST_F(TrialBalanceRows, ARangeEndingInsideASubtreeStillCarriesTheWholeSubtree) {
  Inputs r;
  // The range ends at the first analytic account under BANCOS, while ATIVO still includes the 120
  // of OUTROS, which lies beyond the end.
  r.to = "1.01.001.0001.00001";
  const QStringList all = balancete(r);
  // The group lines still hold everything under them, and the analytic
  // accounts of a listed parent all follow it, also past the range's end.
  EXPECT_EQ(lineOf(all, QStringLiteral("1")), QStringLiteral("1|ATIVO|D|1|1450.00|610.00|0.00|2060.00|1"));
  EXPECT_EQ(lineOf(all, QStringLiteral("1.01.001.0001")),
            QStringLiteral("1.01.001.0001|   BANCOS|D|4|1400.00|540.00|0.00|1940.00|1"));
  EXPECT_FALSE(lineOf(all, QStringLiteral("1.01.001.0001.00003")).isEmpty());
  EXPECT_TRUE(lineOf(all, QStringLiteral("1.100")).isEmpty());
  EXPECT_TRUE(lineOf(all, QStringLiteral("2")).isEmpty());
  // Four group lines from 1 to BANCOS and two analytic ones. CAIXA ECONOMICA would be the seventh
  // but has nothing to show.
  EXPECT_EQ(all.size(), 6);
}

TEST_F(TrialBalanceRows, BranchAndCostCentreSelectionsRestrictEveryLine) {
  // Branch 2 holds only account 5, so there the group equals the bank. In branch 1 from 15 January
  // the bank opens at 1000 + 200 = 1200 and the group at 1200 - 100 + 50 = 1150, with debits of 40
  // + 70 = 110. Cost centre 2 has just the 40 of 5 March, which becomes previous balance when the
  // period starts on the 6th.
  const struct {
    const char* selection;
    int branchFrom, branchTo, centreFrom, centreTo;
    QDate start;
    const char* bank;  // BANCO DO BRASIL
    const char* group; // 1
  } cases[] = {
      {"F", 2, 2, 0, 0, {2024, 1, 1}, "500.00|300.00|0.00|800.00", "500.00|300.00|0.00|800.00"},
      {"F", 2, 2, 0, 0, {2024, 1, 15}, "500.00|300.00|0.00|800.00", "500.00|300.00|0.00|800.00"},
      {"F", 1, 1, 0, 0, {2024, 1, 15}, "1200.00|40.00|0.00|1240.00", "1150.00|110.00|0.00|1260.00"},
      {"C", 1, 1, 2, 2, {2024, 1, 1}, "0.00|40.00|0.00|40.00", "0.00|40.00|0.00|40.00"},
      {"C", 1, 1, 2, 2, {2024, 3, 6}, "40.00|0.00|0.00|40.00", "40.00|0.00|0.00|40.00"},
  };
  for (const auto& c : cases) {
    Inputs r;
    // The letter goes with the ranges: "F" for the cases that select a branch, "C" for those that
    // select a cost centre.
    r.selection = QString::fromUtf8(c.selection);
    r.branchFrom = c.branchFrom;
    r.branchTo = c.branchTo;
    r.centreFrom = c.centreFrom;
    r.centreTo = c.centreTo;
    r.start = c.start;
    const QStringList all = balancete(r);
    const QString what = QStringLiteral("%1 %2 %3")
                             .arg(QString::fromUtf8(c.selection))
                             .arg(c.branchFrom)
                             .arg(c.start.toString(Qt::ISODate));
    EXPECT_EQ(lineOf(all, QStringLiteral("1.01.001.0001.00001")),
              QStringLiteral("1.01.001.0001.00001|      BANCO DO BRASIL|D|5|%1|1").arg(c.bank))
        << what.toStdString();
    EXPECT_EQ(lineOf(all, QStringLiteral("1")), QStringLiteral("1|ATIVO|D|1|%1|1").arg(c.group))
        << what.toStdString();
  }
}

TEST_F(TrialBalanceRows, TheSubtreeCheckNeverReachesALongerCodeThatMerelyBeginsTheSame) {
  // Calls the check directly for one code. It answers "S" when the account or something under it
  // qualifies for the listing and "N" when not, over the whole of 2024 with all three kinds.
  const auto check = [this](const char* code, const char* zero, const char* quiet) {
    return scalar(
               QStringLiteral("select RRESULT from SP_LIST_BALANCETE_CHECK(1, 0, 0, 0, 0, :C, '5', "
                              "'2024-01-01', '2024-01-01', '2024-12-31', 'N', 'D', 'E', :Z, :Q, 'N', 'N')"),
               {{"C", code}, {"Z", zero}, {"Q", quiet}})
        .toString();
  };
  EXPECT_EQ(check("1.10", "N", "N"), QStringLiteral("N"));
  EXPECT_EQ(check("1.10.001", "N", "N"), QStringLiteral("N"));
  // The longer code does have a balance and an entry, so the "N" for "1.10" above cannot come from
  // an empty neighbour.
  EXPECT_EQ(check("1.100", "N", "N"), QStringLiteral("S"));
  EXPECT_EQ(check("1.01.001.0001.00002", "N", "N"), QStringLiteral("N"));
  // The same account as in the line before, with nothing in it: the flag for zero balances alone
  // turns the answer.
  EXPECT_EQ(check("1.01.001.0001.00002", "S", "N"), QStringLiteral("S"));
  EXPECT_EQ(check("1", "N", "N"), QStringLiteral("S"));
}

// The general ledger over the same range takes the analytic accounts under
// a synthetic final account: the accounts whose amounts the trial balance's
// line of that account carries, never those of a longer code that merely
// begins the same ("1.10" never reaches "1.100").
TEST_F(TrialBalanceRows, ALedgerEndingAtASyntheticAccountListsTheAccountsItsTrialBalanceLineCarries) {
  // What one run of the ledger yields: the accounts it touched and the sums of their totals.
  struct Ledger {
    QStringList accounts; // classified codes, sorted
    Money debits;
    Money credits;
  };
  const auto ledger = [this](const char* first, const char* last) {
    db::Connection& c = modules.VantorServer();
    db::TransactionGuard tx(c);
    db::Statement s(
        c, *tx,
        QStringLiteral("select PL_COD_ORDEM, IT_HISTORICO, IT_DEBITO, IT_CREDITO from "
                       "SP_LIST_LIVRO_RAZAO(1, 1, :INI, :FIM, 0, 0, 0, 0, '2024-01-01', "
                       "'2024-01-01', '2024-12-31', 'S', 'N', 'D', 'E', 'N', 'S', 'S', '5', '*')"));
    s.setParam(QStringLiteral("INI"), QString::fromLatin1(first));
    s.setParam(QStringLiteral("FIM"), QString::fromLatin1(last));
    s.open(*tx);
    Ledger out;
    while (s.fetch()) {
      const QString code = s.value(0).toString();
      // An account comes back on several rows and some rows may have no code, so each code is kept
      // once and blanks are dropped.
      if (!code.isEmpty() && !out.accounts.contains(code)) out.accounts << code;
      // Only the totals rows are summed. Adding the entry rows as well would count each amount
      // twice.
      if (s.value(1).toString() == QLatin1String("TOTAIS ==== >")) {
        out.debits += s.value(2).toMoney();
        out.credits += s.value(3).toMoney();
      }
    }
    // Sorted so that the comparison depends on which accounts are listed and not on the order of
    // the ledger's rows.
    out.accounts.sort();
    return out;
  };
  Inputs everything;
  // Both flags are "S" so that the trial balance has a line even for "1.10", which has no amounts;
  // without it the comparison below would find no fields.
  everything.showZero = everything.showQuiet = QStringLiteral("S");
  const QStringList trial = balancete(everything);
  const struct {
    const char* first;
    const char* last;
    QStringList accounts;
  } cases[] = {
      {"1.01", "1.01", {"1.01.001.0001.00001", "1.01.001.0001.00002", "1.01.001.0001.00003"}},
      {"1.01.001.0001",
       "1.01.001.0001",
       {"1.01.001.0001.00001", "1.01.001.0001.00002", "1.01.001.0001.00003"}},
      {"1.10", "1.10", {"1.10.001.0001.00001"}},
      {"1.100", "1.100", {"1.100.001.0001.00001"}},
      {"1",
       "1",
       {"1.01.001.0001.00001", "1.01.001.0001.00002", "1.01.001.0001.00003", "1.10.001.0001.00001",
        "1.100.001.0001.00001"}},
      {"2", "2", {"2.01.001.0001.00001"}},
      {"1.01.001.0001.00001", "1.01.001.0001.00001", {"1.01.001.0001.00001"}},
      // An analytic start and a synthetic end: from the start on, the end's
      // subtree, not its longer-coded neighbour.
      {"1.01.001.0001.00003", "1.10", {"1.01.001.0001.00003", "1.10.001.0001.00001"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + ".." + c.last);
    const Ledger l = ledger(c.first, c.last);
    EXPECT_EQ(l.accounts, c.accounts);
    // A range with two different ends has no single trial-balance line to be compared with, so
    // such a case stops after the accounts. qstrcmp compares the texts, not the pointers.
    if (qstrcmp(c.first, c.last) != 0) continue;
    // The ledger's totals are the trial balance's movement of the final account.
    const QStringList line = lineOf(trial, QString::fromLatin1(c.last)).split(QLatin1Char('|'));
    // An absent line would split into one empty field, so the count is checked before fields are
    // read by position.
    ASSERT_EQ(line.size(), 9);
    // Both sides are texts with two decimals and a point, the format cell() uses. For "1" they are
    // debits of 610.00 and credits of 0.00.
    EXPECT_EQ(l.debits.toString(2, QLatin1Char('.')), line[5]);
    EXPECT_EQ(l.credits.toString(2, QLatin1Char('.')), line[6]);
  }
}

TEST_F(TrialBalanceRows, EntryKindsAreASetForThePeriodWhileTheBalanceBroughtForwardTakesEveryKind) {
  // From March: the depreciation entry of 5 March (40) and the closing entry
  // of 31 December (300) are the period's only credits of the supplier.
  const struct {
    // One letter each for the three kind inputs. "EDN" shows that the order is free, "DEE" that a
    // repeated letter counts its entries once (40 + 300 = 340), and "L9 " that letters matching no
    // entry give no movement.
    const char* kinds;
    const char* credits;
  } cases[] = {{"NNN", "0.00"},   {"NDN", "40.00"}, {"NNE", "300.00"},
               {"EDN", "340.00"}, {"L9 ", "0.00"},  {"DEE", "340.00"}};
  for (const auto& c : cases) {
    Inputs r;
    r.start = QDate(2024, 3, 1);
    const QString k = QString::fromUtf8(c.kinds);
    // Trimming turns the blank in "L9 " into an empty input.
    r.kind1 = k.mid(0, 1).trimmed();
    r.kind2 = k.mid(1, 1).trimmed();
    r.kind3 = k.mid(2, 1).trimmed();
    const QStringList fields =
        lineOf(balancete(r), QStringLiteral("2.01.001.0001.00001")).split(QLatin1Char('|'));
    ASSERT_EQ(fields.size(), 9) << c.kinds;
    // 1450 + 200 + 70 = 1720 whatever the letters are. This balance also keeps the line listed in
    // the cases without credits.
    EXPECT_EQ(fields[4], QStringLiteral("1720.00")) << c.kinds;
    EXPECT_EQ(fields[6], QString::fromUtf8(c.credits)) << c.kinds;
  }
}

TEST_F(TrialBalanceRows, TheAncestorsNamedAheadOfTheRangeComeFirstWithGroupZeroAndTheirOwnAmounts) {
  Inputs r;
  r.from = "1.01.001";
  // The last grade is also the first code of the range, yet the account must come out once: BANCOS
  // follows directly after it in the list.
  r.grades = QStringList{"1", "1.01", "1.01.001"};
  const QStringList all = balancete(r);
  // The fixed positions below need at least four lines, so a short list ends the test here.
  ASSERT_GE(all.size(), 4);
  // The ancestor carries its full amounts, including OUTROS, not just the part that lies under the
  // start of the range.
  EXPECT_EQ(all[0], QStringLiteral("1|ATIVO|D|1|1450.00|610.00|0.00|2060.00|0"));
  EXPECT_EQ(all[1], QStringLiteral("1.01| CIRCULANTE|D|2|1400.00|540.00|0.00|1940.00|0"));
  // The range begins at 1.01.001; no grade-1 account met yet.
  EXPECT_EQ(all[2], QStringLiteral("1.01.001|  DISPONIVEL|D|3|1400.00|540.00|0.00|1940.00|0"));
  EXPECT_EQ(all[3], QStringLiteral("1.01.001.0001|   BANCOS|D|4|1400.00|540.00|0.00|1940.00|0"));
  // The group number counts the grade-1 accounts met within the range, and PASSIVO is the first
  // one here. In the run over the whole chart it is the second.
  EXPECT_EQ(lineOf(all, QStringLiteral("2")), QStringLiteral("2|PASSIVO|C|1|1450.00|0.00|610.00|2060.00|1"));
  // The separator in the pattern limits it to the code "1" itself, so this proves that ATIVO is
  // not listed a second time.
  EXPECT_EQ(all.filter(QRegularExpression(QStringLiteral("^1\\|"))).size(), 1);
}

TEST_F(TrialBalanceRows, TheClosingBalanceSheetModeReturnsNoResultGroupAccount) {
  // With "E" the closing entry counts and RECEITA ends at zero; with "N" it keeps a credit of 300.
  // The result group must be absent in both situations.
  for (const char* closing : {"E", "N"}) {
    Inputs r;
    r.sheet = QStringLiteral("S");
    r.kind3 = QString::fromUtf8(closing);
    r.from = "1";
    r.grades = QStringList{"1"};
    const QStringList all = balancete(r);
    EXPECT_EQ(all.filter(QRegularExpression(QStringLiteral("^3"))), QStringList()) << closing;
    // The supplier's credits are 610 with the closing entry and 610 - 300 = 310 without it, which
    // gives 2060 or 1760 at the end.
    EXPECT_EQ(lineOf(all, QStringLiteral("2")),
              QStringLiteral("2|PASSIVO|C|1|1450.00|0.00|%1|%2|2")
                  .arg(closing[0] == 'E' ? "610.00" : "310.00", closing[0] == 'E' ? "2060.00" : "1760.00"))
        << closing;
    // Only accounts with a balance.
    EXPECT_TRUE(lineOf(all, QStringLiteral("1.01.001.0001.00002")).isEmpty());
    // The provision never moved but holds a balance of 100, and that is enough in this mode.
    EXPECT_FALSE(lineOf(all, QStringLiteral("1.01.001.0001.00003")).isEmpty());
  }
  // Even a range that starts inside the result group.
  Inputs r;
  r.sheet = QStringLiteral("S");
  r.from = "3.01";
  r.grades = QStringList{"3"};
  // Leaving out the closing entry gives the result accounts a balance of 300, so the empty list
  // cannot be put down to zero amounts. The named ancestor "3" has to stay out too.
  r.kind3 = QStringLiteral("N");
  EXPECT_EQ(balancete(r), QStringList());
}

TEST_F(TrialBalanceRows, TheBalanceSheetKeepsAZeroGroupOverNonZeroAccountsOnlyWhileAFlagIsN) {
  // A second fund takes the first one's 80: the funds' group nets to zero.
  addAccount(34, "1.10.001.0001.00002", "FUNDO B", "D");
  // The new account needs its links to branch and cost centre before the entry below can use it,
  // as in SetUp.
  linkBranch(34, 1);
  linkCentre(34, 1, 1);
  // Debit and credit fall under the same parent, so 1.10 and the two synthetic levels below it
  // each move by 80 on both sides and end at zero.
  post(33, 1, 1, 34, QDate(2024, 4, 10), 80);
  const QString fundA = QStringLiteral("1.10.001.0001.00001|      FUNDO|D|5|0.00|80.00|0.00|80.00|1");
  // An account of debit nature that ends on the credit side shows its balance as negative: 0 + 0 -
  // 80 = -80.
  const QString fundB = QStringLiteral("1.10.001.0001.00002|      FUNDO B|D|5|0.00|0.00|80.00|-80.00|1");
  // Only with both flags at "S" do the zero groups disappear; one "N" is enough to keep them.
  const struct {
    const char* zero;
    const char* noMovement;
    bool groups;
  } cases[] = {{"N", "N", true}, {"S", "N", true}, {"N", "S", true}, {"S", "S", false}};
  for (const auto& c : cases) {
    Inputs r;
    r.sheet = QStringLiteral("S");
    r.showZero = QString::fromUtf8(c.zero);
    r.showQuiet = QString::fromUtf8(c.noMovement);
    const QStringList all = balancete(r);
    // These are the three synthetic levels above the funds. All of them net to zero, so they must
    // appear or vanish together.
    for (const char* group : {"1.10", "1.10.001", "1.10.001.0001"})
      EXPECT_EQ(lineOf(all, QString::fromUtf8(group)).isEmpty(), !c.groups)
          << group << ' ' << c.zero << c.noMovement;
    // The funds pass on their own balances.
    EXPECT_TRUE(all.contains(fundA)) << c.zero << c.noMovement;
    EXPECT_TRUE(all.contains(fundB)) << c.zero << c.noMovement;
  }
}

TEST_F(TrialBalanceRows, RowsAndEntriesOfTheExerciseBeforeCountNothing) {
  // A 2023 entry leaves its own accumulator rows; the 2024 balances start
  // from the 2024 opening rows.
  post(5, 1, 1, 14, QDate(2023, 12, 20), 999);
  // The two entries lie in different months of 2023. If they were counted, the bank would open 999
  // + 111 = 1110 higher.
  post(5, 1, 1, 14, QDate(2023, 11, 30), 111);
  // SetUp checked the journal before these two entries existed, so it is checked again with them.
  ASSERT_EQ(journalInvariantProblems(modules.VantorServer(), 1).join(QLatin1Char('\n')), QString());
  // The three starts are the first day of the exercise, a day within a month and the first day of
  // a later month. From 15 January on, the 200 of 10 January is part of the previous balance: 1500
  // + 200 = 1700.
  for (const QDate start : {QDate(2024, 1, 1), QDate(2024, 1, 15), QDate(2024, 2, 1)}) {
    Inputs r;
    r.start = start;
    const QStringList all = balancete(r);
    const QString previous =
        start == QDate(2024, 1, 1) ? QStringLiteral("1500.00") : QStringLiteral("1700.00");
    EXPECT_EQ(lineOf(all, QStringLiteral("1.01.001.0001.00001")).section(QLatin1Char('|'), 4, 4), previous)
        << start.toString(Qt::ISODate).toStdString();
    // The current balance does not depend on the start: what leaves the period enters the previous
    // balance, and the end stays at 31 December.
    EXPECT_EQ(lineOf(all, QStringLiteral("2")).section(QLatin1Char('|'), 7, 7), QStringLiteral("2060.00"))
        << start.toString(Qt::ISODate).toStdString();
  }
}

TEST_F(TrialBalanceRows, BadInputReturnsNothingWithoutAnError) {
  // Each call starts from fresh defaults, which do return lines, so an empty result comes from the
  // change made by the case.
  const auto noRows = [this](const std::function<void(Inputs&)>& change, const char* what) {
    Inputs r;
    change(r);
    EXPECT_EQ(balancete(r), QStringList()) << what;
  };
  noRows([](Inputs& r) { r.company = db::Value(); }, "no company");
  noRows([](Inputs& r) { r.exercise = db::Value(); }, "no exercise");
  noRows([](Inputs& r) { r.start = QDate(2023, 12, 31); }, "start before the exercise");
  noRows([](Inputs& r) { r.end = QDate(2023, 12, 31); }, "end before the exercise");
  noRows([](Inputs& r) { r.from = ""; }, "empty first code");
  noRows([](Inputs& r) { r.to = db::Value(); }, "no last code");
  // Not even the ancestors named ahead of the range.
  noRows(
      [](Inputs& r) {
        r.grades = QStringList{"1", "1.01"};
        r.from = "1.01.001";
        // Both dates lie within the exercise; only their order is wrong.
        r.start = QDate(2024, 3, 1);
        r.end = QDate(2024, 2, 1);
      },
      "period ending before it starts");
  noRows(
      [](Inputs& r) {
        r.grades = QStringList{"1"};
        r.from = "1.01";
        r.start = QDate(2023, 12, 1);
      },
      "ancestors, start before the exercise");
  // The lines per branch and per cost centre likewise.
  Lines early;
  // One day before the exercise that lines() sets for both procedures.
  early.start = QDate(2023, 12, 31);
  EXPECT_EQ(branchLines(5, early), QStringList());
  EXPECT_EQ(centreLines(5, 1, early), QStringList());
  Lines any;
  EXPECT_EQ(branchLines(999, any), QStringList()) << "unknown account";
  EXPECT_EQ(centreLines(999, 1, any), QStringList()) << "unknown account";
}

TEST_F(TrialBalanceRows, CurrencyRulesConvertAccountBranchAndCostCentreLinesAlikeSoTheyAddUp) {
  // The three levels must agree in every case. With "/" and 2, the branches give 250 + 500 = 750
  // for the account and the centres 500 + 0 = 500 for MATRIZ; the debits are 150 + 120 = 270 and
  // 100 + 20 = 120. The branch lines come by name, so FILIAL NORTE stands before MATRIZ.
  const struct {
    const char* sign;
    db::Value rate;
    const char* account;
    QStringList branches;
    QStringList centres; // of branch 1
  } cases[] = {
      {"/",
       Money::fromInt(2),
       "750.00|270.00|0.00|1020.00",
       {"FILIAL NORTE|250.00|150.00|0.00|400.00", "MATRIZ|500.00|120.00|0.00|620.00"},
       {"CENTRO 1|500.00|100.00|0.00|600.00", "CENTRO 2|0.00|20.00|0.00|20.00"}},
      {"*",
       Money::fromInt(2),
       "3000.00|1080.00|0.00|4080.00",
       {"FILIAL NORTE|1000.00|600.00|0.00|1600.00", "MATRIZ|2000.00|480.00|0.00|2480.00"},
       {"CENTRO 1|2000.00|400.00|0.00|2400.00", "CENTRO 2|0.00|80.00|0.00|80.00"}},
      // A rate of 0 or none counts as 1, whichever the sign.
      {"/",
       Money(),
       "1500.00|540.00|0.00|2040.00",
       {"FILIAL NORTE|500.00|300.00|0.00|800.00", "MATRIZ|1000.00|240.00|0.00|1240.00"},
       {"CENTRO 1|1000.00|200.00|0.00|1200.00", "CENTRO 2|0.00|40.00|0.00|40.00"}},
      {"*",
       db::Value(),
       "1500.00|540.00|0.00|2040.00",
       {"FILIAL NORTE|500.00|300.00|0.00|800.00", "MATRIZ|1000.00|240.00|0.00|1240.00"},
       {"CENTRO 1|1000.00|200.00|0.00|1200.00", "CENTRO 2|0.00|40.00|0.00|40.00"}},
  };
  for (const auto& c : cases) {
    Inputs r;
    r.sign = QString::fromUtf8(c.sign);
    r.rate = c.rate;
    EXPECT_EQ(lineOf(balancete(r), QStringLiteral("1.01.001.0001.00001")),
              QStringLiteral("1.01.001.0001.00001|      BANCO DO BRASIL|D|5|") +
                  QString::fromUtf8(c.account) + QStringLiteral("|1"))
        << c.sign;
    // The branch and cost-centre lines take the same sign and rate as the trial balance, otherwise
    // the sums could not be compared.
    Lines l;
    l.sign = r.sign;
    l.rate = c.rate;
    EXPECT_EQ(branchLines(5, l), c.branches) << c.sign;
    EXPECT_EQ(centreLines(5, 1, l), c.centres) << c.sign;
  }
}

TEST_F(TrialBalanceRows, BranchAndCostCentreLinesFollowRangesKindsFlagsAndTheNatureLetter) {
  Lines l;
  // The branch range keeps one branch; the cost-centre range restricts its
  // amounts.
  EXPECT_EQ(branchLines(5, l, 2, 2), QStringList{"FILIAL NORTE|500.00|300.00|0.00|800.00"});
  // Within branch 1, cost centre 2 has no opening balance and just the 40 of 5 March.
  EXPECT_EQ(branchLines(5, l, 1, 1, 2, 2), QStringList{"MATRIZ|0.00|40.00|0.00|40.00"});
  // Without the depreciation kind the period loses the 40, the balance
  // brought forward keeps every kind.
  l.kind2 = QStringLiteral("N");
  // From April on account 5 has no entries, so all it had moves into the previous balance: 500 +
  // 300 = 800 and 1000 + 200 + 40 = 1240. The 40 is included although its kind is switched off.
  l.start = QDate(2024, 4, 1);
  EXPECT_EQ(branchLines(5, l),
            (QStringList{"FILIAL NORTE|800.00|0.00|0.00|800.00", "MATRIZ|1240.00|0.00|0.00|1240.00"}));
  // The nature letter alone decides the side.
  l.nature = QStringLiteral("C");
  // The kind and the start go back to their defaults, so the 40 is again among the debits of
  // MATRIZ (200 + 40 = 240).
  l.kind2 = QStringLiteral("D");
  l.start = QDate(2024, 1, 1);
  // The opening amounts keep their sign and the debits are now subtracted: 500 - 300 = 200 and
  // 1000 - 240 = 760.
  EXPECT_EQ(branchLines(5, l),
            (QStringList{"FILIAL NORTE|500.00|300.00|0.00|200.00", "MATRIZ|1000.00|240.00|0.00|760.00"}));
  // A cost centre without movement or balance shows only with a flag "S".
  Lines quiet;
  quiet.start = QDate(2024, 1, 1);
  EXPECT_EQ(centreLines(6, 1, quiet), QStringList());
  quiet.showQuiet = QStringLiteral("S");
  EXPECT_EQ(centreLines(6, 1, quiet), QStringList{"CENTRO 1|0.00|0.00|0.00|0.00"});
  // Reset so that the next result rests on the zero-balance flag alone. Account 6 is linked only
  // to branch 1, hence the single line.
  quiet.showQuiet = QStringLiteral("N");
  quiet.showZero = QStringLiteral("S");
  EXPECT_EQ(branchLines(6, quiet), QStringList{"MATRIZ|0.00|0.00|0.00|0.00"});
}

} // namespace
} // namespace ld::test
