// The chart's stored procedures on small fixture charts: the last child
// under a parent, numbering of new accounts and histories, finding and
// validating accounts, the chart listings, branch, cost-centre and asset
// names and links, and the counter-entry rules. Typed texts holding a quote,
// "%" or "_" match only literally.

#include "tests/masterdata/db/ChartFixture.h"

using namespace ld;
using ld::test::ChartFixture;

namespace {

// Calls the stored procedures by name and checks their outputs, the rows they leave and the errors
// they raise. Procedures with one set of outputs go through `call`, which commits, so later calls
// in a test see the earlier writes and the order of the numbering checks matters. Listings are
// read with `rows`, where the order of the result is part of the check, and expected errors are
// caught with `failure`. Tests that look accounts up share the chart from `addChart`, whose names,
// codes and numbers are chosen to make near misses possible; the others insert their own accounts.
class ChartProceduresTest : public ChartFixture {
protected:
  // A three-grade chart of company 1 whose names sort differently from
  // their codes. Account "10" and its child sit beside "1" and must never
  // count under it.
  void addChart() {
    // Inserted ahead of the accounts because account 7 refers to it.
    exec(QStringLiteral("insert into AGLUTINACAO_CONTA (ID_EMPRESA, ID_AGLUTINACAO_CONTA, "
                        "AC_DESCRICAO_AGLUTINACAO, AC_COD_AGLUTINACAO) values (1, 1, 'DIREITOS', '1.2')"));
    addAccount(1, 1, QStringLiteral("1"), QStringLiteral("ATIVO"));
    // A grade-2 account with depreciation data of its own, so the tree listing has something to
    // leave out on a row above the last grade.
    addAccount(1, 2, QStringLiteral("1.01"), QStringLiteral("CAIXA E EQUIVALENTES"),
               {{"PL_DEPRECIACAO", "1"}, {"PL_TAXA", Money::fromInt(10)}, {"PL_CORRECAO", "S"}});
    addAccount(1, 3, QStringLiteral("1.01.001"), QStringLiteral("CAIXA GERAL"),
               {{"PL_COD_PERSONALIZADO", "CX-'01"}});
    // Holds a real underscore, so a search for "CAIXA_" has one literal match, while a wildcard
    // reading would match the other "CAIXA" names too.
    addAccount(1, 4, QStringLiteral("1.01.002"), QStringLiteral("CAIXA_1 FILIAL"));
    addAccount(1, 5, QStringLiteral("1.01.003"), QStringLiteral("D'ÁGUA LTDA"));
    // Last by code but first by name among the children of 1.01, which tells the two sort orders
    // apart.
    addAccount(1, 15, QStringLiteral("1.01.004"), QStringLiteral("BANCOS"), {{"PL_TAXA", Money::fromInt(5)}});
    addAccount(1, 6, QStringLiteral("1.02"), QStringLiteral("REALIZAVEL"));
    // Accounts 7 and 8 hold the same number 30 in different code columns, so a lookup by 30
    // depends on which column the requested kind reads.
    addAccount(1, 7, QStringLiteral("1.02.001"), QStringLiteral("DUPLICATAS"),
               {{"ID_FISCAL", 30}, {"ID_AGLUTINACAO_CONTA", 1}});
    addAccount(1, 8, QStringLiteral("1.02.002"), QStringLiteral("ADIANTAMENTOS"), {{"ID_ZODAD", 30}});
    // The lower-case name shows that searches respect case, and it sorts after the upper-case
    // names in the listings.
    addAccount(1, 14, QStringLiteral("1.02.003"), QStringLiteral("caixa postal"), {{"ID_AUTOMACAO", 31}});
    addAccount(1, 9, QStringLiteral("2"), QStringLiteral("PASSIVO"));
    addAccount(1, 10, QStringLiteral("2.01"), QStringLiteral("FORNECEDORES"));
    addAccount(1, 11, QStringLiteral("2.01.001"), QStringLiteral("DEPRECIACAO ACUMULADA"),
               {{"ID_PLANO_DEPRECIACAO", 7}});
    addAccount(1, 12, QStringLiteral("10"), QStringLiteral("COMPENSACAO"));
    addAccount(1, 13, QStringLiteral("10.01"), QStringLiteral("CAIXA DE COMPENSACAO"));
  }

  // Parent and grade are derived from the code: "1.04" gives parent "1" and grade "2". A top code
  // gives an empty parent text and grade "1". Tests that need a mismatch must overwrite these
  // entries afterwards.
  Params planoInputs(int id, const QString& code, const QString& name) {
    return {{"PID_EMPRESA", 1},      {"PID_PLANO", id},
            {"PPL_DESCRICAO", name}, {"PPL_COD_ORDEM_PARENTE", parentOf(code)},
            {"PPL_COD_ORDEM", code}, {"PPL_GRAU", QString::number(code.count(QLatin1Char('.')) + 1)},
            {"PID_USUARIO", chefe},  {"PDT_UPDATE", QDateTime(QDate(2024, 5, 10), QTime(9, 0))}};
  }
};

// The rows are inserted directly because some of these codes, such as "3.XY", would be refused by
// SP_INSERT_PLANO.
TEST_F(ChartProceduresTest, LastChildComparesLastSegmentsAsNumbers) {
  // Under "1": 1.01 to 1.99 and the over-width 1.100; under "10": 10.999.
  {
    db::Connection& c = modules.VantorServer();
    db::TransactionGuard tx(c);
    // One prepared statement serves all 112 rows (5 top accounts, 99 numbered children and 8
    // special codes) within a single transaction.
    db::Statement s(
        c, *tx,
        QStringLiteral("insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_COD_ORDEM, PL_COD_ORDEM_PARENTE, "
                       "PL_GRAU) values (1, :ID, :C, :P, :G)"));
    int id = 0;
    // Numbers the accounts in the order they are added and takes parent and grade from the code; a
    // top account gets a null parent.
    auto add = [&](const QString& code) {
      s.setParam(QStringLiteral("ID"), ++id);
      s.setParam(QStringLiteral("C"), code);
      s.setParam(QStringLiteral("P"), parentOf(code).isEmpty() ? db::Value() : db::Value(parentOf(code)));
      s.setParam(QStringLiteral("G"), QString::number(code.count(QLatin1Char('.')) + 1));
      s.execute(*tx);
    };
    // The top accounts go in first so that the parent is there when its children are added.
    for (const char* top : {"1", "3", "4", "5", "10"})
      add(QString::fromLatin1(top));
    for (int n = 1; n <= 99; ++n)
      add(QStringLiteral("1.%1").arg(n, 2, 10, QLatin1Char('0')));
    for (const char* code :
         {"1.100", "10.999", "3.XY", "3.01", "4.AB", "5.02", "5.99999999999999999999", "5.1A"})
      add(QString::fromLatin1(code));
    // Must come before the checks: `call` opens a transaction of its own and has to find these
    // rows committed.
    tx.commit();
  }

  struct Case {
    const char* parent;
    int company;
    db::Value code;
    db::Value grade;
  };
  // As text, "1.99" sorts after "1.100" and "5" after "10", so comparing codes as text would give
  // wrong answers in the first two rows. Under "5", the segment "1A" counts as 0 and 02 as 2,
  // which leaves the 20-digit segment as the highest. Parents without a child give null for both
  // the code and the grade.
  const QList<Case> cases = {
      {"1", 1, "1.100", "2"},                  // 1.99 < 1.100; "10.999" is not under "1"
      {"", 1, "10", "1"},                      // the top accounts
      {"10", 1, "10.999", "2"},                //
      {"3", 1, "3.01", "2"},                   // a letter segment counts as 0
      {"4", 1, "4.AB", "2"},                   // only letters: still an answer, no failure
      {"5", 1, "5.99999999999999999999", "2"}, // wider than any integer
      {"1.01", 1, db::Value(), db::Value()},   // no child
      {"6", 1, db::Value(), db::Value()},      // no such account
      {"1", 2, db::Value(), db::Value()},      // another company
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parent);
    const Outputs out =
        call(QStringLiteral("SP_LAST_COD_ORDEM"), {{"PID_EMPRESA", c.company}, {"PPLANO_PAI", c.parent}});
    EXPECT_EQ(out.value("RCOD_ORDEM"), c.code) << out.value("RCOD_ORDEM").toString().toStdString();
    EXPECT_EQ(out.value("RGRAU"), c.grade);
  }
}

// A number that was given and is free is kept; any other becomes the
// company's highest plus 1. A missing parent or a code in use writes
// nothing.
TEST_F(ChartProceduresTest, NewAccountsAreNumberedAndNeedTheirParent) {
  // Account 900 belongs to another company. If numbering looked across companies, the first
  // account of company 1 would become 901 instead of 1.
  addCompany(2, QStringLiteral("OUTRA LTDA"));
  addAccount(2, 900, QStringLiteral("1"), QStringLiteral("ATIVO"));
  // Returns the number the procedure settled on, which may differ from the one asked for.
  auto insert = [&](int id, const QString& code) {
    return call(QStringLiteral("SP_INSERT_PLANO"), planoInputs(id, code, QStringLiteral("CONTA ") + code))
        .value("RID_PLANO")
        .toInt();
  };
  // With no account yet in the company, the highest number counts as 0 and the first account
  // becomes 1.
  EXPECT_EQ(insert(0, QStringLiteral("1")), 1);
  EXPECT_EQ(insert(50, QStringLiteral("1.01")), 50);
  // 50 was taken by the line above, so the account gets 50 + 1 = 51. The next call gives -3, which
  // is no usable number, and gets 52.
  EXPECT_EQ(insert(50, QStringLiteral("1.02")), 51);
  EXPECT_EQ(insert(-3, QStringLiteral("1.03")), 52);
  // 20 is free and is kept even though it lies below the highest number, 52.
  EXPECT_EQ(insert(20, QStringLiteral("1.04")), 20);
  EXPECT_EQ(count("select count(*) from PLANO_CONTA where ID_EMPRESA = 1"), 5);
  // planoInputs passes none of these four columns, so the text shows the values a new account gets
  // by itself. In SQL a null in any of them would make the whole concatenation null, so the check
  // covers all four.
  EXPECT_EQ(scalar("select PL_SINAL || PL_TIPO || PL_DEPRECIACAO || PL_CORRECAO from PLANO_CONTA "
                   "where ID_EMPRESA = 1 and ID_PLANO = 20")
                .toString(),
            QStringLiteral("C30N"));

  // No account "2" exists in company 1, so the missing parent is what makes this fail; the error
  // is recognised by the constraint name in the engine's message.
  const auto orphan = failure([&] { insert(0, QStringLiteral("2.01")); });
  ASSERT_TRUE(orphan);
  EXPECT_TRUE(orphan->engineMessage().contains(QStringLiteral("ERWIN_CHILD_DELETE_RESTRICT")))
      << orphan->engineMessage().toStdString();
  // "1" is a grade-1 account, not the parent "1" followed by anything.
  EXPECT_TRUE(failure([&] { insert(0, QStringLiteral("10.01")); }));

  // The parent "1" exists, so the duplicate code is the reason for this failure, and it is told
  // apart by the error's kind instead of its message.
  const auto taken = failure([&] { insert(0, QStringLiteral("1.01")); });
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->kind(), db::ErrorKind::UniqueViolation);
  // Still the five accounts from before: the refused calls ended with an exception before `call`
  // reached its commit.
  EXPECT_EQ(count("select count(*) from PLANO_CONTA where ID_EMPRESA = 1"), 5);
}

// The classified code is its parent's plus one segment of digits at least
// its grade wide, the grade is its segment count, within eight and within
// the company's grade count; anything else writes nothing.
TEST_F(ChartProceduresTest, NewAccountsNeedACodeThatFitsParentAndGrade) {
  // Sets the company's limit to five grades. The row "grade 6 of 5" depends on it, and the same
  // code is accepted later, once the limit is raised.
  exec(QStringLiteral("insert into PROPRIEDADE_EMPRESA (ID_EMPRESA, PR_GRAU) values (1, '5')"));
  const QStringList chain{"1", "1.01", "1.01.001", "1.01.001.0001", "1.01.001.0001.00001"};
  // Written directly, one account for each grade with ids 1 to 5, so that the cases have real
  // parents down to grade 5.
  for (int i = 0; i < chain.size(); ++i)
    addAccount(1, i + 1, chain[i], QStringLiteral("CONTA ") + chain[i]);
  // Takes parent and grade separately from the code, overriding what planoInputs derived, so that
  // a case can make them disagree. Returns the error, or nullopt when the account was accepted.
  const auto insert = [&](const QString& parent, const QString& code, const db::Value& grade) {
    Params inputs = planoInputs(0, code, QStringLiteral("NOVA ") + code);
    for (auto& [name, value] : inputs) {
      if (name == QLatin1String("PPL_COD_ORDEM_PARENTE"))
        value = parent.isEmpty() ? db::Value() : db::Value(parent);
      if (name == QLatin1String("PPL_GRAU")) value = grade;
    }
    return failure([&] { call(QStringLiteral("SP_INSERT_PLANO"), inputs); });
  };
  // Each row breaks one part of the rule: "1.01.01" has a last segment of 2 digits where grade 3
  // needs 3, and "1.02" has two segments but is given as grade 3. The parent of the nine-segment
  // codes is not in the chart, yet the expected message is the one about the code, so the code
  // must be checked before the parent is looked for.
  const struct {
    const char* what;
    const char* parent;
    const char* code;
    const char* grade;
  } refused[] = {
      {"another parent's code", "1", "7.7", "2"},
      {"letters", "1", "1.AB", "2"},
      {"an empty segment", "1", "1.", "2"},
      {"narrower than its grade", "1.01", "1.01.01", "3"},
      {"a grade other than its segments", "1", "1.02", "3"},
      {"no grade", "1", "1.02", nullptr},
      {"a grade-1 code with a parent", "1", "2", "1"},
      {"grade 6 of 5", "1.01.001.0001.00001", "1.01.001.0001.00001.000002", "6"},
      {"nine segments", "1.1.1.1.1.1.1.1", "1.1.1.1.1.1.1.1.1", "9"},
      {"nine segments as grade 8", "1.1.1.1.1.1.1.1", "1.1.1.1.1.1.1.1.1", "8"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    const auto error = insert(QString::fromLatin1(c.parent), QString::fromLatin1(c.code),
                              c.grade ? db::Value(QString::fromLatin1(c.grade)) : db::Value());
    ASSERT_TRUE(error);
    // The message must name the refused code too, so a failure for some other reason does not pass
    // as the expected one.
    EXPECT_TRUE(error->engineMessage().contains(QStringLiteral("Código de Ordem inválido !!!! CodOrdem : ") +
                                                QString::fromLatin1(c.code)))
        << error->engineMessage().toStdString();
  }
  EXPECT_EQ(count("select count(*) from PLANO_CONTA where ID_EMPRESA = 1"), chain.size());

  // Padding never cuts: a wider segment is a code; so is a grade the
  // company's count allows.
  EXPECT_FALSE(insert(QStringLiteral("1"), QStringLiteral("1.100"), QStringLiteral("2")));
  // An empty parent is passed as null here. The two-digit "12" is wider than grade 1 needs, and
  // that is allowed.
  EXPECT_FALSE(insert(QString(), QStringLiteral("12"), QStringLiteral("1")));
  // Raising the count to 6 makes the code refused above as "grade 6 of 5" valid, which shows that
  // the limit is read from the company's row.
  exec(QStringLiteral("update PROPRIEDADE_EMPRESA set PR_GRAU = '6' where ID_EMPRESA = 1"));
  EXPECT_FALSE(insert(QStringLiteral("1.01.001.0001.00001"), QStringLiteral("1.01.001.0001.00001.000002"),
                      QStringLiteral("6")));
  // The five accounts of the chain plus the three accepted since: "1.100", "12" and the grade-6
  // code.
  EXPECT_EQ(count("select count(*) from PLANO_CONTA where ID_EMPRESA = 1"), chain.size() + 3);
}

TEST_F(ChartProceduresTest, HistoriesAreNumberedAndListedByNumber) {
  // Takes the number as a db::Value so that a case can pass null for a history without a number.
  auto insert = [&](const db::Value& id, const QString& text) {
    return call(QStringLiteral("SP_INSERT_HISTORICO"),
                {{"PID_EMPRESA", 1},
                 {"PID_HISTORICO", id},
                 {"PHI_DESCRICAO", text},
                 {"PID_USUARIO", chefe},
                 {"PDT_UPDATE", QDateTime(QDate(2024, 5, 10), QTime(9, 0))}})
        .value("RID_HISTORICO")
        .toInt();
  };
  EXPECT_EQ(insert(5, QStringLiteral("PAGAMENTO {UD}")), 5);
  // A null number becomes the highest plus 1, here 5 + 1 = 6.
  EXPECT_EQ(insert(db::Value(), QStringLiteral("RECEBIMENTO {UC}")), 6);
  EXPECT_EQ(insert(2, QStringLiteral("TARIFA @")), 2);
  // 5 is in use and the highest is now 6, so this one becomes 7; the 2 kept on the line before
  // does not lower the count.
  EXPECT_EQ(insert(5, QStringLiteral("JUROS {MAnt}")), 7);
  // The text already belongs to history 2 of this company. A new number does not help: the same
  // description is refused as a duplicate.
  const auto twice = failure([&] { insert(0, QStringLiteral("TARIFA @")); });
  ASSERT_TRUE(twice);
  EXPECT_EQ(twice->kind(), db::ErrorKind::UniqueViolation);

  // The same text is accepted for another company, and its row must not show up in the listing of
  // company 1.
  addCompany(2, QStringLiteral("OUTRA LTDA"));
  addHistory(2, 1, QStringLiteral("TARIFA @"));
  // The rows went in as 5, 6, 2, 7 and come back by number.
  EXPECT_EQ(rows("select * from sp_list_historico(1)"),
            (QStringList{"1|2|TARIFA @", "1|5|PAGAMENTO {UD}", "1|6|RECEBIMENTO {UC}", "1|7|JUROS {MAnt}"}));
}

// The kind letter decides which input is searched: "C" the account number, "N" the start of the
// name, "O" the classified code, "D" the source account's number and "P" the own code.
TEST_F(ChartProceduresTest, LocateAccountByEachKind) {
  addChart();
  struct Case {
    const char* name;
    const char* kind;
    int id;
    const char* code;
    const char* text;
    const char* grade;
    db::Value expected;
  };
  // For the prefix "CAIXA" the expected account is 2, not 13, although "CAIXA DE COMPENSACAO"
  // comes first by name. Limited to grade 3, accounts 3 and 4 are left and 3 is expected. "CAIX_"
  // would match "CAIXA" if the underscore were a wildcard, so null proves it is literal. Kind "D"
  // with 7 gives 11, the account whose source is 7.
  const QList<Case> cases = {
      {"reduced code", "C", 7, "", "", "", 7},
      {"unknown reduced code", "C", 99, "", "", "", db::Value()},
      {"name prefix, any grade", "N", 0, "", "CAIXA", "", 2},
      {"name prefix, last grade", "N", 0, "", "CAIXA", "3", 3},
      {"underscore is a plain character", "N", 0, "", "CAIXA_", "", 4},
      {"underscore matches no other character", "N", 0, "", "CAIX_", "", db::Value()},
      {"percent is a plain character", "N", 0, "", "CAI%", "", db::Value()},
      {"case counts", "N", 0, "", "caixa", "", 14},
      {"quote", "N", 0, "", "D'ÁGUA", "", 5},
      {"classified code", "O", 0, "1.02.001", "", "", 7},
      {"classified code with a wildcard", "O", 0, "1.02.00%", "", "", db::Value()},
      {"depreciation source", "D", 7, "", "", "", 11},
      {"own code", "P", 0, "CX-'01", "", "", 3},
      {"unknown kind", "X", 7, "1", "CAIXA", "", db::Value()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outputs out = call(QStringLiteral("SP_LOCATE_PLANO"), {{"PID_EMPRESA", 1},
                                                                 {"PID_PLANO", c.id},
                                                                 {"PPL_COD_ORDEM", c.code},
                                                                 {"PPL_DESCRICAO", c.text},
                                                                 {"PPTIPO", c.kind},
                                                                 {"PLAST_GRAU", c.grade}});
    EXPECT_EQ(out.value("RID_PLANO"), c.expected);
    // On a miss every output has to be null, not just the account number, so that a caller cannot
    // pick up a name or code belonging to no account.
    if (c.expected.isNull()) {
      for (auto it = out.cbegin(); it != out.cend(); ++it)
        EXPECT_TRUE(it.value().isNull()) << it.key().toStdString();
    }
  }

  // The code and the name are left unset, which kind "C" allows since it searches by number.
  const Outputs found = call(QStringLiteral("SP_LOCATE_PLANO"),
                             {{"PID_EMPRESA", 1}, {"PID_PLANO", 11}, {"PPTIPO", "C"}, {"PLAST_GRAU", ""}});
  EXPECT_EQ(found.value("RID_EMPRESA").toInt(), 1);
  EXPECT_EQ(found.value("RPL_DESCRICAO").toString(), QStringLiteral("DEPRECIACAO ACUMULADA"));
  EXPECT_EQ(found.value("RPL_COD_ORDEM").toString(), QStringLiteral("2.01.001"));
  EXPECT_EQ(found.value("RPL_COD_ORDEM_PARENTE").toString(), QStringLiteral("2.01"));
  EXPECT_EQ(found.value("RPL_GRAU").toString(), QStringLiteral("3"));
  // "D" is the sign that addAccount writes for the accounts it inserts.
  EXPECT_EQ(found.value("RPL_SINAL").toString(), QStringLiteral("D"));
  EXPECT_EQ(found.value("RID_PLANO_DEPRECIACAO").toInt(), 7);
}

TEST_F(ChartProceduresTest, ValidateAccountFindsAChildByItsSourceCodeOrName) {
  addChart();
  struct Case {
    const char* parent;
    const char* name;
    int exporterCode;
    const char* kind;
    int expected;
  };
  // Kinds "0", "2" and "3" each read a different code column: 30 finds account 7 with "0" and
  // account 8 with "2", and 31 finds account 14 with "3" but nothing with "0". The parent
  // restricts the search to its direct children, so "DUPLICATAS" is not found under "1.01". An
  // empty parent searches the top accounts.
  const QList<Case> cases = {
      {"1.02", "", 30, "0", 7},                 // fiscal code
      {"1.02", "", 30, "2", 8},                 // payroll code
      {"1.02", "", 31, "3", 14},                // automation code
      {"1.02", "", 31, "0", -1},                //
      {"1.02", "DUPLICATAS", 0, "", 7},         // by name
      {"1.02", "DUPLICATAS", 30, "N", 7},       //
      {"1.01", "DUPLICATAS", 0, "", -1},        // not a child of that parent
      {"", "PASSIVO", 0, "", 9},                // a top account
      {"1", "CAIXA DE COMPENSACAO", 0, "", -1}, // under "10", not "1"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.parent) + " " + c.name + " " + c.kind);
    const Outputs out = call(QStringLiteral("SP_VALIDAR_CONTA"), {{"PID_EMPRESA", 1},
                                                                  {"PPL_COD_ORDEM", c.parent},
                                                                  {"PPL_DESCRICAO_PESQ", c.name},
                                                                  {"PCOD_EXPORTADOR", c.exporterCode},
                                                                  {"PTIPO", c.kind}});
    // A miss is reported as -1 here, unlike SP_LOCATE_PLANO, which gives null.
    EXPECT_EQ(out.value("RID_PLANO").toInt(), c.expected);
  }
}

TEST_F(ChartProceduresTest, ChartListings) {
  addChart();
  // The column list is put into the SQL text because a parameter cannot stand for column names;
  // the filter values are bound as parameters.
  auto list = [&](const char* kind, const char* grade, const char* first, const char* last, int id,
                  const QString& columns = QStringLiteral("PL_COD_ORDEM, PL_DESCRICAO_PARENTE")) {
    return rows(QStringLiteral("select %1 from SP_LIST_PLANO(1, :T, :G, :I, :F, :P)").arg(columns),
                {{"T", kind}, {"G", grade}, {"I", first}, {"F", last}, {"P", id}});
  };

  // Every account by name, each with its parent's name.
  EXPECT_EQ(
      list("", "", "", "", 0, QStringLiteral("PL_DESCRICAO, PL_DESCRICAO_PARENTE")),
      (QStringList{"ADIANTAMENTOS|REALIZAVEL", "ATIVO|<null>", "BANCOS|CAIXA E EQUIVALENTES",
                   "CAIXA DE COMPENSACAO|COMPENSACAO", "CAIXA E EQUIVALENTES|ATIVO",
                   "CAIXA GERAL|CAIXA E EQUIVALENTES", "CAIXA_1 FILIAL|CAIXA E EQUIVALENTES",
                   "COMPENSACAO|<null>", "D'ÁGUA LTDA|CAIXA E EQUIVALENTES",
                   "DEPRECIACAO ACUMULADA|FORNECEDORES", "DUPLICATAS|REALIZAVEL", "FORNECEDORES|PASSIVO",
                   "PASSIVO|<null>", "REALIZAVEL|ATIVO", "caixa postal|REALIZAVEL"}));
  // One grade, a code range (both bounds needed).
  EXPECT_EQ(list("", "2", "", "", 0),
            (QStringList{"10.01|COMPENSACAO", "1.01|ATIVO", "2.01|PASSIVO", "1.02|ATIVO"}));
  // Both bounds are inclusive in effect: 1.02 itself is listed with its children. The order is by
  // name: ADIANTAMENTOS, DUPLICATAS, REALIZAVEL, then the lower-case "caixa postal".
  EXPECT_EQ(list("N", "", "1.02", "1.02.999", 0),
            (QStringList{"1.02.002|REALIZAVEL", "1.02.001|REALIZAVEL", "1.02|ATIVO", "1.02.003|REALIZAVEL"}));
  // Without the upper bound the lower one is ignored too, so all eight grade-3 accounts are
  // listed: four under 1.01, three under 1.02 and one under 2.01. Starting at 1.02 would have left
  // four.
  EXPECT_EQ(list("", "3", "1.02", "", 0).size(), 8);

  // The tree: accounts above the last grade by code, each one just above the
  // last grade followed by its sub-accounts by name; no depreciation data on
  // the rows above the last grade.
  const QString treeColumns = QStringLiteral(
      "PL_COD_ORDEM, PL_DESCRICAO_PARENTE, PL_DEPRECIACAO, cast(PL_TAXA as integer), PL_CORRECAO, "
      "ID_PLANO_DEPRECIACAO");
  // Account 1.01 is stored with depreciation "1", rate 10 and correction "S", yet its row shows
  // blanks, a null rate and source 0. Rows of the last grade keep their values, such as rate 5 on
  // 1.01.004 and source 7 on 2.01.001. Codes sort as text, so the branch of "10" comes before "2".
  EXPECT_EQ(list("P", "3", "", "", 0, treeColumns),
            (QStringList{"1|<null>||<null>||0", "1.01|ATIVO||<null>||0",
                         "1.01.004|CAIXA E EQUIVALENTES|<null>|5|<null>|<null>",
                         "1.01.001|CAIXA E EQUIVALENTES|<null>|<null>|<null>|<null>",
                         "1.01.002|CAIXA E EQUIVALENTES|<null>|<null>|<null>|<null>",
                         "1.01.003|CAIXA E EQUIVALENTES|<null>|<null>|<null>|<null>", "1.02|ATIVO||<null>||0",
                         "1.02.002|REALIZAVEL|<null>|<null>|<null>|<null>",
                         "1.02.001|REALIZAVEL|<null>|<null>|<null>|<null>",
                         "1.02.003|REALIZAVEL|<null>|<null>|<null>|<null>", "10|<null>||<null>||0",
                         "10.01|COMPENSACAO||<null>||0", "2|<null>||<null>||0", "2.01|PASSIVO||<null>||0",
                         "2.01.001|FORNECEDORES|<null>|<null>|<null>|7"}));
  // The tree accepts a code range as well; "2.99" lies above 2.01.001 as text, so the whole branch
  // of "2" is included.
  EXPECT_EQ(list("P", "3", "2", "2.99", 0),
            (QStringList{"2|<null>", "2.01|PASSIVO", "2.01.001|FORNECEDORES"}));

  // One account, with its aggregation code.
  EXPECT_EQ(list("C", "", "", "", 7,
                 QStringLiteral(
                     "ID_PLANO, PL_DESCRICAO, AC_COD_AGLUTINACAO, AC_DESCRICAO_AGLUTINACAO, PL_COD_ORDEM")),
            QStringList{"7|DUPLICATAS|1.2|DIREITOS|1.02.001"});
  // An unknown account gives no row at all, not a row of nulls.
  EXPECT_TRUE(list("C", "", "", "", 99).isEmpty());

  // Sub-accounts: by name or by code; the top accounts by name.
  auto subs = [&](const char* parent, const char* kind) {
    return rows(QStringLiteral("select PL_COD_ORDEM from SP_LIST_SUB_CONTAS(1, :C, :T)"),
                {{"C", parent}, {"T", kind}});
  };
  // The names in order are BANCOS, CAIXA GERAL, CAIXA_1 FILIAL and D'ÁGUA LTDA, which puts the
  // highest code first.
  EXPECT_EQ(subs("1.01", "N"), (QStringList{"1.01.004", "1.01.001", "1.01.002", "1.01.003"}));
  EXPECT_EQ(subs("1.01", "C"), (QStringList{"1.01.001", "1.01.002", "1.01.003", "1.01.004"}));
  // Just the direct children: neither the grade-3 accounts below them nor "10.01" may appear.
  EXPECT_EQ(subs("1", "C"), (QStringList{"1.01", "1.02"}));
  EXPECT_EQ(subs("", "C"), (QStringList{"1", "10", "2"}));
}

TEST_F(ChartProceduresTest, BranchCostCentreAndAssetNamesAndLinks) {
  addChart();
  addBranch(1, 2, QStringLiteral("LOJA"));
  addCostCentre(1, 1, QStringLiteral("ADM"));
  addCostCentre(1, 2, QStringLiteral("OBRAS"));
  // Links made alongside others (not shown) count as much as chosen ones.
  exec(QStringLiteral(
      "insert into PLANO_FILIAL (ID_EMPRESA, ID_FILIAL, ID_PLANO, PF_EXIBIR) values (1, 1, 3, 'N')"));
  exec(QStringLiteral("insert into PLANO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, PC_EXIBIR) "
                      "values (1, 1, 3, 1, 'N')"));
  // Account 4 gets a cost-centre link without the branch link that should go with it, for the case
  // that must answer -1 further down.
  exec(QStringLiteral("insert into PLANO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, PC_EXIBIR) "
                      "values (1, 1, 4, 1, 'S')")); // no branch link
  exec(QStringLiteral(
      "insert into PATRIMONIO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, ID_PATRIMONIO, PA_DESCRICAO) "
      "values (1, 1, 3, 1, 4, 'COFRE')"));

  EXPECT_EQ(call("SP_LOCATE_FILIAL", {{"PID_EMPRESA", 1}, {"PID_FILIAL", 2}}).value("RFL_NOME").toString(),
            QStringLiteral("LOJA"));
  // An unknown branch still returns its outputs, with a null name.
  EXPECT_TRUE(call("SP_LOCATE_FILIAL", {{"PID_EMPRESA", 1}, {"PID_FILIAL", 9}}).value("RFL_NOME").isNull());
  EXPECT_EQ(call("SP_LOCATE_CENTRO_CUSTO", {{"PID_EMPRESA", 1}, {"PID_CUSTO", 2}})
                .value("RCU_DESCRICAO")
                .toString(),
            QStringLiteral("OBRAS"));
  // Cost centre 2 exists for company 1, so null here shows that the company is part of the key.
  EXPECT_TRUE(
      call("SP_LOCATE_CENTRO_CUSTO", {{"PID_EMPRESA", 2}, {"PID_CUSTO", 2}}).value("RCU_DESCRICAO").isNull());
  // Both asset procedures take the same five inputs: one returns the asset's name, the other
  // whether the full link exists.
  const Params asset{
      {"PID_EMPRESA", 1}, {"PID_PLANO", 3}, {"PID_FILIAL", 1}, {"PID_CUSTO", 1}, {"PID_PATRIMONIO", 4}};
  EXPECT_EQ(call("SP_LOCATE_PATRIMONIO", asset).value("RPA_DESCRICAO").toString(), QStringLiteral("COFRE"));
  EXPECT_EQ(call("SP_LOCATE_PLANO_FILIAL_CUSTO_P", asset).value("RRESULT").toInt(), 1);
  Params otherAsset = asset;
  // Changes the asset number, which has to remain the last entry of the list above for this to
  // work. Asset 5 does not exist.
  otherAsset.last().second = 5;
  EXPECT_TRUE(call("SP_LOCATE_PATRIMONIO", otherAsset).value("RPA_DESCRICAO").isNull());
  EXPECT_EQ(call("SP_LOCATE_PLANO_FILIAL_CUSTO_P", otherAsset).value("RRESULT").toInt(), -1);

  struct Case {
    const char* name;
    int account, branch, costCentre, expected;
  };
  // The answer is 1 when the branch link and the cost-centre link both exist for the account.
  // Account 3 has them for branch 1 and centre 1; changing either one gives -1. Account 4 has the
  // cost-centre link alone, and that is not enough.
  for (const Case& c : QList<Case>{{"linked", 3, 1, 1, 1},
                                   {"other cost centre", 3, 1, 2, -1},
                                   {"other branch", 3, 2, 1, -1},
                                   {"cost centre without the branch", 4, 1, 1, -1},
                                   {"no links", 5, 1, 1, -1}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(call("SP_LOCATE_PLANO_FILIAL_CUSTO", {{"PID_EMPRESA", 1},
                                                    {"PID_PLANO", c.account},
                                                    {"PID_FILIAL", c.branch},
                                                    {"PID_CUSTO", c.costCentre}})
                  .value("RRESULT")
                  .toInt(),
              c.expected);
  }
}

// When several rules share the typed account, the one with the lowest
// account on the other side wins.
TEST_F(ChartProceduresTest, CounterEntryRules) {
  addChart();
  addHistory(1, 1, QStringLiteral("PAGAMENTO {UD}"));
  addHistory(1, 2, QStringLiteral("RECEBIMENTO"));
  addHistory(1, 3, QStringLiteral("TARIFA"));
  // Debit and credit are db::Value so that a rule can leave one side null.
  auto rule = [&](const db::Value& debit, const db::Value& credit, int history) {
    return call(QStringLiteral("SP_INSERT_CONTRA_PARTIDA"), {{"PID_EMPRESA", 1},
                                                             {"PID_PLANO_DEBITO", debit},
                                                             {"PID_PLANO_CREDITO", credit},
                                                             {"PID_HISTORICO", history}})
        .value("RRESULT")
        .toInt();
  };
  // The rule with the higher credit account goes in first, so a lookup that took the first rule
  // inserted would answer history 1 instead of 2.
  EXPECT_EQ(rule(5, 9, 1), 1);
  EXPECT_EQ(rule(5, 3, 2), 1);
  EXPECT_EQ(rule(7, 10, 1), 1);
  EXPECT_EQ(rule(4, 10, 3), 1);
  // A rule with a credit side alone is accepted, and it competes with the next one, which has
  // debit 8 for the same credit account.
  EXPECT_EQ(rule(db::Value(), 11, 3), 1);
  EXPECT_EQ(rule(8, 11, 2), 1);
  // With 0 on one side and null on the other the rule names no account, so it must be refused.
  EXPECT_TRUE(failure([&] { rule(0, db::Value(), 1); }));
  // The six accepted rules; the refused one left no row.
  EXPECT_EQ(count("select count(*) from CONTRA_PARTIDA"), 6);

  // Joins the history number, its text and the account on the other side. When no rule is found
  // the outputs are empty and the result is "||".
  auto byDebit = [&](int account) {
    const Outputs o = call("SP_LOCATE_CP_DEBITO", {{"PID_EMPRESA", 1}, {"PID_PLANO", account}});
    return QStringList{o.value("RID_HISTORICO").toString(), o.value("RHI_DESCRICAO").toString(),
                       o.value("RID_PLANO_CREDITO").toString()}
        .join('|');
  };
  auto byCredit = [&](int account) {
    const Outputs o = call("SP_LOCATE_CP_CREDITO", {{"PID_EMPRESA", 1}, {"PID_PLANO", account}});
    return QStringList{o.value("RID_HISTORICO").toString(), o.value("RHI_DESCRICAO").toString(),
                       o.value("RID_PLANO_DEBITO").toString()}
        .join('|');
  };
  auto byPair = [&](const db::Value& debit, const db::Value& credit) {
    const Outputs o = call("SP_LOCATE_CP_HISTORICO",
                           {{"PID_EMPRESA", 1}, {"PID_PLANO_DEBITO", debit}, {"PID_PLANO_CREDITO", credit}});
    return QStringList{o.value("RID_HISTORICO").toString(), o.value("RHI_DESCRICAO").toString()}.join('|');
  };
  // Account 5 is debited in two rules, with credits 9 and 3. The lower credit account, 3, wins and
  // brings history 2.
  EXPECT_EQ(byDebit(5), QStringLiteral("2|RECEBIMENTO|3"));
  // Credit 10 has rules with debits 7 and 4, so debit 4 and its history 3 are expected.
  EXPECT_EQ(byCredit(10), QStringLiteral("3|TARIFA|4"));
  // The missing debit ranks below 8, so the credit-only rule wins; its empty side comes back as 0.
  EXPECT_EQ(byCredit(11), QStringLiteral("3|TARIFA|0"));
  // Account 9 appears in a rule, but on the credit side, so looking it up as a debit finds
  // nothing.
  EXPECT_EQ(byDebit(9), QStringLiteral("||"));
  EXPECT_EQ(byDebit(0), QStringLiteral("||")); // 0 is no account, not the credit-only rules
  EXPECT_EQ(byPair(5, 9), QStringLiteral("1|PAGAMENTO {UD}"));
  // A null debit finds the credit-only rule and does not fall back on the rule 8 / 11, which would
  // give RECEBIMENTO.
  EXPECT_EQ(byPair(db::Value(), 11), QStringLiteral("3|TARIFA"));
  // The sides are not interchangeable: the rule exists as debit 5 and credit 9, and the reversed
  // pair finds nothing.
  EXPECT_EQ(byPair(9, 5), QStringLiteral("|"));
}

} // namespace
