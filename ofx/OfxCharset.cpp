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

bool validUtf8(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder(bytes); // the decoding runs on this conversion
  Q_UNUSED(text);
  return !decoder.hasError();
}

bool hasNonAscii(const QByteArray& bytes) {
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// Well-formed UTF-8 holding at least one character outside ASCII.
bool isMultiByteUtf8(const QByteArray& bytes) {
  return hasNonAscii(bytes) && validUtf8(bytes);
}

QString decodeUtf16(const QByteArray& bytes, QStringDecoder::Encoding encoding) {
  QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
  QString text = decoder(bytes);
  if (decoder.hasError() || bytes.size() % 2 != 0)
    throw OfxError(0, QStringLiteral("o texto em UTF-16 está corrompido"));
  return text;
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

DecodedText decodeStatement(const QByteArray& bytes) {
  DecodedText out;
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    // A mark followed by bytes that are not UTF-8 is mislabelled like any
    // declaration: reading it as UTF-8 would turn every accent into U+FFFD.
    const QByteArray rest = bytes.mid(3);
    out.charset = validUtf8(rest) ? Charset::Utf8 : Charset::Windows1252;
    out.text = out.charset == Charset::Utf8 ? QString::fromUtf8(rest) : win1252::decode(rest);
    return out;
  }
  if (bytes.startsWith("\xFF\xFE")) {
    out.charset = Charset::Utf16LE;
    out.text = decodeUtf16(bytes.mid(2), QStringDecoder::Utf16LE);
    return out;
  }
  if (bytes.startsWith("\xFE\xFF")) {
    out.charset = Charset::Utf16BE;
    out.text = decodeUtf16(bytes.mid(2), QStringDecoder::Utf16BE);
    return out;
  }

  const Declared declared = declaredCharset(bytes);
  const bool utf8 = isMultiByteUtf8(bytes) || (declared == Declared::Utf8 && validUtf8(bytes));
  if (utf8) {
    out.charset = Charset::Utf8;
    out.text = QString::fromUtf8(bytes);
  } else {
    out.charset = Charset::Windows1252;
    out.text = win1252::decode(bytes);
  }
  return out;
}

} // namespace ld::ofx
