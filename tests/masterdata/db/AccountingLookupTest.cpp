// The chart helpers of the accounting library on a small fixture chart of
// three grades: finding accounts by every kind (typed wildcards and quotes
// taken literally), the accounts of another system, the names of branches,
// cost centres and assets, the links that let an account take entries, the
// counter-entry rules, and the account and history lists.

#include "tests/masterdata/db/MasterdataFixture.h"

#include "framework/data/SqlBuilderQuery.h"
#include "masterdata/AccountingLib.h"

#include <algorithm>
#include <tuple>

using namespace ld;
using ld::masterdata::AccountingLib;
using ld::masterdata::CounterpartRule;

namespace {

// Builds two companies whose rows share numbers and then runs the library's lookups against them.
// SetUp stores accounts, links, histories and rules through the small insert helpers, and the
// tests call `lib` with a stored procedure component or a query plus a transaction, then read the
// outputs back from that component, the query or a filled-in rule. The working company is shared
// state: the procedure lookups take it from `control.Empresa`, which tests change midway, while
// the list methods get the company as an argument. Expected values are tied to the numbers in
// SetUp, so a changed row there has to be followed through the tests.
class AccountingLookupTest : public test::MasterdataFixture {
protected:
  // The base SetUp has to run first: company 1 and its branch MATRIZ are used by the tests but not
  // inserted here.
  void SetUp() override {
    MasterdataFixture::SetUp();
    // Company 2 reuses numbers of company 1 on purpose (branch 1, cost centre 1, accounts 1 and
    // 3). A lookup that ignored the company could then return the wrong name instead of simply
    // finding nothing.
    exec(QStringLiteral("insert into EMPRESA (ID_EMPRESA, EM_NOMERAZAO, EM_EXERCICIO) "
                        "values (2, 'OUTRA EMPRESA LTDA', '2024-01-01')"));
    exec(QStringLiteral("insert into FILIAL (ID_EMPRESA, ID_FILIAL, FL_NOME, FL_MATRIZ) "
                        "values (2, 1, 'MATRIZ DA OUTRA', 'S')"));
    for (const auto& [company, code, name] :
         {std::tuple{1, 1, "GERAL"}, std::tuple{1, 2, "VENDAS"}, std::tuple{2, 1, "GERAL DA OUTRA"}})
      exec(
          QStringLiteral("insert into CENTRO_CUSTO (ID_EMPRESA, ID_CUSTO, CU_DESCRICAO) values (:E, :C, :D)"),
          {{"E", company}, {"C", code}, {"D", QString::fromUtf8(name)}});

    account(1, 1, "1", "ATIVO");
    account(1, 2, "1.01", "CAIXAS E BANCOS");
    account(1, 3, "1.01.001", "CAIXA GERAL");
    account(1, 4, "1.01.002", "BANCO DO BRASIL");
    account(1, 5, "1.01.003", "AXRECEBER");
    // This name and the one before it form a pair. If the typed `_` matched any character, a
    // search for "A_" in code order would stop at ATIVO (1), or at AXRECEBER (1.01.003), before
    // reaching A_RECEBER (1.01.004).
    account(1, 6, "1.01.004", "A_RECEBER");
    account(1, 7, "1.01.005", "100% AÇÕES");
    account(1, 8, "1.01.006", "D'ÁGUA MINERAL");
    account(1, 9, "1.02", "IMOBILIZADO");
    account(1, 10, "1.02.001", "VEÍCULOS");
    account(1, 11, "1.02.002", "DEPRECIAÇÃO DE VEÍCULOS");
    account(1, 12, "2", "PASSIVO");
    account(1, 13, "2.01", "FORNECEDORES");
    account(1, 14, "2.01.001", "FORNECEDOR ZETA");
    account(1, 15, "2.01.002", "FORNECEDOR ALFA");
    // Keep this above the inserts for company 2. The condition names only the account number, so
    // account 3 of company 2 would take the code CX-01 as well if it already existed.
    exec(QStringLiteral("update PLANO_CONTA set PL_COD_PERSONALIZADO = 'CX-01' where ID_PLANO = 3"));
    // Three different numbers on one account, so that a search in the wrong column finds nothing:
    // 701 is an ID_AUTOMACAO and must not be found as an ID_FISCAL.
    exec(QStringLiteral("update PLANO_CONTA set ID_FISCAL = 501, ID_AUTOMACAO = 701, ID_ZODAD = 801 "
                        "where ID_EMPRESA = 1 and ID_PLANO = 4"));
    // Account 11 points at account 10, not the other way round. Kind D is given the 10 and has to
    // come back with 11.
    exec(QStringLiteral(
        "update PLANO_CONTA set ID_PLANO_DEPRECIACAO = 10 where ID_EMPRESA = 1 and ID_PLANO = 11"));
    account(2, 1, "1", "ATIVO DA OUTRA");
    account(2, 3, "1.01", "CAIXA DA OUTRA");

    // Account 10 gets a branch link and a cost centre link, and account 3 gets neither. Both rows
    // carry 'N' in their EXIBIR column, and the tests still expect the account to count as linked.
    exec(QStringLiteral("insert into PLANO_FILIAL (ID_EMPRESA, ID_FILIAL, ID_PLANO, PF_EXIBIR) "
                        "values (1, 1, 10, 'N')"));
    exec(QStringLiteral(
        "insert into PLANO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, PC_EXIBIR) "
        "values (1, 1, 10, 1, 'N')"));
    // The asset repeats the company, branch, account and cost centre of the links above. It is the
    // only asset added here, so changing one of its numbers in a lookup must find nothing.
    exec(QStringLiteral("insert into PATRIMONIO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, ID_PATRIMONIO, "
                        "PA_DESCRICAO) values (1, 1, 10, 1, 1, 'FIAT UNO')"));

    // The marks in braces are part of the stored text. The counterpart and history tests expect
    // them back unreplaced.
    history(1, 1, "PAGTO A {UC}");
    history(1, 2, "RECEBIMENTO DE {UD}");
    history(1, 3, "TARIFA");
    history(2, 1, "HISTÓRICO DA OUTRA");
    // Stored ahead of the rule for credit account 14, so that taking the first row inserted would
    // give 15 and history 2 instead of the expected 14 and history 1.
    rule(1, 3, 15, 2);
    rule(1, 3, 14, 1); // the lowest credit account of debit 3
    rule(1, 0, 13, 3); // no debit account
  }

  // Adds an account, deriving its parent and grade from the dots in its code, so a test account
  // needs only a code and a name. "1.01.003" has its last dot at index 4, which gives parent
  // "1.01", and two dots, which give grade "3".
  void account(int company, int id, const char* code, const char* name) {
    const QString c = QString::fromLatin1(code);
    // -1 when the code has no dot, as for "1": the parent is then a null string and the grade "1".
    const int dot = static_cast<int>(c.lastIndexOf(QLatin1Char('.')));
    exec(QStringLiteral("insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_DESCRICAO, PL_COD_ORDEM, "
                        "PL_COD_ORDEM_PARENTE, PL_GRAU, PL_SINAL) values (:E, :ID, :N, :C, :P, :G, 'D')"),
         {{"E", company},
          {"ID", id},
          {"N", QString::fromUtf8(name)},
          {"C", c},
          {"P", dot < 0 ? QString() : c.left(dot)},
          {"G", QString::number(c.count(QLatin1Char('.')) + 1)}});
  }
  void history(int company, int id, const char* text) {
    exec(QStringLiteral("insert into HISTORICO (ID_EMPRESA, ID_HISTORICO, HI_DESCRICAO) values (:E, :H, :D)"),
         {{"E", company}, {"H", id}, {"D", QString::fromUtf8(text)}});
  }
  // Adds a counter-entry rule. A debit of 0 stands for a rule without a debit account, and
  // `history` is the number of a text of the same company.
  void rule(int company, int debit, int credit, int history) {
    exec(QStringLiteral("insert into CONTRA_PARTIDA (ID_EMPRESA, ID_PLANO_DEBITO, ID_PLANO_CREDITO, "
                        "ID_HISTORICO) values (:E, :D, :C, :H)"),
         {{"E", company}, {"D", debit}, {"C", credit}, {"H", history}});
  }

  // A column of every row of an open query, as texts.
  static QStringList column(const fw::SqlQuery& q, const QString& field) {
    QStringList out;
    // The column is looked up by name once, then the rows are read by number. An empty query gives
    // an empty list.
    const int f = q.fieldByName(field).index();
    for (int r = 0; r < q.recordCount(); ++r)
      out << q.recordValue(r, f).toString();
    return out;
  }

  // The chart has three grades.
  AccountingLib lib{modules, 3};
};

// The kind picks which argument is searched: C the account number, O the code, N the name, D the
// account that another one points to for depreciation, and P the personalised code. For N the
// start of a name is enough, but upper and lower case must match, so "caixa" finds nothing.
TEST_F(AccountingLookupTest, LocateAccountFindsByEveryKind) {
  struct Case {
    const char* kind;
    int id;
    const char* code;
    const char* name;
    const char* grade;
    const char* found; // classified code, or nullptr for none
  };
  // For "CAIXA" without a grade, CAIXAS E BANCOS (1.01) comes before CAIXA GERAL (1.01.001) and
  // wins; grade "3" leaves out 1.01. "CAI%" and "CX-0%" would both find an account if the percent
  // sign worked as a wildcard, so they must find none.
  const Case cases[] = {
      {"C", 4, "", "", "", "1.01.002"},
      {"C", 99, "", "", "", nullptr},
      {"O", 0, "1.01", "", "", "1.01"},
      {"O", 0, "1.01.9", "", "", nullptr},
      // By name: the first in code order, synthetic ones too unless a grade is given.
      {"N", 0, "", "CAIXA", "", "1.01"},
      {"N", 0, "", "CAIXA", "3", "1.01.001"},
      {"N", 0, "", "FORNECEDOR ", "3", "2.01.001"},
      {"N", 0, "", "caixa", "", nullptr},
      // Typed wildcards and quotes are plain characters.
      {"N", 0, "", "CAI%", "", nullptr},
      {"N", 0, "", "100%", "", "1.01.005"},
      {"N", 0, "", "A_", "", "1.01.004"},
      {"N", 0, "", "D'Á", "", "1.01.006"},
      {"D", 10, "", "", "", "1.02.002"},
      {"D", 3, "", "", "", nullptr},
      {"P", 0, "CX-01", "", "", "1.01.001"},
      {"P", 0, "CX-0%", "", "", nullptr},
  };
  db::TransactionGuard tx(modules.VantorServer());
  db::StoredProc proc(modules.VantorServer(), QStringLiteral("SP_LOCATE_PLANO"));
  // One component for all: each call starts from what it is given.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.id << " [" << c.code << "] [" << c.name << "] ["
                                    << c.grade << "]");
    const bool found =
        lib.LocateAccount(proc, *tx, c.id, QString::fromUtf8(c.code), QString::fromUtf8(c.name),
                          QString::fromLatin1(c.kind), QString::fromLatin1(c.grade));
    // Fatal, because the outputs mean nothing when the result is wrong. It ends the whole test, so
    // the cases after a failing one do not run.
    ASSERT_EQ(found, c.found != nullptr);
    if (found) {
      EXPECT_EQ(proc.value(QStringLiteral("RPL_COD_ORDEM")).toString(), QString::fromLatin1(c.found));
    }
  }
}

// Account 3 exists in both companies under different names, which shows whose chart was searched.
TEST_F(AccountingLookupTest, LocateAccountSearchesTheWorkingCompanysChart) {
  db::TransactionGuard tx(modules.VantorServer());
  db::StoredProc proc(modules.VantorServer(), QStringLiteral("SP_LOCATE_PLANO"));
  ASSERT_TRUE(lib.LocateAccount(proc, *tx, 3, {}, {}, QStringLiteral("C"), {}));
  EXPECT_EQ(proc.value(QStringLiteral("RPL_DESCRICAO")).toString(), QStringLiteral("CAIXA GERAL"));
  EXPECT_EQ(proc.value(QStringLiteral("RPL_GRAU")).toString(), QStringLiteral("3"));
  // `lib` was built before this change and the component has already served company 1, so the
  // company has to be taken afresh at the call.
  control.Empresa = 2;
  ASSERT_TRUE(lib.LocateAccount(proc, *tx, 3, {}, {}, QStringLiteral("C"), {}));
  EXPECT_EQ(proc.value(QStringLiteral("RPL_DESCRICAO")).toString(), QStringLiteral("CAIXA DA OUTRA"));
  // Company 1 has BANCO DO BRASIL, company 2 has no name starting with BANCO: finding something
  // here would mean the search had crossed companies.
  EXPECT_FALSE(lib.LocateAccount(proc, *tx, 0, {}, QStringLiteral("BANCO"), QStringLiteral("N"), {}));
}

// The search covers the accounts below the given parent code. Kinds "0", "3" and "2" compare the
// exporter's number with ID_FISCAL, ID_AUTOMACAO and ID_ZODAD in turn, while the empty kind and
// "X" compare the name.
TEST_F(AccountingLookupTest, ValidateAccountFindsTheChildThatStandsForTheOtherSystemsRecord) {
  struct Case {
    const char* parent;
    const char* kind;
    int exporterCode;
    const char* name;
    int found; // 0 for none
  };
  // Number 501 is found under 1.01 but not under 1.02, since account 4 is a child of 1.01. Names
  // must match in full here, unlike in LocateAccount: "BANCO" does not find BANCO DO BRASIL.
  const Case cases[] = {
      {"1.01", "0", 501, "", 4},   {"1.01", "3", 701, "", 4},
      {"1.01", "2", 801, "", 4},   {"1.01", "0", 701, "", 0},
      {"1.02", "0", 501, "", 0},   {"1.01", "", 0, "BANCO DO BRASIL", 4},
      {"1.01", "", 0, "BANCO", 0}, {"1.01", "X", 0, "D'ÁGUA MINERAL", 8},
  };
  db::TransactionGuard tx(modules.VantorServer());
  db::StoredProc proc(modules.VantorServer(), QStringLiteral("SP_VALIDAR_CONTA"));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.parent << " kind [" << c.kind << "] " << c.exporterCode << " "
                                    << c.name);
    const bool found =
        lib.ValidateAccount(proc, *tx, QString::fromLatin1(c.parent), QString::fromUtf8(c.name),
                            c.exporterCode, QString::fromLatin1(c.kind));
    ASSERT_EQ(found, c.found != 0);
    if (found) {
      EXPECT_EQ(proc.value(QStringLiteral("RID_PLANO")).toInt(), c.found);
    }
  }
}

TEST_F(AccountingLookupTest, NamesOfBranchesCostCentresAndAssetsAreEmptyWhenMissing) {
  db::TransactionGuard tx(modules.VantorServer());
  db::StoredProc branch(modules.VantorServer(), QStringLiteral("SP_LOCATE_FILIAL"));
  db::StoredProc costCentre(modules.VantorServer(), QStringLiteral("SP_LOCATE_CENTRO_CUSTO"));
  db::StoredProc asset(modules.VantorServer(), QStringLiteral("SP_LOCATE_PATRIMONIO"));

  EXPECT_EQ(lib.GetBranchName(branch, *tx, 1), QStringLiteral("MATRIZ"));
  // The same component has just returned MATRIZ, so a missing branch must not leave the former
  // name behind. A null QString equals an empty one, so either passes.
  EXPECT_EQ(lib.GetBranchName(branch, *tx, 7), QString());
  EXPECT_EQ(lib.GetCostCentreName(costCentre, *tx, 2), QStringLiteral("VENDAS"));
  EXPECT_EQ(lib.GetCostCentreName(costCentre, *tx, 9), QString());
  EXPECT_EQ(lib.GetAssetName(asset, *tx, 10, 1, 1, 1), QStringLiteral("FIAT UNO"));
  // All of the numbers have to fit the asset. Here and in the next call one of them goes from 1 to
  // 2, and the name must come back empty.
  EXPECT_EQ(lib.GetAssetName(asset, *tx, 10, 1, 1, 2), QString());
  EXPECT_EQ(lib.GetAssetName(asset, *tx, 10, 1, 2, 1), QString());

  control.Empresa = 2;
  EXPECT_EQ(lib.GetBranchName(branch, *tx, 1), QStringLiteral("MATRIZ DA OUTRA"));
  EXPECT_EQ(lib.GetCostCentreName(costCentre, *tx, 1), QStringLiteral("GERAL DA OUTRA"));
  EXPECT_EQ(lib.GetAssetName(asset, *tx, 10, 1, 1, 1), QString());
}

// Account 10 has its link rows for the numbers 1 and 1 only, and account 3 has none. Accounts and
// assets are checked through separate procedures, hence the two components.
TEST_F(AccountingLookupTest, LinksDecideWhetherAnAccountTakesEntries) {
  db::TransactionGuard tx(modules.VantorServer());
  db::StoredProc links(modules.VantorServer(), QStringLiteral("SP_LOCATE_PLANO_FILIAL_CUSTO"));
  db::StoredProc assets(modules.VantorServer(), QStringLiteral("SP_LOCATE_PLANO_FILIAL_CUSTO_P"));
  EXPECT_TRUE(lib.IsAccountLinked(links, *tx, 10, 1, 1));
  EXPECT_FALSE(lib.IsAccountLinked(links, *tx, 10, 1, 2));
  EXPECT_FALSE(lib.IsAccountLinked(links, *tx, 3, 1, 1));
  EXPECT_TRUE(lib.IsAssetLinked(assets, *tx, 10, 1, 1, 1));
  EXPECT_FALSE(lib.IsAssetLinked(assets, *tx, 10, 1, 1, 2));
  // The same numbers that were linked a moment ago must not be linked for company 2, which has no
  // link or asset rows.
  control.Empresa = 2;
  EXPECT_FALSE(lib.IsAccountLinked(links, *tx, 10, 1, 1));
  EXPECT_FALSE(lib.IsAssetLinked(assets, *tx, 10, 1, 1, 1));
}

TEST_F(AccountingLookupTest, CounterpartLookupsFillTheRuleOrClearItsNumbers) {
  db::TransactionGuard tx(modules.VantorServer());
  db::StoredProc byDebit(modules.VantorServer(), QStringLiteral("SP_LOCATE_CP_DEBITO"));
  db::StoredProc byCredit(modules.VantorServer(), QStringLiteral("SP_LOCATE_CP_CREDITO"));
  db::StoredProc byPair(modules.VantorServer(), QStringLiteral("SP_LOCATE_CP_HISTORICO"));

  CounterpartRule rule;
  lib.LocateCounterpartByDebit(byDebit, *tx, 3, rule);
  EXPECT_EQ(rule.historyId, 1);
  EXPECT_EQ(rule.otherAccount, 14);
  EXPECT_EQ(rule.historyText, QStringLiteral("PAGTO A {UC}"));

  // `rule` still holds account 14 from the lookup above, so the 0 expected below has to be written
  // by this call.
  lib.LocateCounterpartByCredit(byCredit, *tx, 13, rule);
  EXPECT_EQ(rule.historyId, 3);
  EXPECT_EQ(rule.otherAccount, 0); // the rule has no debit account
  EXPECT_EQ(rule.historyText, QStringLiteral("TARIFA"));

  // No rule: the numbers go to 0, the text stays as it was.
  rule = {7, 8, QStringLiteral("TEXTO DIGITADO")};
  lib.LocateCounterpartByDebit(byDebit, *tx, 4, rule);
  EXPECT_EQ(rule.historyId, 0);
  EXPECT_EQ(rule.otherAccount, 0);
  EXPECT_EQ(rule.historyText, QStringLiteral("TEXTO DIGITADO"));
  // Filled again because the call before has set the numbers to 0. With those zeros left in place,
  // the checks below would pass even if nothing were written.
  rule = {7, 8, QStringLiteral("TEXTO DIGITADO")};
  // Account 3 appears in two rules, but as the debit account. Searching it as the credit account
  // must find neither.
  lib.LocateCounterpartByCredit(byCredit, *tx, 3, rule);
  EXPECT_EQ(rule.historyId, 0);
  EXPECT_EQ(rule.otherAccount, 0);
  EXPECT_EQ(rule.historyText, QStringLiteral("TEXTO DIGITADO"));

  // -1 is neither a history number nor the 0 of a missing rule, so a call that wrote nothing would
  // show.
  int historyId = -1;
  QString text = QStringLiteral("TEXTO DIGITADO");
  // With both accounts given, the exact pair counts: 3 and 15 give history 2, although the search
  // by debit 3 alone prefers account 14.
  lib.LocateCounterpartHistory(byPair, *tx, 3, 15, historyId, text);
  EXPECT_EQ(historyId, 2);
  EXPECT_EQ(text, QStringLiteral("RECEBIMENTO DE {UD}"));
  text = QStringLiteral("TEXTO DIGITADO");
  // The same pair with its sides swapped is not a rule. `historyId` still holds 2 here and must go
  // to 0, while the text is kept.
  lib.LocateCounterpartHistory(byPair, *tx, 15, 3, historyId, text);
  EXPECT_EQ(historyId, 0);
  EXPECT_EQ(text, QStringLiteral("TEXTO DIGITADO"));

  // Another company's rules are not the working company's.
  control.Empresa = 2;
  rule = {};
  lib.LocateCounterpartByDebit(byDebit, *tx, 3, rule);
  EXPECT_EQ(rule.historyId, 0);
}

// Without a kind the list is ordered by name. The optional filters are the grade, a first and last
// code, and an account number, which is used with kind C.
TEST_F(AccountingLookupTest, AccountListByNameWithTheParentsName) {
  fw::SqlQuery q(modules);
  ASSERT_TRUE(lib.OpenAccountList(q, 1, {}, {}, {}, {}, 0));
  const QStringList names = column(q, QStringLiteral("PL_DESCRICAO"));
  ASSERT_EQ(names.size(), 15);
  QStringList sorted = names;
  std::sort(sorted.begin(), sorted.end());
  // std::sort compares QStrings by character code, so the list must follow that order and not a
  // language's: AXRECEBER comes before A_RECEBER because X has a lower code than the underscore.
  EXPECT_EQ(names, sorted);
  const int caixa = static_cast<int>(names.indexOf(QStringLiteral("CAIXA GERAL")));
  // Both columns are read in the same row order, so the index of a name also finds its parent. If
  // the name were missing, value(-1) would give an empty text and the check would fail without a
  // crash.
  EXPECT_EQ(column(q, QStringLiteral("PL_DESCRICAO_PARENTE")).value(caixa),
            QStringLiteral("CAIXAS E BANCOS"));

  // By name, not by code: CAIXAS E BANCOS, FORNECEDORES, IMOBILIZADO.
  ASSERT_TRUE(lib.OpenAccountList(q, 1, {}, QStringLiteral("2"), {}, {}, 0));
  EXPECT_EQ(column(q, QStringLiteral("PL_COD_ORDEM")),
            (QStringList{QStringLiteral("1.01"), QStringLiteral("2.01"), QStringLiteral("1.02")}));

  // Holds accounts 3 to 8. The parent 1.01 sorts below the first code and 1.02 above the last.
  ASSERT_TRUE(lib.OpenAccountList(q, 1, {}, {}, QStringLiteral("1.01.001"), QStringLiteral("1.01.999"), 0));
  EXPECT_EQ(q.recordCount(), 6);

  ASSERT_TRUE(lib.OpenAccountList(q, 1, QStringLiteral("C"), {}, {}, {}, 4));
  EXPECT_EQ(column(q, QStringLiteral("PL_DESCRICAO")), QStringList{QStringLiteral("BANCO DO BRASIL")});

  // Company 3 has no accounts. The query still held a row from the call before, and it must end up
  // empty.
  EXPECT_FALSE(lib.OpenAccountList(q, 3, {}, {}, {}, {}, 0));
  EXPECT_TRUE(q.isEmpty());
}

// Kind P is given grade "1" and still lists all 15 accounts. Under 1.02, DEPRECIAÇÃO (1.02.002)
// comes before VEÍCULOS (1.02.001), and under 2.01, ALFA (2.01.002) before ZETA (2.01.001),
// because analytic accounts go by name.
TEST_F(AccountingLookupTest, AccountTreeGoesDownToTheLastGradeWhateverGradeIsGiven) {
  fw::SqlQuery q(modules);
  ASSERT_TRUE(lib.OpenAccountList(q, 1, QStringLiteral("P"), QStringLiteral("1"), {}, {}, 0));
  // Synthetic accounts by code, each followed by its analytic accounts by name.
  EXPECT_EQ(column(q, QStringLiteral("PL_COD_ORDEM")).join(QLatin1Char(' ')),
            QStringLiteral("1 1.01 1.01.005 1.01.003 1.01.004 1.01.002 1.01.001 1.01.006 "
                           "1.02 1.02.002 1.02.001 2 2.01 2.01.002 2.01.001"));
}

TEST_F(AccountingLookupTest, HistoryListHoldsTheCompanysHistoriesByNumber) {
  fw::SqlQuery q(modules);
  lib.OpenHistoryList(q, 1);
  EXPECT_EQ(column(q, QStringLiteral("ID_HISTORICO")),
            (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
  EXPECT_EQ(column(q, QStringLiteral("HI_DESCRICAO")).value(1), QStringLiteral("RECEBIMENTO DE {UD}"));
  // The same query is opened again for company 2, whose history 1 has a different text. The three
  // rows of company 1 must be gone.
  lib.OpenHistoryList(q, 2);
  EXPECT_EQ(column(q, QStringLiteral("HI_DESCRICAO")), QStringList{QStringLiteral("HISTÓRICO DA OUTRA")});
}

} // namespace
