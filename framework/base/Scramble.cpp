#include "framework/base/Scramble.h"

#include "platform/Win1252.h"

#include <array>

namespace ld {

namespace {

// Odd values, so that an odd byte becomes even and back again. 127 is the
// one value that moves every printable ASCII character (32..126) into
// 159..255 and the accented letters (192..255, "þ" aside) into 63..128: a
// scrambled password holds no control character, no NUL and no blank, so it
// survives configuration files (which trim their values) and VARCHAR columns
// unchanged.
constexpr std::array<int, 4> kTable = {127, 127, 127, 127};

} // namespace

QByteArray ScrambleString(const QByteArray& bytes) {
  QByteArray result(bytes.size(), Qt::Uninitialized);
  size_t cursor = 0;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const int code = static_cast<unsigned char>(bytes.at(i));
    const int value = kTable[cursor];
    const int scrambled = (code % 2 != 0) ? code - value : code + value;
    result[i] = static_cast<char>(static_cast<unsigned char>((scrambled + 256) % 256));
    cursor = (cursor + 1) % kTable.size();
  }
  return result;
}

QString ScrambleString(const QString& text) {
  return win1252::decode(ScrambleString(win1252::encode(text)));
}

} // namespace ld
