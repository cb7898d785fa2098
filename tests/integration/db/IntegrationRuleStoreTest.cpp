// The mapping rules' table and procedures on a fresh database: the key that
// SP_INSERT_INTEGRACAO gives (a free given key kept, otherwise the highest
// plus 1), the fixed history passed through, the listing by system, and
// the rules going with their account and their company.

#include "tests/integration/db/IntegrationRuleFixture.h"

using namespace ld;

namespace {

// Runs the insert procedure, the listing procedure and the table's deletes against the chart that
// the base fixture sets up, so that the accounts 5 and 6 named by the rules exist in company 1.
// Rules come in by two ways: insertRule goes through SP_INSERT_INTEGRACAO and tests the key it
// gives, while addIntegrationRule and addDocumentRule write the table directly and fix the key
// beforehand.
class IntegrationRuleStoreTest : public test::IntegrationRuleFixture {
protected:
  // Only the company, the wanted key and the system vary; the other parameters are constants that
  // the first test reads back column by column. The result is the key the procedure reports in
  // RID_INTEGRACAO, which may differ from the one passed in.
  int insertRule(int company, const db::Value& key, const QString& sistema = QStringLiteral("0")) {
    const Outputs out = call(QStringLiteral("SP_INSERT_INTEGRACAO"), {{"PID_EMPRESA", company},
                                                                      {"PIN_SISTEMA", sistema},
                                                                      {"PIN_DESCRICAO", "REGRA"},
                                                                      {"PIN_CONDICAO", "5102"},
                                                                      {"PID_PLANO_DEBITO", 5},
                                                                      {"PID_PLANO_CREDITO", 6},
                                                                      {"PIN_HISTORICO", "VENDA NF {NF}"},
                                                                      {"PIN_HISTORICO_FIXO", "FIXO"},
                                                                      {"PIN_GRAU_DEBITO", "5"},
                                                                      {"PIN_GRAU_CREDITO", "5"},
                                                                      {"PID_INTEGRACAO", key},
                                                                      {"PIN_TIPO", "1"},
                                                                      {"PIN_DETALHAMENTO", "00001"},
                                                                      {"PIN_CONDICAO_2", "02"},
                                                                      {"PIN_CONDICAO_10", "N"}});
    return static_cast<int>(out.value(QStringLiteral("RID_INTEGRACAO")).toInt());
  }
};

} // namespace

TEST_F(IntegrationRuleStoreTest, TheInsertKeepsAFreeKeyAndOtherwiseTakesTheHighestPlusOne) {
  addCompany(2, QStringLiteral("OUTRA LTDA"));
  // Company 2's rules do not count for company 1.
  addIntegrationRule(2, 50, {{"IN_SISTEMA", "0"}});
  // Null and 0 both ask for a new key: with no rule in company 1 the first call gives 1, the
  // second 2. Counting company 2's rule 50 would have given 51.
  EXPECT_EQ(insertRule(1, db::Value()), 1);
  EXPECT_EQ(insertRule(1, 0), 2);
  EXPECT_EQ(insertRule(1, 7), 7);
  // Written past the procedure, so the next key has to come from the rows in the table: 7 is taken
  // by now and the highest is 30, which gives 31.
  addIntegrationRule(1, 30, {{"IN_SISTEMA", "0"}});
  EXPECT_EQ(insertRule(1, 7), 31);
  // A negative key is free too, but it is not kept; it is numbered like a missing one, 31 plus 1.
  EXPECT_EQ(insertRule(1, -4), 32);
  // Every parameter lands in its column, the fixed history included.
  EXPECT_EQ(rows(QStringLiteral("select IN_SISTEMA, IN_DESCRICAO, IN_CONDICAO, ID_PLANO_DEBITO, "
                                "ID_PLANO_CREDITO, IN_HISTORICO, IN_HISTORICO_FIXO, IN_GRAU_DEBITO, "
                                "IN_GRAU_CREDITO, IN_TIPO, IN_DETALHAMENTO, IN_CONDICAO_2, IN_CONDICAO_10 "
                                "from INTEGRACAO where ID_EMPRESA = 1 and ID_INTEGRACAO = 7")),
            QStringList{"0|REGRA|5102|5|6|VENDA NF {NF}|FIXO|5|5|1|00001|02|N"});
}

TEST_F(IntegrationRuleStoreTest, TheListGivesTheRulesOfOneSystem) {
  insertRule(1, 1);
  // The rule of the other system sits between keys 1 and 3, so a listing that ignored its system
  // argument would show 2 in the first check.
  insertRule(1, 2, QStringLiteral("2"));
  insertRule(1, 3);
  EXPECT_EQ(rows(QStringLiteral("select RID_INTEGRACAO, RIN_SISTEMA, RIN_HISTORICO_FIXO, RIN_GRAU_DEBITO "
                                "from SP_LIST_INTEGRACAO(1, '0') order by 1")),
            (QStringList{"1|0|FIXO|5", "3|0|FIXO|5"}));
  EXPECT_EQ(rows(QStringLiteral("select RID_INTEGRACAO from SP_LIST_INTEGRACAO(1, '2')")), QStringList{"2"});
}

TEST_F(IntegrationRuleStoreTest, RulesGoWithTheirAccountAndTheirCompany) {
  addDocumentRule(1, QStringLiteral("5102"));                            // 5 and 6
  addDocumentRule(2, QStringLiteral("5102"), {{"ID_PLANO_CREDITO", 0}}); // 5 only
  addDocumentRule(3, QStringLiteral("6102"), {{"ID_PLANO_DEBITO", 0}});  // 6 only
  addDocumentRule(4, QStringLiteral("6102"), {{"ID_PLANO_DEBITO", 4}, {"ID_PLANO_CREDITO", 0}});
  // Rules 1 and 3 name account 6, one as credit and one as debit, so both columns must carry the
  // deletion. Rules 2 and 4 hold 0 on one side and stay.
  exec(QStringLiteral("delete from PLANO_CONTA where ID_EMPRESA = 1 and ID_PLANO = 6"));
  EXPECT_EQ(storedRules(QStringLiteral("ID_PLANO_DEBITO")), (QStringList{"2|5", "4|4"}));

  addCompany(2, QStringLiteral("OUTRA LTDA"));
  addIntegrationRule(2, 1, {{"IN_SISTEMA", "2"}});
  exec(QStringLiteral("delete from EMPRESA where ID_EMPRESA = 2"));
  EXPECT_EQ(count(QStringLiteral("select count(*) from INTEGRACAO where ID_EMPRESA = 2")), 0);
  // The two rules of company 1 that outlived the account are still there, so the deletion of
  // company 2 reached its own rules only.
  EXPECT_EQ(count(QStringLiteral("select count(*) from INTEGRACAO where ID_EMPRESA = 1")), 2);
}
