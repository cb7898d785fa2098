// The chart's tables and what their keys and triggers guarantee: codes
// unique per company, the company and the referred rows required, a deleted
// account taking its subtree with everything hanging from it, a deleted
// company leaving nothing of its chart, branches and cost centres kept while
// accounts are linked to them, and the counter-entry rules' checks.

#include "masterdata/CadFilial.h"
#include "masterdata/CentroCusto.h"
#include "tests/masterdata/db/ChartFixture.h"

using namespace ld;
using namespace ld::fw;
using ld::test::ChartFixture;

namespace {

// Every table of the chart area that holds rows of a company.
const QStringList kChartTables = {
    QStringLiteral("PLANO_CONTA"),
    QStringLiteral("PLANO_FILIAL"),
    QStringLiteral("PLANO_CENTRO_CUSTO"),
    QStringLiteral("PATRIMONIO"),
    QStringLiteral("PLANO_SALDO_ANTERIOR"),
    QStringLiteral("FILIAL_SALDO_ANTERIOR"),
    QStringLiteral("CENTRO_CUSTO_SALDO_ANTERIOR"),
    QStringLiteral("PATRIMONIO_SALDO_ANTERIOR"),
    QStringLiteral("HISTORICO"),
    QStringLiteral("CONTRA_PARTIDA"),
};

class ChartSchemaTest : public ChartFixture {
protected:
  // Rows of the table for the company (and, where the table has one, the
  // account).
  qint64 rowsOf(const QString& table, int company, int account = 0) {
    QString sql = QStringLiteral("select count(*) from %1 where ID_EMPRESA = :E").arg(table);
    Params params{{"E", company}};
    if (account > 0) {
      sql += table == QLatin1String("CONTRA_PARTIDA")
                 ? QStringLiteral(" and (ID_PLANO_DEBITO = :P or ID_PLANO_CREDITO = :P)")
                 : QStringLiteral(" and ID_PLANO = :P");
      params.append({"P", account});
    }
    return count(sql, params);
  }

  // A five-grade chart of company `c` under "1", with a sibling "1.010"
  // whose code begins like "1.01" but is not below it.
  void addChart(int c) {
    addAccount(c, 1, QStringLiteral("1"), QStringLiteral("ATIVO"));
    addAccount(c, 2, QStringLiteral("1.01"), QStringLiteral("CIRCULANTE"));
    addAccount(c, 3, QStringLiteral("1.01.001"), QStringLiteral("DISPONIVEL"));
    addAccount(c, 4, QStringLiteral("1.01.001.0001"), QStringLiteral("CAIXA"));
    addAccount(c, 5, QStringLiteral("1.01.001.0001.00001"), QStringLiteral("CAIXA GERAL"));
    addAccount(c, 6, QStringLiteral("1.01.001.0001.00002"), QStringLiteral("FUNDO FIXO"));
    addAccount(c, 7, QStringLiteral("1.010"), QStringLiteral("OUTRO GRUPO"));
    addAccount(c, 8, QStringLiteral("1.010.001"), QStringLiteral("OUTRO SUBGRUPO"));
    addAccount(c, 9, QStringLiteral("2"), QStringLiteral("PASSIVO"));
  }
};

TEST_F(ChartSchemaTest, ClassifiedCodeIsUniqueWithinACompanyOnly) {
  addCompany(2, QStringLiteral("OUTRA LTDA"));
  addAccount(1, 1, QStringLiteral("1.01"), QStringLiteral("CIRCULANTE"));
  const auto twice = failure([&] { addAccount(1, 2, QStringLiteral("1.01"), QStringLiteral("OUTRO")); });
  ASSERT_TRUE(twice);
  EXPECT_EQ(twice->kind(), db::ErrorKind::UniqueViolation);
  EXPECT_EQ(rowsOf(QStringLiteral("PLANO_CONTA"), 1), 1);

  addAccount(2, 1, QStringLiteral("1.01"), QStringLiteral("CIRCULANTE"));
  EXPECT_EQ(rowsOf(QStringLiteral("PLANO_CONTA"), 2), 1);
}

// The refusals the old insert and update triggers made are declared keys.
TEST_F(ChartSchemaTest, KeysRefuseOrphansAndKeyChangesOfReferredAccounts) {
  addAccount(1, 1, QStringLiteral("1"), QStringLiteral("ATIVO"));
  addCostCentre(1, 1, QStringLiteral("ADM"));
  linkEverything(1, 1, 1, 1, 1);

  struct Case {
    const char* name;
    QString sql;
  };
  const QList<Case> cases = {
      {"account of a missing company",
       "insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_COD_ORDEM) values (77, 1, '9')"},
      {"account with a missing aggregation code",
       "insert into PLANO_CONTA (ID_EMPRESA, ID_PLANO, PL_COD_ORDEM, ID_AGLUTINACAO_CONTA) values (1, 2, "
       "'9', 5)"},
      {"key change of a linked account", "update PLANO_CONTA set ID_PLANO = 50 where ID_EMPRESA = 1"},
      {"link to a missing account",
       "insert into PLANO_FILIAL (ID_EMPRESA, ID_FILIAL, ID_PLANO) values (1, 1, 99)"},
      {"link to a missing branch",
       "insert into PLANO_FILIAL (ID_EMPRESA, ID_FILIAL, ID_PLANO) values (1, 9, 1)"},
      {"link to a missing cost centre",
       "insert into PLANO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO) values (1, 1, 1, 9)"},
      {"history of a missing company", "insert into HISTORICO (ID_EMPRESA, ID_HISTORICO) values (77, 1)"},
      {"rule with a missing history",
       "insert into CONTRA_PARTIDA (ID_EMPRESA, ID_PLANO_DEBITO, ID_PLANO_CREDITO, ID_HISTORICO) "
       "values (1, 1, 0, 8)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto e = failure([&] { exec(c.sql); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind(), db::ErrorKind::ForeignKey) << e->message().toStdString();
  }
  EXPECT_EQ(scalar("select ID_PLANO from PLANO_CONTA where ID_EMPRESA = 1").toInt(), 1);
}

// An asset's description and reference are each unique per owner (company,
// branch, account and cost centre); another owner may repeat them.
TEST_F(ChartSchemaTest, AssetDescriptionAndReferenceAreUniquePerOwner) {
  addAccount(1, 1, QStringLiteral("1"), QStringLiteral("ATIVO"));
  addAccount(1, 2, QStringLiteral("2"), QStringLiteral("PASSIVO"));
  addCostCentre(1, 1, QStringLiteral("ADM"));
  const QString insert = QStringLiteral(
      "insert into PATRIMONIO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, ID_PATRIMONIO, PA_DESCRICAO, "
      "PA_REFERENCIA) values (1, 1, :P, 1, :A, :D, :R)");
  exec(insert, {{"P", 1}, {"A", 1}, {"D", "TORNO"}, {"R", "T-1"}});
  for (const auto& taken : QList<std::pair<const char*, const char*>>{{"TORNO", "T-2"}, {"FRESA", "T-1"}}) {
    SCOPED_TRACE(taken.first);
    const auto e = failure([&] {
      exec(insert, {{"P", 1}, {"A", 2}, {"D", taken.first}, {"R", taken.second}});
    });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind(), db::ErrorKind::UniqueViolation);
  }
  exec(insert, {{"P", 2}, {"A", 1}, {"D", "TORNO"}, {"R", "T-1"}});
  EXPECT_EQ(count("select count(*) from PATRIMONIO"), 2);
}

TEST_F(ChartSchemaTest, DeletingAGradeTwoAccountRemovesItsSubtreeWithEverythingHangingFromIt) {
  addChart(1);
  addCostCentre(1, 1, QStringLiteral("ADM"));
  linkEverything(1, 5, 1, 1, 1); // analytic account under 1.01
  linkEverything(1, 3, 1, 1, 1); // synthetic account under 1.01 (links carried upwards)
  linkEverything(1, 8, 1, 1, 1); // under 1.010, which stays
  addHistory(1, 1, QStringLiteral("PAGAMENTO"));
  addRule(1, 5, 9, 1);
  addRule(1, 9, 6, 1);
  addRule(1, 8, 9, 1);

  exec(QStringLiteral("delete from PLANO_CONTA where ID_EMPRESA = 1 and PL_COD_ORDEM = '1.01'"));

  EXPECT_EQ(rows("select PL_COD_ORDEM from PLANO_CONTA where ID_EMPRESA = 1 order by PL_COD_ORDEM"),
            (QStringList{"1", "1.010", "1.010.001", "2"}));
  for (const QString& table : kChartTables) {
    if (table == QLatin1String("HISTORICO")) continue;
    SCOPED_TRACE(table.toStdString());
    for (int gone : {2, 3, 4, 5, 6})
      EXPECT_EQ(rowsOf(table, 1, gone), 0) << gone;
    EXPECT_EQ(rowsOf(table, 1, 8), 1);
  }
  EXPECT_EQ(rowsOf(QStringLiteral("HISTORICO"), 1), 1);
}

TEST_F(ChartSchemaTest, DeletingACompanyLeavesNoRowOfItsChart) {
  addCompany(2, QStringLiteral("OUTRA LTDA"));
  addBranch(2, 1, QStringLiteral("MATRIZ"));
  addBranch(2, 2, QStringLiteral("LOJA"));
  for (int c : {1, 2}) {
    addChart(c);
    addCostCentre(c, 1, QStringLiteral("ADM"));
    addCostCentre(c, 2, QStringLiteral("OBRAS"));
    linkEverything(c, 5, 1, 1, 1);
    linkEverything(c, 6, 1, 2, 1);
    linkEverything(c, 8, 1, 1, 1);
    addHistory(c, 1, QStringLiteral("PAGAMENTO"));
    addHistory(c, 2, QStringLiteral("RECEBIMENTO"));
    addRule(c, 5, 9, 1);
    addRule(c, 0, 6, 2);
  }
  exec(QStringLiteral(
      "insert into PLANO_FILIAL (ID_EMPRESA, ID_FILIAL, ID_PLANO, PF_EXIBIR) values (2, 2, 5, 'S')"));
  exec(QStringLiteral("insert into PLANO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, PC_EXIBIR) "
                      "values (2, 2, 5, 2, 'S')"));

  exec(QStringLiteral("delete from EMPRESA where ID_EMPRESA = 2"));

  for (const QString& table : kChartTables + QStringList{"CENTRO_CUSTO", "FILIAL"}) {
    SCOPED_TRACE(table.toStdString());
    EXPECT_EQ(rowsOf(table, 2), 0);
    EXPECT_GT(rowsOf(table, 1), 0);
  }
}

// A branch that accounts are linked to stays, and the company screen that
// deleted it says which one; once the links are gone it may go.
TEST_F(ChartSchemaTest, LinkedBranchIsKeptAndTheRefusalNamesIt) {
  exec(QStringLiteral(
      "insert into PROPRIEDADE_EMPRESA (ID_EMPRESA, PR_FILIAL, PR_GRAU) values (1, 'S', '5')"));
  addBranch(1, 2, QStringLiteral("LOJA CENTRO"));
  addAccount(1, 1, QStringLiteral("1"), QStringLiteral("ATIVO"));
  exec(QStringLiteral(
      "insert into PLANO_FILIAL (ID_EMPRESA, ID_FILIAL, ID_PLANO, PF_EXIBIR) values (1, 2, 1, 'N')"));

  auto e = open<masterdata::EmpresaEditor>();
  load(*e, QStringLiteral("ID_EMPRESA"), 1);
  ASSERT_TRUE(e->acEdit());
  masterdata::FilialEditor dialog(*e, presenter);
  e->qryFilias.last();
  ASSERT_EQ(e->qryFilias.fieldByName(QStringLiteral("ID_FILIAL")).asInteger(), 2);
  presenter.answerYes();
  ASSERT_TRUE(dialog.actExcluir());
  EXPECT_FALSE(e->acSave());
  const QString shown = (pending(*e) + presenter.texts()).join('\n');
  EXPECT_TRUE(shown.contains(QStringLiteral(
      "Não é possível excluir a filial 2 - LOJA CENTRO !!! Existem ligações com o plano de contas.")))
      << shown.toStdString();
  EXPECT_EQ(count("select count(*) from FILIAL where ID_EMPRESA = 1 and ID_FILIAL = 2"), 1);

  // Without links, the same delete goes through.
  exec(QStringLiteral("delete from PLANO_FILIAL"));
  exec(QStringLiteral("delete from FILIAL where ID_EMPRESA = 1 and ID_FILIAL = 2"));
  EXPECT_EQ(count("select count(*) from FILIAL where ID_EMPRESA = 1"), 1);
}

// The cost centre's screen refuses with its own text before the database
// would; the key refuses whatever the screen missed (a link made by another
// workstation after the count, an asset without a link).
TEST_F(ChartSchemaTest, LinkedCostCentreIsKept) {
  addCostCentre(1, 5, QStringLiteral("OBRAS"));
  addAccount(1, 1, QStringLiteral("1"), QStringLiteral("ATIVO"));
  exec(QStringLiteral("insert into PLANO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, PC_EXIBIR) "
                      "values (1, 1, 1, 5, 'N')"));

  auto editor = open<masterdata::CentroCustoEditor>();
  load(*editor, QStringLiteral("ID_CUSTO"), 5);
  presenter.answerYes();
  EXPECT_FALSE(editor->acDelete());
  EXPECT_EQ(presenter.texts(MessageKind::Error),
            QStringList{QStringLiteral("Não é possível excluir!!! Existem ligações com o plano de contas.")});

  exec(QStringLiteral("delete from PLANO_CENTRO_CUSTO"));
  exec(QStringLiteral("insert into PATRIMONIO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, ID_PATRIMONIO, "
                      "PA_DESCRICAO) values (1, 1, 1, 5, 1, 'BETONEIRA')"));
  const auto e = failure([&] { exec(QStringLiteral("delete from CENTRO_CUSTO where ID_CUSTO = 5")); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind(), db::ErrorKind::ForeignKey);
  EXPECT_EQ(count("select count(*) from CENTRO_CUSTO where ID_CUSTO = 5"), 1);
}

TEST_F(ChartSchemaTest, CounterEntryRulesNeedAnAccountAndKeepTheirHistory) {
  addHistory(1, 1, QStringLiteral("PAGAMENTO"));
  const auto none = failure([&] { addRule(1, 0, 0, 1); });
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->engineMessage().contains(QStringLiteral("CHK_CONTRA_PARTIDA_CONTAS")))
      << none->engineMessage().toStdString();

  addRule(1, 0, 7, 1);
  const auto used = failure([&] { exec(QStringLiteral("delete from HISTORICO where ID_HISTORICO = 1")); });
  ASSERT_TRUE(used);
  EXPECT_EQ(used->kind(), db::ErrorKind::ForeignKey);
  EXPECT_EQ(rowsOf(QStringLiteral("HISTORICO"), 1), 1);

  const auto pair = failure([&] { addRule(1, 0, 7, 1); });
  ASSERT_TRUE(pair);
  EXPECT_EQ(pair->kind(), db::ErrorKind::UniqueViolation);
}

// A bulk run may switch the subtree delete off for its transaction.
TEST_F(ChartSchemaTest, SubtreeDeleteObeysItsSwitch) {
  addChart(1);
  db::Connection& c = modules.VantorServer();
  db::TransactionGuard tx(c);
  db::Statement on(
      c, *tx,
      QStringLiteral("select rdb$set_context('USER_TRANSACTION', 'TRIGGER_OFF_TD_PLANO_CONTA_CD', '1') "
                     "from rdb$database"));
  on.execute(*tx);
  db::Statement del(c, *tx, QStringLiteral("delete from PLANO_CONTA where ID_PLANO = 2"));
  del.execute(*tx);
  tx.commit();
  EXPECT_EQ(rowsOf(QStringLiteral("PLANO_CONTA"), 1), 8);
  exec(QStringLiteral("delete from PLANO_CONTA where ID_PLANO = 1"));
  EXPECT_EQ(rows("select PL_COD_ORDEM from PLANO_CONTA where ID_EMPRESA = 1 order by 1"),
            (QStringList{"1.01.001", "1.01.001.0001", "1.01.001.0001.00001", "1.01.001.0001.00002", "2"}));
}

} // namespace
