// The bulk-link procedures: which accounts each group takes, what a run of
// SP_IMPORT_FILIAL and SP_IMPORT_CENTRO_CUSTO links and which assets it
// creates, and that a second run adds nothing.

#include "tests/masterdata/db/LinkRunFixture.h"

using namespace ld;

namespace {

class BulkLinkProceduresTest : public test::LinkRunFixture {
protected:
  void importFilial(int group) {
    call(QStringLiteral("SP_IMPORT_FILIAL"), {{"PID_EMPRESA", 1},
                                              {"PTIPO", QString::number(group)},
                                              {"PLAST_GRAU", QStringLiteral("3")},
                                              {"PCUSTO_PADRAO", 1},
                                              {"PEXERCICIO", QDate(1899, 12, 30)},
                                              {"PINCLUIR_PATRIMONIO", QStringLiteral("S")}});
  }
  void importCentroCusto(int group, bool headOfficeOnly) {
    call(QStringLiteral("SP_IMPORT_CENTRO_CUSTO"),
         {{"PID_EMPRESA", 1},
          {"PTIPO", QString::number(group)},
          {"PLAST_GRAU", QStringLiteral("3")},
          {"PSOMENTE_MATRIZ", headOfficeOnly ? QStringLiteral("S") : QStringLiteral("N")},
          {"PID_MATRIZ", headOfficeOnly ? 1 : 0},
          {"PEXERCICIO", QDate(2024, 1, 1)},
          {"PINCLUIR_PATRIMONIO", QStringLiteral("S")}});
  }
  // The analytic accounts SP_IMPORT_FILIAL links to branch 2 for a group,
  // and the accounts of its new assets, in a transaction rolled back after.
  std::pair<QStringList, QStringList> linkedByGroup(int group) {
    db::Connection& c = modules.VantorServer();
    db::TransactionGuard tx(c);
    db::StoredProc sp(c, QStringLiteral("SP_IMPORT_FILIAL"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), 1);
    sp.setParam(QStringLiteral("PTIPO"), QString::number(group));
    sp.setParam(QStringLiteral("PLAST_GRAU"), QStringLiteral("3"));
    sp.setParam(QStringLiteral("PCUSTO_PADRAO"), 1);
    sp.setParam(QStringLiteral("PEXERCICIO"), QDate(1899, 12, 30));
    sp.setParam(QStringLiteral("PINCLUIR_PATRIMONIO"), QStringLiteral("S"));
    sp.execute(*tx);
    auto codes = [&](const QString& sql) {
      db::Statement s(c, *tx, sql);
      s.open(*tx);
      QStringList out;
      while (s.fetch())
        out << s.value(0).toString();
      return out;
    };
    return {
        codes(QStringLiteral("select p.PL_COD_ORDEM from PLANO_FILIAL l join PLANO_CONTA p "
                             "on p.ID_EMPRESA = l.ID_EMPRESA and p.ID_PLANO = l.ID_PLANO "
                             "where l.ID_EMPRESA = 1 and l.ID_FILIAL = 2 and p.PL_GRAU = '3' order by 1")),
        codes(QStringLiteral("select p.PL_COD_ORDEM from PATRIMONIO a join PLANO_CONTA p "
                             "on p.ID_EMPRESA = a.ID_EMPRESA and p.ID_PLANO = a.ID_PLANO order by 1"))};
  }

  // The analytic accounts linked to a branch.
  QStringList leavesOn(int branch) {
    return rows(QStringLiteral("select p.PL_COD_ORDEM from PLANO_FILIAL l join PLANO_CONTA p "
                               "on p.ID_EMPRESA = l.ID_EMPRESA and p.ID_PLANO = l.ID_PLANO "
                               "where l.ID_EMPRESA = 1 and l.ID_FILIAL = :F and p.PL_GRAU = '3' order by 1"),
                {{"F", branch}});
  }
};

TEST_F(BulkLinkProceduresTest, EachGroupTakesItsAccountsOfTheLastGrade) {
  struct Case {
    int group;
    QStringList accounts;
  };
  const QList<Case> cases = {
      // First character of the code 3 to 6, a rate above 0 or monetary correction.
      {0, {"1.1.01", "1.1.02", "2.1.01", "3.1.01", "3.2.01", "3.3.01", "4.1.01"}},
      {1, {"1.2.01", "2.1.02", "3.1.01", "3.2.01"}},
      {2, {"1.2.01", "3.1.01"}},
      {3, {"2.1.02", "3.2.01"}},
      {4, {"3.3.01"}},
      {5, leaf.keys()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    const auto [linked, withAssets] = linkedByGroup(c.group);
    EXPECT_EQ(linked, c.accounts);
    // Only the group's accounts with a rate get an asset.
    QStringList expectedAssets;
    for (const char* code : {"1.1.01", "1.1.02"})
      if (c.accounts.contains(QLatin1String(code))) expectedAssets << QString::fromLatin1(code);
    EXPECT_EQ(withAssets, expectedAssets);
  }
  EXPECT_EQ(leavesOn(2), QStringList());
}

TEST_F(BulkLinkProceduresTest, BranchesOnEveryAccountOnceWithDefaultCostCentreAndOneAssetPerNewLink) {
  importFilial(5);
  // Every analytic account and, by the climb, its ancestors on branch 2.
  QStringList onBranch2;
  for (const QString& line : branchLinks())
    if (line.startsWith(QLatin1String("2|"))) onBranch2 << line;
  EXPECT_EQ(onBranch2.size(), 21);
  EXPECT_TRUE(onBranch2.contains(QStringLiteral("2|1.1.01|S")));
  EXPECT_TRUE(onBranch2.contains(QStringLiteral("2|1|S")));
  EXPECT_TRUE(costCentreLinks().contains(QStringLiteral("2|3.3.01|1|S")));
  EXPECT_FALSE(costCentreLinks().contains(QStringLiteral("2|3.3.01|2|S")));

  // The vehicles (rate 10) and their depreciation account (rate 5): one
  // asset each on the new link; the twin's text keeps its suffix within 60.
  const QString twin = longDepreciationName().left(51) + QStringLiteral(" DEP. (-)");
  ASSERT_EQ(twin.size(), 60);
  const QStringList expected = {
      QStringLiteral("2|1.1.01|1|1|VEÍCULOS|VEÍCULOS|PATRIMÔNIO CRIADO PELO SISTEMA|<null>|10.00|0|0.00"),
      QStringLiteral("2|1.1.02|1|1|%1|%1|PATRIMÔNIO CRIADO PELO SISTEMA|<null>|5.00|0|0.00").arg(twin),
  };
  EXPECT_EQ(assets().join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());

  const QStringList branchesBefore = branchLinks();
  const QStringList costCentresBefore = costCentreLinks();
  const QStringList assetsBefore = assets();
  importFilial(5);
  EXPECT_EQ(branchLinks(), branchesBefore);
  EXPECT_EQ(costCentreLinks(), costCentresBefore);
  EXPECT_EQ(assets(), assetsBefore);
}

TEST_F(BulkLinkProceduresTest, CostCentresOnTheHeadOfficeOnlyOrOnEveryBranchOfTheAccount) {
  // The sales account is also on branch 2; a new account has no link yet.
  call(QStringLiteral("SP_INSERT_PLANO_FILIAL"),
       {{"PID_EMPRESA", 1}, {"PID_FILIAL", 2}, {"PID_PLANO", leaf.value("3.1.01")}, {"PPF_EXIBIR", "S"}});
  call(QStringLiteral("SP_INSERT_PLANO_CENTRO_CUSTO"), {{"PID_EMPRESA", 1},
                                                        {"PID_FILIAL", 2},
                                                        {"PID_PLANO", leaf.value("3.1.01")},
                                                        {"PID_CUSTO", 1},
                                                        {"PPC_EXIBIR", "S"}});
  addAccountTyped(1, 22, QStringLiteral("1.2.02"), QStringLiteral("PRODUTOS"), {{"PL_TIPO", "1"}});

  auto linksOf = [this](const QString& code) {
    QStringList out;
    for (const QString& line : costCentreLinks())
      if (line.section(QLatin1Char('|'), 1, 1) == code) out << line;
    return out;
  };

  importCentroCusto(2, true); // revenues, head office only
  EXPECT_EQ(linksOf("3.1.01"), (QStringList{"1|3.1.01|1|N", "1|3.1.01|2|S", "1|3.1.01|3|S", "2|3.1.01|1|S"}));
  EXPECT_EQ(linksOf("1.2.02"), (QStringList{"1|1.2.02|1|S", "1|1.2.02|2|S", "1|1.2.02|3|S"}));
  // The account had no head-office link: it gets one, made alongside.
  EXPECT_TRUE(branchLinks().contains(QStringLiteral("1|1.2.02|N")));
  // The climb reaches the ancestors.
  EXPECT_TRUE(costCentreLinks().contains(QStringLiteral("1|1.2|3|S")));
  EXPECT_TRUE(linksOf("3.2.01").size() == 1); // not a revenue

  importCentroCusto(2, false); // every branch each account is linked to
  EXPECT_EQ(linksOf("3.1.01"), (QStringList{"1|3.1.01|1|N", "1|3.1.01|2|S", "1|3.1.01|3|S", "2|3.1.01|1|S",
                                            "2|3.1.01|2|S", "2|3.1.01|3|S"}));
  EXPECT_EQ(linksOf("1.2.02").size(), 3);

  // Fixed assets: one asset per new link of an account with a rate.
  importCentroCusto(0, true);
  QStringList vehicleAssets;
  for (const QString& line : assets())
    vehicleAssets << line.section(QLatin1Char('|'), 0, 4);
  EXPECT_EQ(vehicleAssets, (QStringList{"1|1.1.01|2|1|VEÍCULOS", "1|1.1.01|3|1|VEÍCULOS",
                                        "1|1.1.02|2|1|" + longDepreciationName().left(51) + " DEP. (-)",
                                        "1|1.1.02|3|1|" + longDepreciationName().left(51) + " DEP. (-)"}));

  const QStringList before = costCentreLinks();
  const QStringList assetsBefore = assets();
  importCentroCusto(5, false);
  const QStringList after = costCentreLinks();
  importCentroCusto(5, false);
  importCentroCusto(5, true);
  EXPECT_EQ(costCentreLinks(), after);
  EXPECT_GT(after.size(), before.size());
  // Assets only where a link was new: the vehicles are linked everywhere already.
  EXPECT_EQ(assets(), assetsBefore);
}

} // namespace
