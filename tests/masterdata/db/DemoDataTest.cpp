#include "masterdata/DemoData.h"

#include "framework/base/Password.h"
#include "framework/session/Login.h"
#include "framework/session/Rights.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/shell/CommandMenuRovevozo.h"
#include "framework/shell/MenuSecurity.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace ld;

TEST(DemoData, TheSupervisorLogsInAndMayOpenTheDemoCompany) {
  test::TestDatabase database;
  auto connection = database.connect();
  const masterdata::DemoData data =
      masterdata::createDemoData(*connection, QStringLiteral("Xy7pQ2"), QDate(2024, 3, 15));
  EXPECT_EQ(data.companyId, 1);

  fw::TsysControl control;
  fw::TsysDataModules modules(control);
  modules.setMainConnection(std::move(connection));
  test::RecordingPresenter presenter;
  const bool ok = fw::Login(modules, [](const fw::LoginPrompt&) {
    return std::optional<fw::LoginEntry>(
        fw::LoginEntry{QStringLiteral("supervisor"), QStringLiteral("Xy7pQ2")});
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(control.UserId, data.supervisorId);
  EXPECT_EQ(control.UserGroup, data.groupId);
  EXPECT_EQ(fw::GetUserField(modules, data.supervisorId, QStringLiteral("US_SUPER")).toString(),
            QStringLiteral("S"));
  EXPECT_TRUE(fw::IsPasswordHash(
      fw::GetUserField(modules, data.supervisorId, QStringLiteral("US_SENHA")).toString()));

  EXPECT_EQ(fw::GetCompanyAccess(modules, data.supervisorId, 1, 1), fw::TSecurityOptions{fw::taBrowse});
  EXPECT_EQ(fw::GetUserAccess(modules, data.supervisorId, 915),
            (fw::TSecurityOptions{fw::taBrowse, fw::taInsert, fw::taEdit, fw::taDelete}));
  // Every secured entry of the main menu is granted, the newest ones too.
  fw::MenuItem menu;
  fw::BuildRovevozoMainMenu(menu, fw::MainMenuActions{});
  fw::forEachSecuredItem(menu, [&](fw::TMenuSecurity& item) {
    EXPECT_TRUE(fw::GetUserAccess(modules, data.supervisorId, item.accessId()).contains(fw::taBrowse))
        << item.accessId() << " " << item.caption().toStdString();
  });

  db::TransactionGuard tx(modules.VantorServer());
  db::Statement branch(
      modules.VantorServer(), *tx,
      QStringLiteral(
          "select f.FL_NOME, f.FL_MATRIZ, e.EM_NOMERAZAO, e.EM_EXERCICIO, p.PR_GRAU, p.PR_MASCARA_CODIGO "
          "from FILIAL f join EMPRESA e on e.ID_EMPRESA = f.ID_EMPRESA "
          "join PROPRIEDADE_EMPRESA p on p.ID_EMPRESA = e.ID_EMPRESA"));
  branch.open(*tx);
  ASSERT_TRUE(branch.fetch());
  EXPECT_EQ(branch.value(0).toString(), QStringLiteral("MATRIZ"));
  EXPECT_EQ(branch.value(1).toString(), QStringLiteral("S"));
  EXPECT_EQ(branch.value(2).toString(), QStringLiteral("EMPRESA DEMONSTRAÇÃO LTDA"));
  EXPECT_EQ(branch.value(3).toDate(), QDate(2024, 1, 1));
  EXPECT_EQ(branch.value(4).toString(), QStringLiteral("5"));
  EXPECT_EQ(branch.value(5).toString(), QStringLiteral("0.0.0.0.00000"));
  EXPECT_FALSE(branch.fetch());

  // Seeded as every new company is: cost centre "ADM" and the three root accounts.
  db::Statement seeded(
      modules.VantorServer(), *tx,
      QStringLiteral("select (select list(CU_DESCRICAO) from CENTRO_CUSTO where ID_EMPRESA = 1), "
                     "(select count(*) from PLANO_CONTA where ID_EMPRESA = 1 and PL_GRAU = '1') "
                     "from RDB$DATABASE"));
  seeded.execute(*tx);
  EXPECT_EQ(seeded.value(0).toString(), QStringLiteral("ADM"));
  EXPECT_EQ(seeded.value(1).toInt(), 3);

  // The demonstration chart: five grades, vehicles at 20% with two assets,
  // their depreciation account holding the assets' twins.
  db::Statement chart(modules.VantorServer(), *tx,
                      QStringLiteral("select count(*), max(PL_GRAU), "
                                     "(select PL_TAXA from PLANO_CONTA where ID_EMPRESA = 1 "
                                     "and PL_COD_ORDEM = '1.02.001.0001.00001'), "
                                     "(select count(*) from PLANO_CONTA d join PLANO_CONTA v "
                                     "on v.ID_EMPRESA = d.ID_EMPRESA and v.ID_PLANO = d.ID_PLANO_DEPRECIACAO "
                                     "where d.ID_EMPRESA = 1 and v.PL_COD_ORDEM = '1.02.001.0001.00001') "
                                     "from PLANO_CONTA where ID_EMPRESA = 1"));
  chart.execute(*tx);
  EXPECT_EQ(chart.value(0).toInt(), 43);
  EXPECT_EQ(chart.value(1).toString(), QStringLiteral("5"));
  EXPECT_EQ(chart.value(2).toString(), QStringLiteral("20.00"));
  EXPECT_EQ(chart.value(3).toInt(), 1);
  db::Statement assets(
      modules.VantorServer(), *tx,
      QStringLiteral("select p.PL_COD_ORDEM, a.ID_PATRIMONIO, a.PA_DESCRICAO, "
                     "a.ID_PATRIMONIO_ORIGEM, s.SD_SALDO_ANTERIOR from PATRIMONIO a "
                     "join PLANO_CONTA p on p.ID_EMPRESA = a.ID_EMPRESA and p.ID_PLANO = a.ID_PLANO "
                     "left join PATRIMONIO_SALDO_ANTERIOR s on s.ID_EMPRESA = a.ID_EMPRESA "
                     "and s.ID_FILIAL = a.ID_FILIAL and s.ID_PLANO = a.ID_PLANO "
                     "and s.ID_CUSTO = a.ID_CUSTO and s.ID_PATRIMONIO = a.ID_PATRIMONIO "
                     "where a.ID_EMPRESA = 1 order by 1, 2"));
  assets.open(*tx);
  QStringList assetRows;
  while (assets.fetch())
    assetRows << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(assets.value(0).toString(), assets.value(1).toString(), assets.value(2).toString(),
                          assets.value(3).toString(), assets.value(4).toString());
  EXPECT_EQ(assetRows.join(QLatin1Char('\n')).toStdString(),
            QStringLiteral("1.02.001.0001.00001|1|CAMINHÃO VW DELIVERY 9.170|0|60000.00\n"
                           "1.02.001.0001.00001|2|AUTOMÓVEL FIAT STRADA|0|40000.00\n"
                           "1.02.001.0002.00001|1|CAMINHÃO VW DELIVERY 9.170 DEP. (-)|1|12000.00\n"
                           "1.02.001.0002.00001|2|AUTOMÓVEL FIAT STRADA DEP. (-)|2|8000.00")
                .toStdString());

  // Balanced opening balances: assets and liabilities at 128.000,00 each.
  db::Statement balances(
      modules.VantorServer(), *tx,
      QStringLiteral("select p.PL_COD_ORDEM, s.SD_SALDO_ANTERIOR from PLANO_SALDO_ANTERIOR s "
                     "join PLANO_CONTA p on p.ID_EMPRESA = s.ID_EMPRESA and p.ID_PLANO = s.ID_PLANO "
                     "where s.ID_EMPRESA = 1 and s.SD_EXERCICIO = '2024-01-01' "
                     "and p.PL_GRAU = '1' order by 1"));
  balances.open(*tx);
  QStringList roots;
  while (balances.fetch())
    roots << balances.value(0).toString() + QLatin1Char('|') + balances.value(1).toString();
  EXPECT_EQ(roots.join(QLatin1Char(' ')).toStdString(), "1|128000.00 2|128000.00");
  db::StoredProc difference(modules.VantorServer(), QStringLiteral("SP_DIFERENCA_SALDO"));
  difference.setParam(QStringLiteral("PID_EMPRESA"), 1);
  difference.setParam(QStringLiteral("PEXERCICIO"), QDate(2024, 1, 1));
  difference.execute(*tx);
  EXPECT_EQ(difference.value(QStringLiteral("RRESULT")).toString(), QStringLiteral("0.00"));
}

TEST(DemoData, PasswordsTheLoginDialogCannotTakeAreRefused) {
  EXPECT_FALSE(masterdata::isUsableDemoPassword(QString()));
  EXPECT_FALSE(masterdata::isUsableDemoPassword(QStringLiteral("12345678901")));
  EXPECT_FALSE(masterdata::isUsableDemoPassword(QStringLiteral("ab\ncd")));
  EXPECT_TRUE(masterdata::isUsableDemoPassword(QStringLiteral("1234567890")));
  const QString generated = masterdata::generateDemoPassword();
  EXPECT_EQ(generated.size(), 10);
  EXPECT_TRUE(masterdata::isUsableDemoPassword(generated));
  EXPECT_NE(generated, masterdata::generateDemoPassword());

  test::TestDatabase database;
  auto connection = database.connect();
  EXPECT_THROW(masterdata::createDemoData(*connection, QStringLiteral("12345678901")), std::invalid_argument);
}
