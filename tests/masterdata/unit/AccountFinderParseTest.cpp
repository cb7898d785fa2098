// What Enter in the chart editor's "Código" edit names: only the digits
// count; in check-digit mode the last one must be the digit sum of the
// others.

#include "masterdata/AccountFinder.h"

#include <gtest/gtest.h>

using namespace ld::masterdata;

namespace {

TEST(AccountFinderParse, TypedCodesWithAndWithoutCheckDigit) {
  using Kind = TypedAccountCode::Kind;
  const struct {
    const char* typed;
    bool checkDigitMode;
    TypedAccountCode expected;
  } cases[] = {
      {"382", true, {Kind::Account, 38}}, // 3 + 8 = 11 -> 2
      {"38-2", true, {Kind::Account, 38}},
      {"381", true, {Kind::WrongCheckDigit, 0}},
      {"99999999999", true, {}}, // 9999999999 fits no account
      {"21474836471", true, {Kind::Account, 2147483647}},
      {"21474836472", true, {Kind::WrongCheckDigit, 0}},
      {"2147483648", false, {}}, // beyond any account number
      {"2147483647", false, {Kind::Account, 2147483647}},
      {"  ", false, {}},
      {"000", true, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AccountFinder::parse(QString::fromLatin1(c.typed), c.checkDigitMode), c.expected) << c.typed;
}

} // namespace
