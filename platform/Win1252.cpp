/*
 * Converts between QString and Windows-1252 bytes, in memory and for whole files. Both directions
 * share kHighControls: decode indexes it by byte, and byteFor searches it for the way back.
 * Decoding accepts any byte, while encoding can fail, which encode reports through ok and
 * writeFile turns into an exception.
 */
#include "platform/Win1252.h"

#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace ld::win1252 {

namespace {

// Unicode of the bytes 0x80..0x9F; the rest of the table is Latin-1.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98..9F
};

// The byte for one UTF-16 unit, or -1 when Windows-1252 has none.
int byteFor(char16_t unit) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return unit;
  // U+20AC is entry 0 and gives 0x80; U+201C is entry 19 and gives 0x93. U+0080 is not in the
  // table and gives -1.
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == unit) return 0x80 + i;
  }
  return -1;
}

[[noreturn]] void fail(const char* what, const QString& path, const QString& reason) {
  throw std::runtime_error(
      QStringLiteral("%1 \"%2\": %3").arg(QLatin1String(what), path, reason).toStdString());
}

} // namespace

QByteArray encode(const QString& text, bool* ok) {
  // At most one byte per unit: written in place, then cut to the length used.
  QByteArray out(text.size(), Qt::Uninitialized);
  char* dest = out.data();
  bool allMapped = true;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text.at(i).unicode();
    const int byte = byteFor(unit);
    if (byte >= 0) {
      *dest++ = static_cast<char>(byte);
      continue;
    }
    allMapped = false;
    *dest++ = '?';
    // A surrogate pair is one character, so its second half is skipped and the pair yields one
    // '?', not two.
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
  }
  out.truncate(dest - out.constData());
  if (ok) *ok = allMapped;
  return out;
}

QString decode(QByteArrayView bytes) {
  QString out(bytes.size(), Qt::Uninitialized);
  QChar* dest = out.data();
  for (const char c : bytes) {
    // char may be signed; without the cast, bytes from 0x80 up would be negative and miss the
    // table.
    const auto byte = static_cast<unsigned char>(c);
    *dest++ = QChar(byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char16_t(byte));
  }
  return out;
}

QString readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) fail("cannot read", path, file.errorString());
  const QByteArray bytes = file.readAll();
  // readAll returns what it got even when reading fails midway, so the error has to be checked
  // separately.
  if (file.error() != QFileDevice::NoError) fail("cannot read", path, file.errorString());
  return decode(bytes);
}

void writeFile(const QString& path, const QString& text) {
  bool ok = true;
  // Encoding comes before the file is opened, so text that does not fit leaves an existing file as
  // it was.
  const QByteArray bytes = encode(text, &ok);
  if (!ok)
    fail("cannot write", path, QStringLiteral("the text has characters that Windows-1252 cannot represent"));
  // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed step
  // keeps the old contents.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
      !file.commit())
    fail("cannot write", path, file.errorString());
}

} // namespace ld::win1252
