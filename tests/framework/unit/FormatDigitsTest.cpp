// Documents under their masks: the letters and digits of the stored value
// fill the '9' positions in order, whatever punctuation it was typed with.

#include "framework/session/CompanyHeader.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatDigits, FillsTheMasksNinesWithTheValuesLettersAndDigits) {
  const struct {
    const char* value;
    const char* mask;
    const char* expected;
  } cases[] = {
      {"12345678901", "999.999.999-99", "123.456.789-01"},
      {"123.456.789-01", "999.999.999-99", "123.456.789-01"}, // stored with the mask
      {"12 345 678 0001 95", "99.999.999/9999-99", "12.345.678/0001-95"},
      {"1234", "999.999.999-99", "123.4**.***-**"}, // missing positions
      {"", "999-9", "***-*"},
      {"123456789012", "999.999.999-99", "123.456.789-01"}, // extra characters dropped
      {"AB1", "99-9", "AB-1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ld::fw::formatDigits(QString::fromLatin1(c.value), QString::fromLatin1(c.mask)),
              QString::fromLatin1(c.expected))
        << c.value << " " << c.mask;
  EXPECT_EQ(ld::fw::formatCnpj(QStringLiteral("12345678000195")), QStringLiteral("12.345.678/0001-95"));
}

} // namespace
