#include "framework/session/Rights.h"
#include "framework/session/Login.h"
#include "tests/framework/db/SessionFixture.h"

using namespace ld;
using namespace ld::fw;

namespace {

class RightsTest : public test::SessionFixture {
protected:
  void SetUp() override {
    SessionFixture::SetUp();
    group = addGroup(QStringLiteral("contabil"));
    user = addUser(QStringLiteral("maria"), QStringLiteral("abc"), group);
  }
  void grant(int id, int accessId, const char* flags) // partial, browse, insert, edit, delete
  {
    auto flag = [&](int i) { return QString(QLatin1Char(flags[i])); };
    callProc(QStringLiteral("SP_USER_ACESSO"), {{QStringLiteral("PID_USUARIO"), id},
                                                {QStringLiteral("PID_ACESSO"), accessId},
                                                {QStringLiteral("PAC_PARTIAL"), flag(0)},
                                                {QStringLiteral("PAC_BROWSE"), flag(1)},
                                                {QStringLiteral("PAC_INSERT"), flag(2)},
                                                {QStringLiteral("PAC_EDIT"), flag(3)},
                                                {QStringLiteral("PAC_DELETE"), flag(4)}});
  }
  int group = 0;
  int user = 0;
};

TEST_F(RightsTest, UserRowsWinOverTheGroupsAndMissingRowsGrantNothing) {
  grant(group, 10, "NSSNN");
  grant(group, 20, "SNNNN");
  grant(user, 20, "NSNSS");
  grant(user, 40, "NNNNN");
  grant(user, 50, "NSNNN");
  grant(user, 50, "NNNSN"); // stored again: replaces the row

  const RightsMap expected{
      {10, {taBrowse, taInsert}}, {20, {taBrowse, taEdit, taDelete}}, {30, {}}, {40, {}}, {50, {taEdit}},
  };
  EXPECT_EQ(BuildAcess(modules, user, {10, 20, 30, 40, 50, 10}), expected);
  for (const auto& [id, options] : expected)
    EXPECT_EQ(GetUserAccess(modules, user, id), options) << id;
  EXPECT_EQ(GetUserAccess(modules, group, 20), TSecurityOptions{taPartial});

  EXPECT_TRUE(AnyAccess(modules, user, 50));
  EXPECT_FALSE(AnyAccess(modules, user, 40));
  EXPECT_EQ(BuildAcessValidated(modules, user, {10, 30, 40}),
            (VisibilityMap{{10, true}, {30, false}, {40, false}}));
  EXPECT_FALSE(modules.inTransaction());
}

TEST_F(RightsTest, TheMasterAccountDecidesVisibilityOnlyWhenItExists) {
  EXPECT_FALSE(ApplyMasterRights(modules, {10, 20}).has_value());
  const int master = addUser(QString::fromLatin1(kMasterLogin), QStringLiteral("x"), 0);
  grant(master, 10, "NSNNN");
  EXPECT_EQ(ApplyMasterRights(modules, {10, 20}), (VisibilityMap{{10, true}, {20, false}}));
}

TEST_F(RightsTest, CompanyAccessComesFromTheUserElseItsGroup) {
  auto company = [&](int id, const QList<int>& branches) {
    callProc(QStringLiteral("SP_INSERT_EMPRESA"),
             {{QStringLiteral("PID_EMPRESA"), id},
              {QStringLiteral("PEM_NOMERAZAO"), QStringLiteral("EMPRESA %1").arg(id)}});
    for (int b : branches)
      callProc(QStringLiteral("SP_INSERT_FILIAL"),
               {{QStringLiteral("PID_EMPRESA"), id},
                {QStringLiteral("PID_FILIAL"), b},
                {QStringLiteral("PFL_NOME"), QStringLiteral("FILIAL %1").arg(b)}});
  };
  auto allow = [&](int id, int comp, int branch, const char* browse) {
    callProc(QStringLiteral("SP_EMP_ACESSO"), {{QStringLiteral("PID_EMPRESA"), comp},
                                               {QStringLiteral("PID_FILIAL"), branch},
                                               {QStringLiteral("PID_USUARIO"), id},
                                               {QStringLiteral("PAC_BROWSE"), QString::fromLatin1(browse)}});
  };
  company(1, {1, 2});
  company(2, {1});
  company(3, {1});
  company(4, {1, 2});
  allow(group, 1, 2, "S"); // the group sees branch 2 of company 1
  allow(group, 2, 1, "S");
  allow(user, 2, 1, "N"); // the user's own "N" wins over the group's "S"
  allow(user, 4, 1, "N");
  allow(user, 4, 1, "S");  // stored again: replaces the row
  allow(group, 9, 1, "S"); // a company that does not exist

  const TSecurityOptions yes{taBrowse}, no{};
  struct Case {
    int company;
    int branch;
    TSecurityOptions expected;
  };
  const Case cases[] = {
      {1, 1, no},  {1, 2, yes}, {1, -1, yes},              // a company with one visible branch
      {2, 1, no},  {2, -1, no}, {3, 1, no},   {3, -1, no}, // nothing said: nothing seen
      {4, 1, yes}, {4, 2, no},  {4, -1, yes}, {9, -1, no}, // no branches at all
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetCompanyAccess(modules, user, c.company, c.branch), c.expected)
        << c.company << "/" << c.branch;

  // The companies the user may open: those with a branch it may browse.
  QList<int> visible;
  for (int id : {1, 2, 3, 4, 9})
    if (!GetCompanyAccess(modules, user, id, -1).isEmpty()) visible << id;
  EXPECT_EQ(visible, (QList<int>{1, 4}));
  EXPECT_EQ(GetNoAccessText(), QStringLiteral("Sem Acesso"));
}

} // namespace
