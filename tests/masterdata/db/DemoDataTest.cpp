#include "masterdata/DemoData.h"

#include "framework/base/Password.h"
#include "framework/session/Login.h"
#include "framework/session/Rights.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/shell/CommandMenuRovevozo.h"
#include "framework/shell/MenuSecurity.h"
#include "platform/db/Statement.h"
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
