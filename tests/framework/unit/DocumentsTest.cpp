#include "framework/Documents.h"

#include <gtest/gtest.h>

namespace ld {
namespace {

TEST(DocumentsTest, IsValidCPF)
{
    for (const char *valid : {"11144477735", "52998224725", "39053344705", "12345678909"})
        EXPECT_TRUE(IsValidCPF(valid)) << valid;
    for (const char *invalid : {
             "11144477734", // second check digit wrong
             "11144477725", // first check digit wrong
             "111.444.777-35", "1114447773", "111444777350", "1114447773a", " 1144477735", ""})
        EXPECT_FALSE(IsValidCPF(invalid)) << invalid;
    // Eleven equal digits pass the check-digit rule but are no CPF.
    for (char d = '0'; d <= '9'; ++d)
        EXPECT_FALSE(IsValidCPF(QString(11, QLatin1Char(d)))) << d;
}

TEST(DocumentsTest, IsValidCNPJ)
{
    for (const char *valid : {"11222333000181", "33000167000101", "45997418000153"})
        EXPECT_TRUE(IsValidCNPJ(valid)) << valid;
    for (const char *invalid : {"11222333000180", "11222333000191", "11.222.333/0001-81",
                                "1122233300018", "112223330001811", ""})
        EXPECT_FALSE(IsValidCNPJ(invalid)) << invalid;
    for (char d = '0'; d <= '9'; ++d)
        EXPECT_FALSE(IsValidCNPJ(QString(14, QLatin1Char(d)))) << d;
}

} // namespace
} // namespace ld
