/*
 * Turns numbers, dates and times into report text under format strings such as
 * "#,##0.00;(#,##0.00)". formatValue chooses by the type a value holds: numbers become a Decimal,
 * an integer mantissa with a count of decimals, and go to formatNumber, while dates and times end
 * up in formatDateTime. A number's format is split into sections, one of them is parsed into a
 * NumberPattern, the magnitude is rounded to the decimals that pattern allows, and renderPattern
 * joins the pieces. Rounding works on integers, with the sign kept apart from the digits.
 */
#include "platform/report/ReportFormat.h"

#include <cmath>
#include <limits>

namespace ld::report {

namespace {

// n may be at most 19: 10^20 no longer fits in 64 unsigned bits.
std::uint64_t pow10u(int n) {
  std::uint64_t p = 1;
  for (int i = 0; i < n; ++i)
    p *= 10;
  return p;
}

// Negates in unsigned arithmetic because the lowest int64 has no positive counterpart; -2^63 gives
// 2^63.
std::uint64_t absU(std::int64_t v) {
  return v < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

// Splits a format into its ';' sections; quoted text may hold ';'.
QStringList splitSections(const QString& format) {
  QStringList sections;
  QString current;
  QChar quote;
  for (QChar c : format) {
    if (!quote.isNull()) {
      current += c;
      if (c == quote) quote = QChar();
    } else if (c == u'"' || c == u'\'') {
      quote = c;
      // The quotes stay in the section, since parsePattern still needs them to tell literal text
      // from placeholders.
      current += c;
    } else if (c == u';') {
      sections << current;
      current.clear();
    } else {
      current += c;
    }
  }
  // Added even when empty, so there is at least one section and index 0 exists for any format.
  sections << current;
  return sections;
}

// One section of a numeric format, taken apart.
struct NumberPattern {
  QString prefix;
  QString suffix;
  int intZeros = 0; // minimum integer digits
  bool grouping = false;
  int fracZeros = 0;    // decimals always shown
  int fracOptional = 0; // further decimals shown when not zero
  bool hasDigits = false;
};

bool isPlaceholder(QChar c) {
  return c == u'0' || c == u'#' || c == u'.' || c == u',';
}

// Reads literal text, then one number, then literal text again. "#,##0.00 'kg'" gives intZeros 1,
// grouping on, fracZeros 2 and the suffix " kg".
NumberPattern parsePattern(const QString& section) {
  NumberPattern p;
  // Literal text outside quotes is kept as written; quotes are removed.
  QString literal;
  bool inNumber = false;
  bool afterNumber = false;
  bool afterPoint = false;
  QChar quote;
  for (QChar c : section) {
    if (!quote.isNull()) {
      if (c == quote)
        quote = QChar();
      else
        literal += c;
      continue;
    }
    if (c == u'"' || c == u'\'') {
      quote = c;
      continue;
    }
    if (!afterNumber && isPlaceholder(c)) {
      if (!inNumber) {
        p.prefix = literal;
        literal.clear();
        inNumber = true;
      }
      if (c == u'.') {
        afterPoint = true;
      } else if (c == u',') {
        if (!afterPoint) p.grouping = true;
      } else {
        p.hasDigits = true;
        if (afterPoint) {
          // Once a '#' has appeared after the point, later zeros count as optional too: "0.0#0"
          // gives fracZeros 1 and fracOptional 2.
          if (c == u'0' && p.fracOptional == 0)
            ++p.fracZeros;
          else
            ++p.fracOptional;
        } else if (c == u'0') {
          ++p.intZeros;
        }
      }
      continue;
    }
    // An unquoted literal ends the number, so a later '.' or '0' is plain text: in "0.00 approx."
    // the last point belongs to the suffix.
    if (inNumber) afterNumber = true;
    literal += c;
  }
  // Without a number all the text lands in prefix, which is what formatNumber returns for a
  // literal section.
  if (inNumber)
    p.suffix = literal;
  else
    p.prefix = literal;
  return p;
}

struct Rounded {
  std::uint64_t intPart = 0;
  QString frac; // exactly `decimals` digits
};

Rounded roundTo(std::uint64_t absMantissa, int scale, int decimals) {
  Rounded r;
  // No digits are lost here, so nothing is rounded and the fraction is only padded with zeros on
  // the right.
  if (decimals >= scale) {
    std::uint64_t div = pow10u(scale);
    r.intPart = absMantissa / div;
    // The remainder has lost its leading zeros: 105 at scale 2 leaves 5, which must become "05".
    // At scale 0 the text must stay empty, or a stray "0" would count as a decimal.
    QString f = scale > 0 ? QString::number(absMantissa % div).rightJustified(scale, u'0') : QString();
    r.frac = f + QString(decimals - scale, u'0');
    return r;
  }
  std::uint64_t divisor = pow10u(scale - decimals);
  std::uint64_t q = absMantissa / divisor;
  std::uint64_t rem = absMantissa % divisor;
  // Same test as 2 * rem >= divisor, without the doubling that could overflow. For 12345 at scale
  // 3 and 2 decimals, q is 1234 and rem 5 of 10, so q becomes 1235, split below into 12 and "35".
  // Splitting after the rounding lets a carry reach the integer part.
  if (rem >= divisor - rem) ++q; // half away from zero
  std::uint64_t fdiv = pow10u(decimals);
  r.intPart = q / fdiv;
  r.frac = decimals > 0 ? QString::number(q % fdiv).rightJustified(decimals, u'0') : QString();
  return r;
}

QString groupDigits(const QString& digits, QChar separator) {
  if (separator.isNull() || digits.size() <= 3) return digits;
  QString out;
  // The first group takes what is left over from threes: "1234567" has a lead of 1 and becomes 1,
  // 234, 567.
  int lead = static_cast<int>(digits.size() % 3);
  if (lead == 0) lead = 3;
  out = digits.left(lead);
  for (int i = lead; i < digits.size(); i += 3) {
    out += separator;
    out += digits.mid(i, 3);
  }
  return out;
}

QString renderPattern(const NumberPattern& p, const Rounded& r, bool minus, const FormatSettings& s) {
  // A zero integer part starts with no digits, so 0.5 prints as ".5" under "#.##" and as "0.5"
  // under "0.##".
  QString intDigits = r.intPart == 0 ? QString() : QString::number(r.intPart);
  if (intDigits.size() < p.intZeros) intDigits = intDigits.rightJustified(p.intZeros, u'0');
  // Grouping follows the padding so that filled-in zeros are grouped too: 42 under "0,000" becomes
  // "0042", then "0,042".
  if (p.grouping) intDigits = groupDigits(intDigits, s.thousandSeparator);
  QString frac = r.frac;
  // Drops only the zeros that optional places brought in; under "0.0#" the fraction "50" shrinks
  // to "5", but "00" keeps one zero.
  while (frac.size() > p.fracZeros && frac.endsWith(u'0'))
    frac.chop(1);
  QString out = minus ? QStringLiteral("-") : QString();
  out += p.prefix;
  out += intDigits;
  if (!frac.isEmpty()) {
    out += s.decimalSeparator;
    out += frac;
  }
  out += p.suffix;
  return out;
}

// Used for a blank format: every stored decimal is kept except trailing zeros, with no grouping,
// so 1500 at scale 3 prints as 1.5.
QString generalNumber(const Decimal& v, const FormatSettings& s) {
  Rounded r = roundTo(absU(v.mantissa), v.scale, v.scale);
  QString frac = r.frac;
  while (frac.endsWith(u'0'))
    frac.chop(1);
  QString out = v.mantissa < 0 ? QStringLiteral("-") : QString();
  out += QString::number(r.intPart);
  if (!frac.isEmpty()) out += s.decimalSeparator + frac;
  return out;
}

} // namespace

// Keeps up to nine decimals and gives some up when the mantissa would not fit in 64 bits: 1e12
// ends at scale 6. NaN and infinities yield a default Decimal.
Decimal Decimal::fromDouble(double v) {
  if (!std::isfinite(v)) return {};
  int scale = 9;
  while (scale > 0 && std::fabs(v) * std::pow(10.0, scale) >= 9.0e18)
    --scale;
  double scaled = std::round(v * std::pow(10.0, scale));
  // Reached only at scale 0. The value is clamped to the int64 limits, as casting a double out of
  // range is undefined.
  if (std::fabs(scaled) >= 9.2e18)
    return {v < 0 ? std::numeric_limits<std::int64_t>::min() + 1 : std::numeric_limits<std::int64_t>::max(),
            0};
  return {static_cast<std::int64_t>(scaled), scale};
}

// Independent of the format settings: the separator is a point and trailing zeros stay, so 1500 at
// scale 3 gives "1.500".
QString Decimal::toPlainString() const {
  Rounded r = roundTo(absU(mantissa), scale, scale);
  QString out = mantissa < 0 ? QStringLiteral("-") : QString();
  out += QString::number(r.intPart);
  if (!r.frac.isEmpty()) out += u'.' + r.frac;
  return out;
}

QString formatNumber(const Decimal& value, const QString& format, const FormatSettings& settings) {
  if (format.trimmed().isEmpty()) return generalNumber(value, settings);
  const QStringList sections = splitSections(format);
  const bool negative = value.mantissa < 0;
  const std::uint64_t magnitude = absU(value.mantissa);

  // A missing or empty second section sends negatives to the first, where renderPattern adds the
  // minus. A second section brings its own marks: -5 under "0.00;(0.00)" prints "(5.00)".
  int index = (negative && sections.size() >= 2 && !sections.at(1).isEmpty()) ? 1 : 0;
  NumberPattern p = parsePattern(sections.at(index));
  Rounded r = roundTo(magnitude, value.scale, p.fracZeros + p.fracOptional);
  // Zero is judged after rounding, so -0.004 under "0.00;(0.00)" leaves the negative section and
  // prints "0.00".
  const bool roundsToZero = r.intPart == 0 && r.frac.count(u'0') == r.frac.size();
  if (roundsToZero) {
    // Zero never shows a sign: the zero section when there is one, else the first.
    index = (sections.size() >= 3 && !sections.at(2).isEmpty()) ? 2 : 0;
    p = parsePattern(sections.at(index));
    // The new section may allow a different number of decimals, so the zero is built again to its
    // width.
    r = roundTo(0, 0, p.fracZeros + p.fracOptional);
  }
  if (!p.hasDigits) return p.prefix; // a section of literal text only
  return renderPattern(p, r, negative && index == 0 && !roundsToZero, settings);
}

QString formatMoney(Money value, const QString& format, const FormatSettings& settings) {
  return formatNumber(Decimal::fromMoney(value), format, settings);
}

QString formatInt(std::int64_t value, const QString& format, const FormatSettings& settings) {
  return formatNumber(Decimal::fromInt(value), format, settings);
}

QString formatDateTime(const QDateTime& value, const QString& format, const FormatSettings& s) {
  if (!value.isValid()) return {};
  const QDate d = value.date();
  const QTime t = value.time();
  QString out;
  // Tells minutes from months: "m" or "mm" right after an hour code means minutes. Separators and
  // literals leave the flag alone, so "hh:mm" works; any other code clears it.
  bool lastWasHour = false;
  const int n = static_cast<int>(format.size());
  int i = 0;
  // Counts a run of one letter from i in either case, without moving i; each branch advances by
  // the count.
  auto runOf = [&](QChar letter) {
    int j = i;
    while (j < n && format.at(j).toLower() == letter)
      ++j;
    return j - i;
  };
  while (i < n) {
    const QChar c = format.at(i);
    const QChar lc = c.toLower();
    if (c == u'"' || c == u'\'') {
      int end = static_cast<int>(format.indexOf(c, i + 1));
      // An unclosed quote takes the rest of the format as literal text.
      if (end < 0) end = n;
      out += format.mid(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    if (c == u'/') {
      out += s.dateSeparator;
      ++i;
      continue;
    }
    if (c == u':') {
      out += s.timeSeparator;
      ++i;
      continue;
    }
    if (lc == u'd') {
      int k = runOf(u'd');
      if (k == 1)
        out += QString::number(d.day());
      else if (k == 2)
        out += QString::number(d.day()).rightJustified(2, u'0');
      else if (k == 3)
        out += s.shortDayNames.value(d.dayOfWeek() % 7);
      else
        out += s.longDayNames.value(d.dayOfWeek() % 7);
      i += k;
      lastWasHour = false;
      continue;
    }
    if (lc == u'm') {
      int k = runOf(u'm');
      if (lastWasHour && k <= 2) {
        out += k == 1 ? QString::number(t.minute()) : QString::number(t.minute()).rightJustified(2, u'0');
      } else if (k == 1) {
        out += QString::number(d.month());
      } else if (k == 2) {
        out += QString::number(d.month()).rightJustified(2, u'0');
      } else if (k == 3) {
        out += s.shortMonthNames.value(d.month() - 1);
      } else {
        out += s.longMonthNames.value(d.month() - 1);
      }
      i += k;
      lastWasHour = false;
      continue;
    }
    if (lc == u'y') {
      int k = runOf(u'y');
      out += k <= 2 ? QString::number(d.year() % 100).rightJustified(2, u'0')
                    : QString::number(d.year()).rightJustified(4, u'0');
      i += k;
      lastWasHour = false;
      continue;
    }
    if (lc == u'h') {
      int k = runOf(u'h');
      out += k == 1 ? QString::number(t.hour()) : QString::number(t.hour()).rightJustified(2, u'0');
      i += k;
      lastWasHour = true;
      continue;
    }
    if (lc == u'n') {
      int k = runOf(u'n');
      out += k == 1 ? QString::number(t.minute()) : QString::number(t.minute()).rightJustified(2, u'0');
      i += k;
      lastWasHour = false;
      continue;
    }
    if (lc == u's') {
      int k = runOf(u's');
      out += k == 1 ? QString::number(t.second()) : QString::number(t.second()).rightJustified(2, u'0');
      i += k;
      lastWasHour = false;
      continue;
    }
    if (lc == u'z') {
      int k = runOf(u'z');
      out += k >= 3 ? QString::number(t.msec()).rightJustified(3, u'0') : QString::number(t.msec());
      i += k;
      lastWasHour = false;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

QString formatDate(const QDate& value, const QString& format, const FormatSettings& settings) {
  if (!value.isValid()) return {};
  return formatDateTime(QDateTime(value, QTime(0, 0)), format, settings);
}

// Must accept the same types as toDecimal, which returns nullopt for the rest.
bool isNumeric(const db::Value& value) {
  const auto& v = value.variant();
  return std::holds_alternative<std::int64_t>(v) || std::holds_alternative<Money>(v) ||
         std::holds_alternative<double>(v);
}

std::optional<Decimal> toDecimal(const db::Value& value) {
  const auto& v = value.variant();
  if (auto p = std::get_if<std::int64_t>(&v)) return Decimal::fromInt(*p);
  if (auto p = std::get_if<Money>(&v)) return Decimal::fromMoney(*p);
  if (auto p = std::get_if<double>(&v)) return Decimal::fromDouble(*p);
  return std::nullopt;
}

QString formatValue(const db::Value& value, const QString& format, const FormatSettings& settings,
                    bool blankWhenZero) {
  if (value.isNull()) return {};
  if (auto dec = toDecimal(value)) {
    // Tested before formatNumber rounds, so it judges the value and not the printed digits.
    if (blankWhenZero && dec->isZero()) return {};
    return formatNumber(*dec, format, settings);
  }
  const auto& v = value.variant();
  if (auto p = std::get_if<QDate>(&v))
    return formatDate(*p, format.isEmpty() ? QStringLiteral("dd/mm/yyyy") : format, settings);
  if (auto p = std::get_if<QDateTime>(&v))
    return formatDateTime(*p, format.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : format, settings);
  if (auto p = std::get_if<QTime>(&v))
    return formatDateTime(QDateTime(QDate(2000, 1, 1), *p),
                          format.isEmpty() ? QStringLiteral("hh:nn:ss") : format, settings);
  // Whatever is left ignores the format.
  return value.toString();
}

} // namespace ld::report
