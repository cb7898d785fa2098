// The MANAD file, byte for byte, against the expected files kept in
// tests/exchange/golden/manad/ (the company of tests/exchange/ManadFixture.h).
// Run with LD_UPDATE_GOLDEN=1 to rewrite an expected file after a
// deliberate change.

#include "tests/exchange/ManadFixture.h"

#include "tests/support/Golden.h"

namespace {

using ld::test::exchange::ManadDb;

class ManadGolden : public ManadDb {
protected:
  void compare(const QByteArray& bytes, const QString& name) {
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')) << "every line ends in CR LF";
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\r'));
    QString text = ld::win1252::decode(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QString diff =
        ld::test::compareWithGolden(QStringLiteral("tests/exchange/golden/manad/") + name, text);
    EXPECT_TRUE(diff.isEmpty()) << diff.toStdString();
  }
};

TEST_F(ManadGolden, WholeYear) {
  compare(manad(QDate(2024, 1, 1), QDate(2024, 12, 31)), QStringLiteral("ano-2024.txt"));
}

TEST_F(ManadGolden, NovemberToFebruary) {
  compare(manad(QDate(2024, 11, 1), QDate(2025, 2, 28)), QStringLiteral("novembro-fevereiro.txt"));
}

} // namespace
