/*
 * Checks the conversion between QString and Windows-1252 bytes, first in memory and then through
 * files. Expected bytes are written out as hex escapes, so encoding and decoding are not merely
 * checked against each other. Encoding replaces what the code page lacks and reports it through a
 * flag, while writing a file refuses such text with an exception.
 */
#include "platform/Win1252.h"
#include "tests/support/QStringPrinter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace win1252 = ld::win1252;

namespace {

// Reads the raw bytes, bypassing win1252::readFile, so that writeFile is judged on its own. An
// unreadable file gives the same empty result as an empty one.
QByteArray fileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

} // namespace

TEST(Win1252, PortugueseTextRoundTrips) {
  const QString text = QString::fromUtf8("ÇÃÕÉ ação");
  bool ok = false;
  const QByteArray bytes = win1252::encode(text, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(bytes, QByteArray("\xC7\xC3\xD5\xC9 a\xE7\xE3o"));
  EXPECT_EQ(win1252::decode(bytes), text);
}

TEST(Win1252, HighControlRangeFollowsTheWindowsTable) {
  // Bytes 81, 8D, 8F, 90 and 9D have no printable character; they decode to the control character
  // of the same number, which keeps decoding reversible.
  const QString expected = QString::fromUtf8("€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F"
                                             "\u0090‘’“”•–—˜™š›œ\u009DžŸ");
  QByteArray bytes;
  for (int b = 0x80; b < 0xA0; ++b)
    bytes.append(static_cast<char>(b));
  EXPECT_EQ(win1252::decode(bytes), expected);
  EXPECT_EQ(win1252::encode(QString::fromUtf8("€")), QByteArray("\x80"));
  EXPECT_EQ(win1252::decode(QByteArray("\x80")), QString::fromUtf8("€"));
}

TEST(Win1252, EveryByteRoundTrips) {
  QByteArray all;
  for (int b = 0; b < 256; ++b)
    all.append(static_cast<char>(b));
  bool ok = false;
  // Holds only if decoding gives 256 different characters, each with its own way back.
  EXPECT_EQ(win1252::encode(win1252::decode(all), &ok), all);
  EXPECT_TRUE(ok);
}

TEST(Win1252, UnmappableCharactersBecomeQuestionMarks) {
  // U+0080 is a C1 control that the table replaces by the euro sign; the
  // emoji is a surrogate pair and gives a single '?'.
  const QString text = QString::fromUtf8("a\u0080b😀cřd€");
  // Starts as true so that the false below must come from encode.
  bool ok = true;
  EXPECT_EQ(win1252::encode(text, &ok), QByteArray("a?b?c?d\x80"));
  EXPECT_FALSE(ok);
  EXPECT_EQ(win1252::encode(QStringLiteral("plain")), QByteArray("plain"));
}

TEST(Win1252, FilesRoundTrip) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("texto.txt"));
  const QString text = QString::fromUtf8("ÇÃÕÉ ação\r\n€ 1,00\n");
  // Mixed line ends are deliberate: neither "\r\n" nor "\n" may be translated on the way.
  win1252::writeFile(path, text);
  EXPECT_EQ(fileBytes(path), QByteArray("\xC7\xC3\xD5\xC9 a\xE7\xE3o\r\n\x80 1,00\n"));
  EXPECT_EQ(win1252::readFile(path), text);
}

TEST(Win1252, FileErrorsNameThePath) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString missing = dir.filePath(QStringLiteral("nada/arquivo.txt"));
  try {
    win1252::readFile(missing);
    FAIL() << "reading a missing file did not throw";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(missing.toStdString()), std::string::npos) << e.what();
  }
  try {
    win1252::writeFile(missing, QStringLiteral("x"));
    FAIL() << "writing into a missing folder did not throw";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(missing.toStdString()), std::string::npos) << e.what();
  }
}

TEST(Win1252, UnrepresentableTextLeavesTheFileAlone) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("texto.txt"));
  win1252::writeFile(path, QStringLiteral("antes"));
  // The text must be checked before the file is truncated, or "antes" would be lost.
  EXPECT_THROW(win1252::writeFile(path, QString::fromUtf8("depois 😀")), std::runtime_error);
  EXPECT_EQ(win1252::readFile(path), QStringLiteral("antes"));
}
