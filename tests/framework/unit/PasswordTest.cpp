/*
 * Checks how passwords are stored and verified: the key derivation, the text that HashPassword
 * writes, and the way VerifyPassword reads it back. The stored text holds scheme, iteration count,
 * salt and derived key, divided by "$", so verifying needs nothing but that text and the typed
 * password. VerifyPassword answers Match for this form, LegacyMatch for a fitting scrambled value
 * and NoMatch otherwise.
 */
#include "framework/base/Password.h"
#include "framework/base/Scramble.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace ld::fw;

namespace {

QByteArray hex(const char* text) {
  return QByteArray::fromHex(QByteArray(text));
}

} // namespace

// Published PBKDF2-HMAC-SHA256 vectors (RFC 7914 section 11 and the
// widely used "password"/"salt" set).
TEST(Pbkdf2, MatchesPublishedVectors) {
  struct Case {
    const char* password;
    const char* salt;
    int iterations;
    int length;
    const char* expected;
  };
  // SHA-256 yields 32 bytes per block, so the 64-byte case needs two blocks and also covers how
  // they are numbered and joined.
  const Case cases[] = {
      {"password", "salt", 1, 32, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
      {"password", "salt", 2, 32, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
      {"password", "salt", 4096, 32, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
      {"passwd", "salt", 1, 64,
       "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
       "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pbkdf2HmacSha256(c.password, c.salt, c.iterations, c.length), hex(c.expected))
        << c.password << " " << c.iterations;
  // Zero iterations is refused with an exception rather than giving a key.
  EXPECT_THROW(pbkdf2HmacSha256("x", "y", 0, 32), std::invalid_argument);
}

TEST(PasswordHash, VerifiesOnlyTheExactPasswordAndNeverStoresIt) {
  const QString stored = HashPassword(QStringLiteral("abc"), 1000);
  EXPECT_TRUE(IsPasswordHash(stored));
  EXPECT_TRUE(stored.startsWith(QStringLiteral("$pbkdf2-sha256$1000$")));
  EXPECT_FALSE(stored.contains(QStringLiteral("abc")));
  EXPECT_LE(stored.size(), 128); // fits USUARIO.US_SENHA
  EXPECT_EQ(VerifyPassword(QStringLiteral("abc"), stored), PasswordMatch::Match);
  // Case and a trailing blank both count: the typed text is neither folded nor trimmed before
  // hashing.
  EXPECT_EQ(VerifyPassword(QStringLiteral("ABC"), stored), PasswordMatch::NoMatch);
  EXPECT_EQ(VerifyPassword(QStringLiteral("abc "), stored), PasswordMatch::NoMatch);
  // A fresh salt every time: the same password never gives the same text.
  EXPECT_NE(HashPassword(QStringLiteral("abc"), 1000), stored);
}

// A value stored before the iteration count was raised (210000) still
// verifies: the count is read from the value, not taken from the default.
TEST(PasswordHash, ValueStoredWithAnOlderCountStillVerifies) {
  const QString stored = QStringLiteral(
      "$pbkdf2-sha256$210000$AQIDBAUGBwgJCgsMDQ4PEA$iequE7R18eUTl8ek0wwV+VgqrsOnvq5Opjt7yo+M6wM");
  // The two passwords differ only in "ç" against "c", so accents must reach the hash intact.
  EXPECT_EQ(VerifyPassword(QStringLiteral("Lançamento#2024"), stored), PasswordMatch::Match);
  EXPECT_EQ(VerifyPassword(QStringLiteral("Lancamento#2024"), stored), PasswordMatch::NoMatch);
}

TEST(PasswordHash, DefaultStrengthIsStatedInTheStoredValue) {
  const QString stored = HashPassword(QStringLiteral("segredo"));
  // The expected prefix is built from the constant, so the test still holds when the default count
  // is raised.
  EXPECT_TRUE(stored.startsWith(QStringLiteral("$pbkdf2-sha256$") + QString::number(kPasswordIterations) +
                                QLatin1Char('$')));
  EXPECT_EQ(VerifyPassword(QStringLiteral("segredo"), stored), PasswordMatch::Match);
}

TEST(PasswordHash, DamagedHashesNeverMatch) {
  const QString good = HashPassword(QStringLiteral("x"), 10);
  // The text starts with "$", so part 0 is empty, 1 is the scheme, 2 the count, 3 the salt and 4
  // the key.
  const QStringList parts = good.split(QLatin1Char('$'));
  // The password tried is the right one each time, so only the damage can cause the refusal:
  // fields missing, salt and key empty, count zero, count not a number, key not Base64, and one
  // field too many. Each must end in NoMatch, not in an exception.
  const QString damaged[] = {
      QStringLiteral("$pbkdf2-sha256$"),
      QStringLiteral("$pbkdf2-sha256$10$$"),
      QStringLiteral("$pbkdf2-sha256$0$") + parts[3] + QLatin1Char('$') + parts[4],
      QStringLiteral("$pbkdf2-sha256$abc$") + parts[3] + QLatin1Char('$') + parts[4],
      QStringLiteral("$pbkdf2-sha256$10$") + parts[3] + QStringLiteral("$!!"),
      good + QStringLiteral("$extra"),
  };
  for (const QString& d : damaged)
    EXPECT_EQ(VerifyPassword(QStringLiteral("x"), d), PasswordMatch::NoMatch) << qPrintable(d);
}

TEST(PasswordHash, LegacyScrambledValueIsRecognised) {
  const QString legacy = ld::ScrambleString(QStringLiteral("abc"));
  EXPECT_FALSE(IsPasswordHash(legacy));
  // A separate result from Match, so a caller can tell that the stored value is still in the
  // scrambled form.
  EXPECT_EQ(VerifyPassword(QStringLiteral("abc"), legacy), PasswordMatch::LegacyMatch);
  EXPECT_EQ(VerifyPassword(QStringLiteral("ABC"), legacy), PasswordMatch::NoMatch);
  // No stored password stands for an empty one.
  EXPECT_EQ(VerifyPassword(QString(), QString()), PasswordMatch::LegacyMatch);
  EXPECT_EQ(VerifyPassword(QStringLiteral("x"), QString()), PasswordMatch::NoMatch);
}

TEST(PasswordHash, ConstantTimeEqualsComparesWholeStrings) {
  EXPECT_TRUE(constantTimeEquals("abc", "abc"));
  EXPECT_FALSE(constantTimeEquals("abc", "abd"));
  // A matching beginning is not enough: the lengths must agree as well.
  EXPECT_FALSE(constantTimeEquals("abc", "ab"));
  EXPECT_TRUE(constantTimeEquals(QByteArray(), QByteArray()));
}
