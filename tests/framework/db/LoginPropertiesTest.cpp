/*
 * Checks which rows LoadSessionProperties picks for the session's user and company lists, and how
 * single properties are looked up afterwards. The one test stores a row for a group, a row for one
 * of its two members and a row for company 12, then loads several times into the same control
 * object. Each load starts from the lists the previous one left, so the order of the steps
 * matters.
 */
#include "framework/session/LoginProperties.h"
#include "tests/framework/db/SessionFixture.h"

using namespace ld;
using namespace ld::fw;

namespace {

class LoginPropertiesTest : public test::SessionFixture {};

TEST_F(LoginPropertiesTest, TheSessionGetsTheUsersRowElseItsGroupsAndTheCompanysRow) {
  const int group = addGroup(QStringLiteral("contabil"));
  const int own = addUser(QStringLiteral("maria"), QStringLiteral("x"), group);
  const int member = addUser(QStringLiteral("joao"), QStringLiteral("x"), group);
  const QDateTime groupStamp(QDate(2024, 1, 2), QTime(3, 4, 5));
  const QDateTime ownStamp(QDate(2024, 6, 7), QTime(8, 9, 10));
  const QString insert =
      QStringLiteral("insert into PROPRIEDADE_USUARIO (ID_USUARIO, DT_UPDATE) values (:ID, :DT)");
  exec(insert, {{QStringLiteral("ID"), group}, {QStringLiteral("DT"), groupStamp}});
  exec(insert, {{QStringLiteral("ID"), own}, {QStringLiteral("DT"), ownStamp}});
  callProc(QStringLiteral("SP_INSERT_EMPRESA"),
           {{QStringLiteral("PID_EMPRESA"), 12}, {QStringLiteral("PEM_NOMERAZAO"), QStringLiteral("DOZE")}});
  // PR_MOEDA is not passed here, so the REAL expected below has to come from the database side.
  callProc(QStringLiteral("SP_INSERT_PROPRIEDADES_EMPRESA"),
           {{QStringLiteral("PID_EMPRESA"), 12},
            {QStringLiteral("PPR_USAR_LOTE"), QStringLiteral("S")},
            {QStringLiteral("PPR_GRAU"), QStringLiteral("6")}});

  control.UserId = static_cast<uint16_t>(own);
  control.Empresa = 12;
  LoadSessionProperties(modules);
  // ID_USUARIO tells which row was taken, the user's own or the group's. The lower-case name shows
  // that the lookup ignores case.
  EXPECT_EQ(control.UserProperties.value(QStringLiteral("id_usuario")), QString::number(own));
  EXPECT_EQ(control.CompanyProperties.value(QStringLiteral("PR_USAR_LOTE")), QStringLiteral("S"));
  EXPECT_EQ(control.CompanyProperties.value(QStringLiteral("PR_GRAU")), QStringLiteral("6"));
  EXPECT_EQ(control.CompanyProperties.value(QStringLiteral("PR_MOEDA")), QStringLiteral("REAL"));
  EXPECT_EQ(control.CompanyProperties.names().value(0), QStringLiteral("ID_EMPRESA"));

  control.UserId = static_cast<uint16_t>(member); // no row of its own: the group's
  control.Empresa = 99;                           // no row: the list empties
  LoadSessionProperties(modules);
  EXPECT_EQ(control.UserProperties.value(QStringLiteral("ID_USUARIO")), QString::number(group));
  EXPECT_TRUE(control.CompanyProperties.isEmpty());

  // Company 12 has a row, so a load with the usual table would fill the list again.
  control.Empresa = 12;
  LoadSessionProperties(modules, QString()); // no table: the company list stays as it is
  EXPECT_TRUE(control.CompanyProperties.isEmpty());
  EXPECT_THROW(LoadSessionProperties(modules, QStringLiteral("USUARIO")), std::invalid_argument);

  EXPECT_EQ(GetUserProperty(modules, member, QStringLiteral("ID_USUARIO")), QString::number(group));
  // The default answers both for a user that does not exist (555) and for a field the row lacks.
  EXPECT_EQ(GetUserProperty(modules, 555, QStringLiteral("ID_USUARIO"), QStringLiteral("d")),
            QStringLiteral("d"));
  EXPECT_EQ(GetUserProperty(modules, own, QStringLiteral("NADA"), QStringLiteral("d")), QStringLiteral("d"));
  // The session's company list was left empty above, yet the value is found: it is looked up for
  // control.Empresa, still 12.
  EXPECT_EQ(GetCompanyProperty(modules, QStringLiteral("pr_grau")), QStringLiteral("6"));
  EXPECT_TRUE(GetCompanyProperty(modules, QStringLiteral("NADA")).isEmpty());
  EXPECT_FALSE(modules.inTransaction());
}

} // namespace
