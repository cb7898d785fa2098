#include "framework/base/Documents.h"

#include <gtest/gtest.h>

namespace ld {
namespace {

TEST(DocumentsTest, IsValidCPF) {
  for (const char* valid : {"11144477735", "52998224725", "39053344705", "12345678909"})
    EXPECT_TRUE(IsValidCPF(valid)) << valid;
  for (const char* invalid :
       {"11144477734", // second check digit wrong
        "11144477725", // first check digit wrong
        "111.444.777-35", "1114447773", "111444777350", "1114447773a", " 1144477735", ""})
    EXPECT_FALSE(IsValidCPF(invalid)) << invalid;
  // Eleven equal digits pass the check-digit rule but are no CPF.
  for (char d = '0'; d <= '9'; ++d)
    EXPECT_FALSE(IsValidCPF(QString(11, QLatin1Char(d)))) << d;
}

TEST(DocumentsTest, IsValidCNPJ) {
  for (const char* valid : {"11222333000181", "33000167000101", "45997418000153"})
    EXPECT_TRUE(IsValidCNPJ(valid)) << valid;
  for (const char* invalid :
       {"11222333000180", "11222333000191", "11.222.333/0001-81", "1122233300018", "112223330001811", ""})
    EXPECT_FALSE(IsValidCNPJ(invalid)) << invalid;
  for (char d = '0'; d <= '9'; ++d)
    EXPECT_FALSE(IsValidCNPJ(QString(14, QLatin1Char(d)))) << d;
}

// The alphanumeric CNPJ: capital letters in the first twelve places count
// their character code minus 48 ('A' is 17, 'Z' is 42) in the same rule.
TEST(DocumentsTest, IsValidCNPJAlphanumeric) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"12ABC34501DE35", true},  {"AB123456000110", true},
      {"A0000000000032", true},  // a letter in the first place
      {"00000000000A04", true},  // a letter in the last place of the base
      {"ZZZZZZZZZZZZ62", true},  // twelve equal letters: the check digits differ
      {"12ABC34501DE36", false}, // second check digit wrong
      {"12ABC34501DE45", false}, // first check digit wrong
      {"12ABD34501DE35", false}, // a changed letter changes the check digits
      {"12abc34501de35", false}, // small letters are not part of the alphabet
      {"12ABC34501DEA5", false}, // check digits are digits only
      {"12ABC34501DE3A", false}, {"12AB-34501DE35", false},
      {"12ÇBC34501DE35", false}, {"12.ABC.345/01DE-35", false},
      {"12ABC34501DE3", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsValidCNPJ(QString::fromUtf8(c.text)), c.valid) << c.text;
}

} // namespace
} // namespace ld
