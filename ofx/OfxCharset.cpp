#include "ofx/OfxCharset.h"

#include "ofx/OfxError.h"
#include "platform/Win1252.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace ld::ofx {

namespace {

Declared classify(QString name) {
  name = name.trimmed().toUpper();
  if (name == QLatin1String("UTF-8") || name == QLatin1String("UTF8")) return Declared::Utf8;
  // USASCII, 1252, WINDOWS-1252, ISO-8859-1, NONE and the rest: every other
  // name a bank writes is a single-byte code page, read as Windows-1252.
  return Declared::SingleByte;
}

constexpr qsizetype kHeadSize = 8192;

QString corruptUtf16() {
  return QStringLiteral("o texto em UTF-16 está corrompido");
}

// Where a piece of UTF-8 may be cut so that no character is split: before a
// lead byte whose continuation bytes have not all come.
qsizetype utf8Cut(QByteArrayView bytes) {
  const qsizetype size = bytes.size();
  for (qsizetype back = 1; back <= 3 && back <= size; ++back) {
    const auto b = static_cast<unsigned char>(bytes[size - back]);
    if ((b & 0xC0) == 0x80) continue; // a continuation byte: look further back
    if (b < 0xC0) break;              // ASCII: nothing is cut
    const qsizetype length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    return back < length ? size - back : size;
  }
  return size;
}

// The same for UTF-16: an even number of bytes, not ending in the first half
// of a surrogate pair.
qsizetype utf16Cut(QByteArrayView bytes, bool littleEndian) {
  qsizetype cut = bytes.size() & ~qsizetype(1);
  if (cut >= 2) {
    const auto first = static_cast<unsigned>(static_cast<unsigned char>(bytes[cut - 2]));
    const auto second = static_cast<unsigned>(static_cast<unsigned char>(bytes[cut - 1]));
    const unsigned unit = littleEndian ? first | (second << 8U) : (first << 8U) | second;
    if (unit >= 0xD800 && unit <= 0xDBFF) cut -= 2;
  }
  return cut;
}

} // namespace

Declared declaredCharset(const QByteArray& bytes) {
  // The declarations sit in the first lines; the rest of the file does not
  // matter here.
  const QString head = QString::fromLatin1(bytes.left(8192));
  const auto options = QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption;

  static const QRegularExpression xmlEncoding(
      QStringLiteral(R"(<\?xml[^>]*\bencoding\s*=\s*["']([^"']*)["'])"), options);
  if (const auto m = xmlEncoding.match(head); m.hasMatch()) return classify(m.captured(1));

  static const QRegularExpression cpage(QStringLiteral(R"(<CPAGE>\s*([^<\s]+))"), options);
  if (const auto m = cpage.match(head); m.hasMatch()) return classify(m.captured(1));

  // OFX 1: ENCODING:UTF-8 says it all; otherwise CHARSET names the page.
  static const QRegularExpression encoding(QStringLiteral(R"(^\s*ENCODING\s*:\s*(\S+))"), options);
  static const QRegularExpression charset(QStringLiteral(R"(^\s*CHARSET\s*:\s*(\S+))"), options);
  const auto enc = encoding.match(head);
  if (enc.hasMatch() && classify(enc.captured(1)) == Declared::Utf8) return Declared::Utf8;
  if (const auto m = charset.match(head); m.hasMatch()) return classify(m.captured(1));
  if (enc.hasMatch()) return Declared::SingleByte;
  return Declared::Nothing;
}

void CharsetDetector::add(QByteArrayView bytes) {
  if (m_head.size() < kHeadSize)
    m_head.append(bytes.first(std::min(bytes.size(), kHeadSize - m_head.size())));
  // Well-formed UTF-8 by the table of the Unicode standard: no overlong
  // forms, no surrogates, nothing above U+10FFFF.
  // Once the bytes are not UTF-8 nothing else counts.
  if (!m_validUtf8) return;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80) m_nonAscii = true;
    if (m_pending > 0) {
      if (b < m_low || b > m_high) {
        m_validUtf8 = false;
        return;
      }
      --m_pending;
      m_low = 0x80;
      m_high = 0xBF;
      continue;
    }
    if (b < 0x80) continue;
    m_low = 0x80;
    m_high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      m_pending = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      m_pending = 2;
      if (b == 0xE0) m_low = 0xA0;
      if (b == 0xED) m_high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      m_pending = 3;
      if (b == 0xF0) m_low = 0x90;
      if (b == 0xF4) m_high = 0x8F;
    } else {
      m_validUtf8 = false;
      return;
    }
  }
}

StatementEncoding CharsetDetector::encoding() const {
  const bool validUtf8 = m_validUtf8 && m_pending == 0;
  if (m_head.startsWith("\xEF\xBB\xBF")) {
    // A mark followed by bytes that are not UTF-8 is mislabelled like any
    // declaration: reading it as UTF-8 would turn every accent into U+FFFD.
    return {validUtf8 ? Charset::Utf8 : Charset::Windows1252, 3};
  }
  if (m_head.startsWith("\xFF\xFE")) return {Charset::Utf16LE, 2};
  if (m_head.startsWith("\xFE\xFF")) return {Charset::Utf16BE, 2};
  const bool utf8 = validUtf8 && (m_nonAscii || declaredCharset(m_head) == Declared::Utf8);
  return {utf8 ? Charset::Utf8 : Charset::Windows1252, 0};
}

QString StatementDecoder::decode(QByteArrayView bytes) {
  if (m_charset == Charset::Windows1252) return win1252::decode(bytes);
  QByteArray joined;
  if (!m_carry.isEmpty()) {
    joined = m_carry;
    joined.append(bytes);
    bytes = joined;
  }
  QString text;
  qsizetype cut = 0;
  if (m_charset == Charset::Utf8) {
    cut = utf8Cut(bytes);
    text = QString::fromUtf8(bytes.first(cut));
  } else {
    const bool littleEndian = m_charset == Charset::Utf16LE;
    cut = utf16Cut(bytes, littleEndian);
    QStringDecoder decoder(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                           QStringDecoder::Flag::Stateless);
    text = decoder(bytes.first(cut));
    if (decoder.hasError()) throw OfxError(0, corruptUtf16());
  }
  m_carry = bytes.sliced(cut).toByteArray();
  return text;
}

QString StatementDecoder::finish() const {
  if (m_carry.isEmpty()) return {};
  if (m_charset != Charset::Utf8) throw OfxError(0, corruptUtf16());
  return QString::fromUtf8(m_carry);
}

DecodedText decodeStatement(const QByteArray& bytes) {
  CharsetDetector detector;
  detector.add(bytes);
  const StatementEncoding encoding = detector.encoding();
  StatementDecoder decoder(encoding.charset);
  DecodedText out;
  out.charset = encoding.charset;
  out.text = decoder.decode(QByteArrayView(bytes).sliced(encoding.mark));
  out.text += decoder.finish();
  return out;
}

} // namespace ld::ofx
