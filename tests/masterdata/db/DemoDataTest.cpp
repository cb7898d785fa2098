/*
 * Fills a test database with the demonstration data and checks it from two sides: through the
 * login, rights and menu code a user would meet, and through SQL whose rows are compared as text.
 * The fixture creates the data on a bare connection and only then hands that connection to the
 * data modules, so each fixture test starts from data already in place. Queries run in short
 * transactions of their own and return plain strings. The last test stands outside the fixture,
 * because it needs a database where creating the data is refused.
 */
#include "masterdata/DemoData.h"

#include "framework/base/Password.h"
#include "framework/services/AuditLogQueryAccess.h"
#include "framework/session/Login.h"
#include "framework/session/Rights.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/shell/CommandMenuRovevozo.h"
#include "framework/shell/MenuSecurity.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace ld;

namespace {

// The rows a query returns, each as its columns joined by "|".
QStringList rowsOf(fw::TsysDataModules& modules, db::Transaction& tx, const QString& sql) {
  db::Statement q(modules.VantorServer(), tx, sql);
  q.open(tx);
  QStringList rows;
  // Each fetch moves to the next row and must come before its values are read. A query without
  // rows gives an empty list, which a comparison with expected rows reports as a plain difference.
  while (q.fetch()) {
    QStringList cells;
    for (int i = 0; i < q.columnCount(); ++i)
      cells << q.value(i).toString();
    // Values are compared in their text form, so the expected strings fix formats as well: a date
    // reads 01/01/2024 and an amount 60000.00. A change in how values turn into text would fail
    // these tests with the data unchanged.
    rows << cells.join(QLatin1Char('|'));
  }
  return rows;
}

class DemoDataTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto connection = database.connect();
    // Creating the data needs the connection itself, so it comes before the move below, after
    // which the local pointer is empty. The password given here must be the one the login test
    // types.
    data = masterdata::createDemoData(*connection, QStringLiteral("Xy7pQ2"), QDate(2024, 3, 15));
    modules.setMainConnection(std::move(connection));
  }

  QStringList rows(const char* sql) {
    // The guard lives until the rows are copied into strings, so the result stays usable after its
    // transaction has ended.
    db::TransactionGuard tx(modules.VantorServer());
    return rowsOf(modules, *tx, QString::fromUtf8(sql));
  }

  // Members are built in this order and destroyed in reverse. The modules take the control in
  // their initialiser and so must follow it, and they release the connection they were given
  // before the database object goes.
  test::TestDatabase database;
  masterdata::DemoData data;
  fw::TsysControl control;
  fw::TsysDataModules modules{control};
};

TEST_F(DemoDataTest, TheSupervisorLogsInAndMayOpenBothCompanies) {
  EXPECT_EQ(data.companyId, 1);
  EXPECT_EQ(data.branchesCompanyId, 2);
  test::RecordingPresenter presenter;
  // The prompt callback stands in for the dialog and gives the same entry however often it is
  // asked. A successful login is then seen in the user and group it leaves in the control.
  const bool ok = fw::Login(modules, [](const fw::LoginPrompt&) {
    return std::optional<fw::LoginEntry>(
        fw::LoginEntry{QStringLiteral("supervisor"), QStringLiteral("Xy7pQ2")});
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(control.UserId, data.supervisorId);
  EXPECT_EQ(control.UserGroup, data.groupId);
  EXPECT_EQ(fw::GetUserField(modules, data.supervisorId, QStringLiteral("US_SUPER")).toString(),
            QStringLiteral("S"));
  // The password column must hold a hash, not the text that was typed at the login.
  EXPECT_TRUE(fw::IsPasswordHash(
      fw::GetUserField(modules, data.supervisorId, QStringLiteral("US_SENHA")).toString()));

  for (const auto& [company, branch] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{2, 2}})
    EXPECT_EQ(fw::GetCompanyAccess(modules, data.supervisorId, company, branch),
              fw::TSecurityOptions{fw::taBrowse})
        << company << "/" << branch;
  EXPECT_EQ(fw::GetUserAccess(modules, data.supervisorId, 915),
            (fw::TSecurityOptions{fw::taBrowse, fw::taInsert, fw::taEdit, fw::taDelete}));
  // Every secured entry of the main menu is granted, the newest ones too,
  // and the audit log's, which stands under a plain entry.
  // The master account shows every one of them, those kept for it (the
  // statutory files, SPED) included, and nobody logs in with it.
  fw::MenuItem menu;
  fw::BuildRovevozoMainMenu(menu, fw::MainMenuActions{});
  QList<int> ids;
  // One walk does two jobs: it checks the supervisor's browse right on each secured entry and
  // collects the ids that the master account is tested with afterwards.
  fw::forEachSecuredItem(menu, [&](fw::TMenuSecurity& item) {
    EXPECT_TRUE(fw::GetUserAccess(modules, data.supervisorId, item.accessId()).contains(fw::taBrowse))
        << item.accessId() << " " << item.caption().toStdString();
    ids << item.accessId();
  });
  const auto shown = fw::ApplyMasterRights(modules, ids);
  // The result is optional and is dereferenced below, so the test has to stop here when it is
  // missing.
  ASSERT_TRUE(shown.has_value());
  for (int id : ids)
    EXPECT_TRUE(shown->at(id)) << id;
  // Proves that the walk really met these entries. Without it, a menu that had lost them would
  // still pass the two loops over the collected ids.
  for (int restricted : {4180, 4181, 4182})
    EXPECT_TRUE(ids.contains(restricted)) << restricted;
  EXPECT_TRUE(fw::DatabaseAuditLogAccess(modules).mayOpen(data.supervisorId));
}

TEST_F(DemoDataTest, TwoCompaniesWithTheirBranchesSwitchesAndCostCentres) {
  // The head offices name their municipalities, so that headers and terms
  // print the city and the state; company 2 has a branch in Campinas.
  EXPECT_EQ(
      rows("select e.ID_EMPRESA, e.EM_NOMERAZAO, e.EM_EXERCICIO, f.ID_FILIAL, f.FL_NOME, f.FL_MATRIZ, "
           "m.MU_DESCRICAO, m.ID_UF from EMPRESA e join FILIAL f on f.ID_EMPRESA = e.ID_EMPRESA "
           "join MUNICIPIO m on m.ID_MUNICIPIO = f.ID_MUNICIPIO order by 1, 4"),
      (QStringList{"1|EMPRESA DEMONSTRAÇÃO LTDA|01/01/2024|1|MATRIZ|S|SÃO PAULO|SP",
                   "2|COMERCIAL DEMONSTRAÇÃO FILIAIS LTDA|01/01/2024|1|MATRIZ|S|SÃO PAULO|SP",
                   "2|COMERCIAL DEMONSTRAÇÃO FILIAIS LTDA|01/01/2024|2|FILIAL CAMPINAS|N|CAMPINAS|SP"}));
  // Company 1 works by batch; company 2 controls branches and cost centres.
  EXPECT_EQ(rows("select ID_EMPRESA, PR_USAR_LOTE, PR_FILIAL, PR_CENTRO_CUSTO, PR_GRAU, PR_MASCARA_CODIGO "
                 "from PROPRIEDADE_EMPRESA order by 1"),
            (QStringList{"1|S|N|N|5|0.0.0.0.00000", "2|N|S|S|5|0.0.0.0.00000"}));
  // The inner select orders the cost centres before they are joined, because list() promises no
  // order of its own. Company 2 thus reads "1 ADM, 2 VENDAS".
  EXPECT_EQ(rows("select ID_EMPRESA, list(ID_CUSTO || ' ' || CU_DESCRICAO, ', ') from "
                 "(select * from CENTRO_CUSTO order by ID_EMPRESA, ID_CUSTO) group by 1"),
            (QStringList{"1|1 ADM", "2|1 ADM, 2 VENDAS"}));
}

// The expected opening balances of the vehicles' twins equal one year at 20%: 60000.00 gives
// 12000.00 and 40000.00 gives 8000.00. A twin names its vehicle in ID_PATRIMONIO_ORIGEM, while a
// vehicle has 0 there. The balances are left-joined, so an asset without one would still appear as
// a row and fail the comparison instead of vanishing.
TEST_F(DemoDataTest, ChartsInClassifiedCodesWithLinksAssetsAndBalancedOpenings) {
  // Both charts: the three root accounts and 55 of the demonstration, five
  // grades, every segment of grade g written with g digits.
  EXPECT_EQ(rows("select ID_EMPRESA, count(*), max(PL_GRAU) from PLANO_CONTA group by 1"),
            (QStringList{"1|58|5", "2|58|5"}));
  for (const QString& row : rows("select PL_COD_ORDEM, PL_GRAU, coalesce(PL_COD_ORDEM_PARENTE, '') "
                                 "from PLANO_CONTA")) {
    // Take 2.03.002.0001.00001: it splits into five segments, so its grade must be 5, its segments
    // have 1, 2, 3, 4 and 5 digits, and its parent must be 2.03.002.0001. For a root account such
    // as 1 the digit loop does not run, and the parent is the empty text that coalesce puts in
    // place of null.
    const QStringList cells = row.split(QLatin1Char('|'));
    const QStringList segments = cells[0].split(QLatin1Char('.'));
    EXPECT_EQ(cells[1].toInt(), segments.size()) << row.toStdString();
    for (qsizetype g = 2; g <= segments.size(); ++g)
      EXPECT_EQ(segments[g - 1].size(), g) << row.toStdString();
    EXPECT_EQ(cells[2], QStringList(segments.mid(0, segments.size() - 1)).join(QLatin1Char('.')))
        << row.toStdString();
  }
  // The closing's accounts are in the equity, the depreciation account
  // depreciates the vehicles at 20%.
  EXPECT_EQ(
      rows("select PL_COD_ORDEM, PL_DESCRICAO, PL_SINAL from PLANO_CONTA where ID_EMPRESA = 1 "
           "and PL_COD_ORDEM starting with '2.03.002.' and PL_GRAU = '5' order by 1"),
      (QStringList{"2.03.002.0001.00001|LUCROS ACUMULADOS|C", "2.03.002.0001.00002|PREJUÍZOS ACUMULADOS|D",
                   "2.03.002.0001.00003|RESULTADO DO EXERCÍCIO|C"}));
  // The inner join keeps only accounts that name a depreciated account. One row per company
  // therefore also proves that no second account carries such a link.
  EXPECT_EQ(rows("select d.ID_EMPRESA, v.PL_COD_ORDEM, v.PL_TAXA from PLANO_CONTA d join PLANO_CONTA v "
                 "on v.ID_EMPRESA = d.ID_EMPRESA and v.ID_PLANO = d.ID_PLANO_DEPRECIACAO order by 1"),
            (QStringList{"1|1.02.001.0001.00001|20.00", "2|1.02.001.0001.00001|20.00"}));

  // The vehicles and their twins: company 2 keeps the car at branch 2 and
  // cost centre 2.
  EXPECT_EQ(rows("select a.ID_EMPRESA, p.PL_COD_ORDEM, a.ID_FILIAL, a.ID_CUSTO, a.ID_PATRIMONIO, "
                 "a.PA_DESCRICAO, a.PA_TAXA, a.ID_PATRIMONIO_ORIGEM, s.SD_SALDO_ANTERIOR from PATRIMONIO a "
                 "join PLANO_CONTA p on p.ID_EMPRESA = a.ID_EMPRESA and p.ID_PLANO = a.ID_PLANO "
                 "left join PATRIMONIO_SALDO_ANTERIOR s on s.ID_EMPRESA = a.ID_EMPRESA "
                 "and s.ID_FILIAL = a.ID_FILIAL and s.ID_PLANO = a.ID_PLANO "
                 "and s.ID_CUSTO = a.ID_CUSTO and s.ID_PATRIMONIO = a.ID_PATRIMONIO "
                 "order by 1, 2, 3, 5"),
            (QStringList{"1|1.02.001.0001.00001|1|1|1|CAMINHÃO VW DELIVERY 9.170|20.00|0|60000.00",
                         "1|1.02.001.0001.00001|1|1|2|AUTOMÓVEL FIAT STRADA|20.00|0|40000.00",
                         "1|1.02.001.0002.00001|1|1|1|CAMINHÃO VW DELIVERY 9.170 DEP. (-)|20.00|1|12000.00",
                         "1|1.02.001.0002.00001|1|1|2|AUTOMÓVEL FIAT STRADA DEP. (-)|20.00|2|8000.00",
                         "2|1.02.001.0001.00001|1|1|1|CAMINHÃO VW DELIVERY 9.170|20.00|0|60000.00",
                         "2|1.02.001.0001.00001|2|2|1|AUTOMÓVEL FIAT STRADA|20.00|0|40000.00",
                         "2|1.02.001.0002.00001|1|1|1|CAMINHÃO VW DELIVERY 9.170 DEP. (-)|20.00|1|12000.00",
                         "2|1.02.001.0002.00001|2|2|1|AUTOMÓVEL FIAT STRADA DEP. (-)|20.00|1|8000.00"}));

  // Company 1 links its 24 analytic accounts to the head office and cost
  // centre 1; company 2 to both branches and both cost centres.
  EXPECT_EQ(rows("select p.ID_EMPRESA, l.ID_FILIAL, l.ID_CUSTO, count(*) from PLANO_CENTRO_CUSTO l "
                 "join PLANO_CONTA p on p.ID_EMPRESA = l.ID_EMPRESA and p.ID_PLANO = l.ID_PLANO "
                 "where p.PL_GRAU = '5' group by 1, 2, 3"),
            (QStringList{"1|1|1|24", "2|1|1|24", "2|1|2|24", "2|2|1|24", "2|2|2|24"}));
  // These links know no cost centre, so company 2 counts 24 per branch here, whereas the table
  // above holds 24 for each of its four pairs of branch and cost centre.
  EXPECT_EQ(rows("select p.ID_EMPRESA, l.ID_FILIAL, count(*) from PLANO_FILIAL l join PLANO_CONTA p "
                 "on p.ID_EMPRESA = l.ID_EMPRESA and p.ID_PLANO = l.ID_PLANO where p.PL_GRAU = '5' "
                 "group by 1, 2"),
            (QStringList{"1|1|24", "2|1|24", "2|2|24"}));

  // Balanced opening balances: assets and liabilities at 128.000,00 each.
  EXPECT_EQ(rows("select s.ID_EMPRESA, p.PL_COD_ORDEM, s.SD_SALDO_ANTERIOR from PLANO_SALDO_ANTERIOR s "
                 "join PLANO_CONTA p on p.ID_EMPRESA = s.ID_EMPRESA and p.ID_PLANO = s.ID_PLANO "
                 "where s.SD_EXERCICIO = '2024-01-01' and p.PL_GRAU = '1' order by 1, 2"),
            (QStringList{"1|1|128000.00", "1|2|128000.00", "2|1|128000.00", "2|2|128000.00"}));
  for (int company : {1, 2}) {
    // Each company gets its own transaction and procedure object, so no parameter or result
    // carries over from one call to the next.
    db::TransactionGuard tx(modules.VantorServer());
    db::StoredProc difference(modules.VantorServer(), QStringLiteral("SP_DIFERENCA_SALDO"));
    difference.setParam(QStringLiteral("PID_EMPRESA"), company);
    difference.setParam(QStringLiteral("PEXERCICIO"), QDate(2024, 1, 1));
    difference.execute(*tx);
    EXPECT_EQ(difference.value(QStringLiteral("RRESULT")).toString(), QStringLiteral("0.00")) << company;
  }
}

} // namespace

// The length limit is tested on both sides: 11 characters are refused and 10 accepted. A line
// break is refused whatever the length.
TEST(DemoData, PasswordsTheLoginDialogCannotTakeAreRefused) {
  EXPECT_FALSE(masterdata::isUsableDemoPassword(QString()));
  EXPECT_FALSE(masterdata::isUsableDemoPassword(QStringLiteral("12345678901")));
  EXPECT_FALSE(masterdata::isUsableDemoPassword(QStringLiteral("ab\ncd")));
  EXPECT_TRUE(masterdata::isUsableDemoPassword(QStringLiteral("1234567890")));
  const QString generated = masterdata::generateDemoPassword();
  EXPECT_EQ(generated.size(), 10);
  EXPECT_TRUE(masterdata::isUsableDemoPassword(generated));
  // Two calls must differ, so a fixed password would fail here even though it passes the checks
  // above.
  EXPECT_NE(generated, masterdata::generateDemoPassword());

  test::TestDatabase database;
  auto connection = database.connect();
  // The creation checks the password itself and throws, so a caller that skips
  // isUsableDemoPassword is stopped too.
  EXPECT_THROW(masterdata::createDemoData(*connection, QStringLiteral("12345678901")), std::invalid_argument);
}
