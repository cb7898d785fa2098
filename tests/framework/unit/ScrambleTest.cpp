#include "framework/base/Scramble.h"

#include <gtest/gtest.h>

namespace ld {
namespace {

TEST(ScrambleTest, OddCodesLoseAndEvenCodesGainTheTableValue) {
  // 'A' (65, odd) - 127 and 'B' (66, even) + 127, modulo 256.
  EXPECT_EQ(ScrambleString(QByteArray("AB")), QByteArray("\xC2\xC1"));
  EXPECT_EQ(ScrambleString(QByteArray()), QByteArray());
}

TEST(ScrambleTest, ScramblingTwiceGivesTheTextBack) {
  QByteArray everyByte;
  for (int c = 0; c < 256; ++c)
    everyByte.append(char(c));
  EXPECT_EQ(ScrambleString(ScrambleString(everyByte)), everyByte);

  for (const QString& text :
       {QString("masterkey"), QString("Senha!123 ~"), QString("ção€Ÿ"), QString(300, QLatin1Char('x'))}) {
    const QString scrambled = ScrambleString(text);
    EXPECT_NE(scrambled, text);
    EXPECT_EQ(scrambled.size(), text.size());
    EXPECT_EQ(ScrambleString(scrambled), text);
  }
}

TEST(ScrambleTest, PrintableTextScramblesToTextThatSurvivesTrimming) {
  // Every printable ASCII character and every accented letter becomes a
  // character that is neither a control character nor a blank.
  QString text;
  for (int c = 32; c < 127; ++c)
    text += QChar(c);
  text += QString::fromUtf8("ÀÁÂÃÇÉÊÍÓÔÕÚàáâãçéêíóôõú");
  const QString scrambled = ScrambleString(text);
  for (QChar c : scrambled) {
    EXPECT_GT(c.unicode(), 32) << "from " << text.toStdString();
    EXPECT_FALSE(c.isSpace());
    EXPECT_NE(c.category(), QChar::Other_Control);
  }
  EXPECT_EQ(scrambled.trimmed(), scrambled);
}

} // namespace
} // namespace ld
