// Where a new account may go and the code of the next grade-1 account.

#include "masterdata/ChartStructure.h"

#include <gtest/gtest.h>

namespace ld::test {
namespace {

using masterdata::NewAccountRefusal;
using masterdata::NewAccountType;
using masterdata::NextFirstGradeCode;

TEST(ChartStructureCodes, NextFirstGradeCodeReadsCodesAsNumbers) {
  struct Case {
    QStringList codes;
    const char* expected;
  };
  const std::vector<Case> cases{
      {{}, "1"},
      {{"1", "2", "3", "9"}, "10"},
      {{"1", "2", "3", "9", "10"}, "11"}, // "9" sorts after "10" as text
      {{"2", "X", ""}, "3"},              // a code that is not a number counts as 0
      {{"X"}, "1"},
      {{" 7 "}, "8"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NextFirstGradeCode(c.codes), QString::fromLatin1(c.expected))
        << c.codes.join(',').toStdString();
}

TEST(ChartStructureCodes, NewAccountGoesOnlyUnderASyntheticAccount) {
  struct Case {
    bool selected;
    int grade;
    const char* expected;
  };
  const std::vector<Case> cases{
      {false, 0, "Você precisa selecionar uma conta !!!"},
      {true, 1, ""},
      {true, 4, ""},
      {true, 5, "Você não pode incluir contas abaixo deste grau !!!"}, // analytic
      {true, 7, "Você não pode incluir contas abaixo deste grau !!!"}, // a link node
  };
  for (const Case& c : cases)
    EXPECT_EQ(NewAccountRefusal(c.selected, c.grade, 5), QString::fromUtf8(c.expected)) << c.grade;
}

TEST(ChartStructureCodes, NewAccountTypeFollowsTheGroup) {
  EXPECT_EQ(NewAccountType(QStringLiteral("1.01")), QStringLiteral("3"));
  EXPECT_EQ(NewAccountType(QStringLiteral("2")), QStringLiteral("3"));
  EXPECT_EQ(NewAccountType(QStringLiteral("3.01")), QStringLiteral("1"));
  // A top code that only begins with "1" or "2" is a result account.
  EXPECT_EQ(NewAccountType(QStringLiteral("10")), QStringLiteral("1"));
  EXPECT_EQ(NewAccountType(QStringLiteral("20.01")), QStringLiteral("1"));
}

} // namespace
} // namespace ld::test
