/*
 * Turns values into the fixed-width texts of transfer-file lines and reads such texts back. For
 * writing, TransferLine appends field texts in call order, so a field's position depends on the
 * fields before it; numeric texts pass through a width check that throws instead of cutting.
 * writeTransferLine then encodes the finished line and hands it to the device in one call. Reading
 * runs the other way: decodeTransferLine checks and decodes the bytes, fieldAt cuts out a field by
 * position, and the read functions parse that text. Both directions share zeroDate as the mark of
 * an absent date.
 */
#include "exchange/TransferFields.h"

#include "framework/base/StrUtils.h"
#include "platform/Win1252.h"

#include <QIODevice>

#include <limits>

namespace ld::exchange {

namespace {

QString describe(Money amount) {
  return amount.toString(2, QLatin1Char(','), QLatin1Char('.'));
}

// Tests the finished text, padding and sign included, while `shown` is the plain value that goes
// into the error message.
QString checked(const QString& recordType, const QString& field, const QString& shown, const QString& text,
                int width) {
  if (text.size() > width) throw TransferFieldError(recordType, field, shown, width);
  return text;
}

// A character outside the Basic Multilingual Plane is two QChars but one
// character of the file: it becomes one "?" before the width is counted.
QString singleUnits(const QString& text) {
  bool hasSurrogate = false;
  for (QChar c : text) {
    if (c.isSurrogate()) {
      hasSurrogate = true;
      break;
    }
  }
  if (!hasSurrogate) return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // Skips the second half of a pair, so "A", a pair and "B" (four QChars) become "A?B". A lone
    // surrogate also becomes one "?"; the bound keeps a high surrogate at the very end from
    // reading past the text.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
    out.append(c.isSurrogate() ? QLatin1Char('?') : c);
  }
  return out;
}

// The digits after an optional run of zeros and one "-" (after the zeros or
// in front of them); nullopt when anything else is there, blanks included.
std::optional<std::pair<bool, QString>> signedDigits(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  qsizetype i = 0;
  bool negative = false;
  if (text.at(0) == QLatin1Char('-')) {
    negative = true;
    ++i;
  }
  while (i < text.size() && text.at(i) == QLatin1Char('0'))
    ++i;
  // A second "-" is not consumed when one already stood in front; it stays in `digits` for the
  // numeric test.
  if (!negative && i < text.size() && text.at(i) == QLatin1Char('-')) {
    negative = true;
    ++i;
  }
  const QString digits = text.mid(i);
  if (!IsNumeric(digits)) return std::nullopt;
  if (negative && text.endsWith(QLatin1Char('-'))) return std::nullopt; // a sign without digits
  // Eighteen digits always fit a signed 64-bit integer, whose maximum has nineteen, so neither the
  // callers' conversion nor their later negation can overflow.
  if (digits.size() > 18) return std::nullopt;
  return std::make_pair(negative, digits.isEmpty() ? QStringLiteral("0") : digits);
}

// The length of the UTF-8 sequence of two to four bytes that starts at `at`
// (well-formed by the Unicode table: no overlong forms, no surrogates,
// nothing above U+10FFFF); 0 when there is none.
qsizetype utf8SequenceAt(QByteArrayView bytes, qsizetype at) {
  const auto b = static_cast<unsigned char>(bytes[at]);
  qsizetype length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > bytes.size()) return 0;
  // The narrowed bounds set for E0, ED, F0 and F4 apply to the second byte only; after it they
  // return to 80..BF. E0 9F 80 is thus rejected at 9F, because E0 needs at least A0 next.
  for (qsizetype k = 1; k < length; ++k) {
    const auto c = static_cast<unsigned char>(bytes[at + k]);
    if (c < low || c > high) return 0;
    low = 0x80;
    high = 0xBF;
  }
  return length;
}

// The zero date is a valid QDate, so it needs its own test; with it, an absent date written by
// fieldD or fieldY reads back as nullopt.
std::optional<QDate> readDate(const QString& text, const QString& format) {
  if (text.size() != 8 || !IsNumeric(text)) return std::nullopt;
  const QDate date = QDate::fromString(text, format);
  if (!date.isValid() || date == zeroDate()) return std::nullopt;
  return date;
}

} // namespace

TransferFieldError::TransferFieldError(const QString& recordType, const QString& field, const QString& value,
                                       int width)
    : std::runtime_error(QStringLiteral("Registro \"%1\", campo %2: o valor %3 não cabe em %4 "
                                        "posições")
                             .arg(recordType, field, value)
                             .arg(width)
                             .toStdString()),
      m_recordType(recordType), m_field(field), m_value(value), m_width(width) {}

QDate zeroDate() {
  return {1899, 12, 30};
}

QString fieldZ(const QString& recordType, const QString& field, int64_t value, int width) {
  // ZeroPadInt receives an int32_t, so a value outside that range goes through PadZeros instead;
  // casting it would write a different number.
  const QString digits =
      (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
          ? ZeroPadInt(static_cast<int32_t>(value), width)
          : PadZeros(QString::number(value), width);
  return checked(recordType, field, QString::number(value), digits, width);
}

QString fieldN10(const QString& recordType, const QString& field, int64_t value) {
  // The format "0000000000" puts a minus sign in front of the ten digits.
  // The magnitude in unsigned arithmetic: negating the lowest int64_t overflows.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  QString digits = PadZeros(QString::number(magnitude), 10);
  // The sign comes on top of the ten digits: -5 becomes "-0000000005", eleven characters, and the
  // width check below refuses it.
  if (value < 0) digits.prepend(QLatin1Char('-'));
  return checked(recordType, field, QString::number(value), digits, 10);
}

QString fieldV15(const QString& recordType, const QString& field, Money amount) {
  return checked(recordType, field, describe(amount), CurrencyToDigits(15, amount), 15);
}

QString fieldA(const QString& text, int width) {
  // Surrogates are replaced before padding or cutting, so the width counts characters as they will
  // be encoded and a cut cannot split a pair.
  return PadRight(singleUnits(text), QStringLiteral(" "), width);
}

QString fieldR(const QString& text, int width) {
  return fieldA(text, width);
}

QString fieldD(const QDate& date) {
  // An invalid QDate would format as an empty text and move every later field eight positions to
  // the left, hence the substitute date.
  return (date.isValid() ? date : zeroDate()).toString(QStringLiteral("ddMMyyyy"));
}

QString fieldY(const QDate& date) {
  return (date.isValid() ? date : zeroDate()).toString(QStringLiteral("yyyyMMdd"));
}

TransferLine::TransferLine(const QString& recordType) : m_recordType(recordType) {
  m_line.reserve(480);
  m_line.append(recordType);
}

// The label is kept for error messages only; the line itself starts empty. The NoType tag tells
// this constructor apart from the public one.
TransferLine::TransferLine(const QString& label, NoType) : m_recordType(label) {
  m_line.reserve(160);
}

TransferLine TransferLine::header(const QString& label) {
  return {label, NoType{}};
}

// Has no width check, so the caller answers for the literal's length.
TransferLine& TransferLine::text(const QString& literal) {
  m_line.append(literal);
  return *this;
}

// A zero or negative count adds nothing.
TransferLine& TransferLine::blanks(int count) {
  if (count > 0) m_line.append(QString(count, QLatin1Char(' ')));
  return *this;
}

TransferLine& TransferLine::zeros(int count) {
  if (count > 0) m_line.append(QString(count, QLatin1Char('0')));
  return *this;
}

// The field text is built before the append, so when fieldZ throws, the line keeps just the fields
// added earlier. The same holds for n10 and v15.
TransferLine& TransferLine::z(const QString& field, int64_t value, int width) {
  m_line.append(fieldZ(m_recordType, field, value, width));
  return *this;
}

TransferLine& TransferLine::n10(const QString& field, int64_t value) {
  m_line.append(fieldN10(m_recordType, field, value));
  return *this;
}

TransferLine& TransferLine::a(const QString& value, int width) {
  m_line.append(fieldA(value, width));
  return *this;
}

TransferLine& TransferLine::r(const QString& value, int width) {
  m_line.append(fieldR(value, width));
  return *this;
}

TransferLine& TransferLine::d(const QDate& date) {
  m_line.append(fieldD(date));
  return *this;
}

TransferLine& TransferLine::y(const QDate& date) {
  m_line.append(fieldY(date));
  return *this;
}

TransferLine& TransferLine::v15(const QString& field, Money amount) {
  m_line.append(fieldV15(m_recordType, field, amount));
  return *this;
}

void writeTransferLine(QIODevice& device, const QString& line) {
  // encode writes one "?" for a character outside the BMP, as fieldA counts it.
  QByteArray bytes = win1252::encode(line);
  // The CR is written explicitly, so the device should not be open in text mode, which on Windows
  // would expand the LF again.
  bytes.append("\r\n", 2);
  // A short write counts as failure too, since it would leave a truncated record.
  if (device.write(bytes) != bytes.size()) {
    throw std::runtime_error(
        QStringLiteral("Erro de gravação no arquivo: %1").arg(device.errorString()).toStdString());
  }
}

TransferReadError::TransferReadError(const QString& field, int position, const QString& message)
    : std::runtime_error(message.toStdString()), m_field(field), m_position(position) {}

QString decodeTransferLine(QByteArrayView bytes) {
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    const int position = static_cast<int>(i + 1);
    if (b == 0)
      throw TransferReadError(
          QString(), position,
          QStringLiteral("Posição %1: caractere nulo; o arquivo não é texto").arg(position));
    if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
      throw TransferReadError(QString(), position,
                              QStringLiteral("Posição %1: o byte %2 não é um caractere do Windows-1252")
                                  .arg(position)
                                  .arg(QString::number(b, 16).toUpper()));
    // A Windows-1252 accent passes when a plain letter follows: E3 6F has no continuation byte.
    // UTF-8 "Á" is C3 81 and is caught here at C3, before the loop reaches 81, so the message
    // names the encoding and not an undefined byte.
    if (b >= 0x80 && utf8SequenceAt(bytes, i) > 0)
      throw TransferReadError(
          QString(), position,
          QStringLiteral("Posição %1: texto em UTF-8; o arquivo deve estar em Windows-1252").arg(position));
  }
  return win1252::decode(bytes);
}

QString fieldAt(const QString& line, const QString& field, int from, int width) {
  // With `from` 3 and `width` 5 the last position is 7: the line needs seven characters, and the
  // cut starts at index 2.
  const int last = from + width - 1;
  if (from < 1 || width < 1 || line.size() < last)
    throw TransferReadError(field, from,
                            QStringLiteral("Campo %1 (posições %2 a %3): a linha termina na posição %4")
                                .arg(field)
                                .arg(from)
                                .arg(last)
                                .arg(line.size()));
  return line.mid(from - 1, width);
}

Money readV15(const QString& field, const QString& text) {
  // Builds the error without throwing it, so both failure paths below give the same message.
  const auto refused = [&] {
    return TransferReadError(field, 0,
                             QStringLiteral("Campo %1: [%2] não é um valor de 15 posições").arg(field, text));
  };
  const auto parts = text.size() == 15 ? signedDigits(text) : std::nullopt;
  if (!parts) throw refused();
  bool ok = false;
  const qlonglong cents = parts->second.toLongLong(&ok);
  if (!ok) throw refused();
  // The digits are whole cents: "0000000000-1234" yields 1234, scaled by two decimals to 12.34 and
  // then negated.
  const Money amount = Money::fromScaledExact(cents, 2);
  return parts->first ? -amount : amount;
}

int64_t readZ(const QString& field, const QString& text, int width) {
  const auto parts = text.size() == width ? signedDigits(text) : std::nullopt;
  // `ok` stays false when there are no parts, so the single test below covers a wrong length, a
  // malformed text and a failed conversion.
  bool ok = false;
  const qlonglong value = parts ? parts->second.toLongLong(&ok) : 0;
  if (!ok)
    throw TransferReadError(
        field, 0,
        QStringLiteral("Campo %1: [%2] não é um número de %3 posições").arg(field, text).arg(width));
  return parts->first ? -value : value;
}

std::optional<QDate> readD(const QString& text) {
  return readDate(text, QStringLiteral("ddMMyyyy"));
}

std::optional<QDate> readY(const QString& text) {
  return readDate(text, QStringLiteral("yyyyMMdd"));
}

} // namespace ld::exchange
