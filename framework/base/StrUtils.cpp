/*
 * Pads, cuts, searches and splits texts, with no state kept between calls. Cuts go through
 * firstChars, which turns a negative count into an empty text; of the zero-filling functions,
 * those built on PadLeftChar cut a long text and those built on PadZeros leave it whole. GetToken
 * and WrapLine are made for loops: the caller feeds back the position or the rest and gets a
 * single blank, not an empty text, when nothing is left.
 */
#include "framework/base/StrUtils.h"

#include <QDir>

#include <algorithm>
#include <stdexcept>

namespace ld {

namespace {

// QString::left() returns the whole string for a negative count; the callers
// here want nothing in that case.
QString firstChars(const QString& text, int n) {
  return n <= 0 ? QString() : text.left(n);
}

// The texts are single-byte: trimming removes blanks and control characters
// (codes up to 32) at both ends, nothing else.
QString trimBlanks(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text.at(begin).unicode() <= 32)
    ++begin;
  while (end > begin && text.at(end - 1).unicode() <= 32)
    --end;
  return text.mid(begin, end - begin);
}

bool isDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QString Replicate(const QString& text, int count) {
  return ReplicateStr(text, std::min(count, 65535));
}

QString ReplicateStr(const QString& text, int count) {
  return count <= 0 ? QString() : text.repeated(count);
}

QString Spaces(int count) {
  return Replicate(QStringLiteral(" "), count);
}

QString AddSpaces(int count, const QString& text) {
  return text + Spaces(count);
}

QString PadRight(const QString& text, const QString& fill, int width) {
  if (width < text.size()) return firstChars(text, width);
  // The difference counts repetitions of fill, not characters: only a one-character fill ends
  // exactly at width, while "x" filled with "ab" to 4 gives "xababab".
  return text + ReplicateStr(fill, width - static_cast<int>(text.size()));
}

QString PadLeft(int width, const QString& text) {
  return PadLeftChar(text, width, QLatin1Char(' '));
}

QString PadLeftChar(const QString& text, int width, QChar fill) {
  if (text.size() >= width) return firstChars(text, width);
  return QString(width - text.size(), fill) + text;
}

QString PadZeros(const QString& text, int width) {
  if (text.size() >= width) return text;
  return QString(width - text.size(), QLatin1Char('0')) + text;
}

QString ZeroFill(const QString& text, int width) {
  return PadLeftChar(trimBlanks(text), width, QLatin1Char('0'));
}

QString IntToZeroStr(int width, int64_t value) {
  // ZeroFill cuts from the right, so a number too long for the width keeps its leading digits:
  // 12345 in 3 gives "123".
  return ZeroFill(QString::number(value), width);
}

QString ZeroPadInt(int32_t value, int width) {
  return PadZeros(QString::number(value), std::min(width, 255));
}

QString LeftStr(const QString& text, int n) {
  return firstChars(text, n);
}

QString CurrencyToDigits(int width, Money amount) {
  QString digits = amount.toString(2, QLatin1Char(','), QLatin1Char('.'));
  // With both separators gone the last two digits are the cents: 1.234,56 becomes 123456, and
  // "0000123456" in a width of 10.
  digits.remove(QLatin1Char('.'));
  digits.remove(QLatin1Char(','));
  return PadZeros(digits, width);
}

Money RoundDecimals(int decimals, Money value) {
  if (decimals < 0) throw std::invalid_argument("RoundDecimals: negative number of decimals");
  if (decimals >= Money::Decimals) return value;
  return value.rounded(decimals, Rounding::HalfAwayFromZero);
}

bool IsEmptyStr(const QString& text) {
  return trimBlanks(text).isEmpty();
}

bool IsNumeric(const QString& text) {
  return std::all_of(text.begin(), text.end(), isDigit);
}

QString OnlyDigits(const QString& text) {
  QString digits;
  digits.reserve(text.size());
  for (QChar c : text) {
    if (isDigit(c)) digits.append(c);
  }
  return digits;
}

QString ExtractDigits(const QString& text) {
  return OnlyDigits(text);
}

bool ContainsStr(const QString& part, const QString& text) {
  // QString::contains finds an empty part in any text, so that case is ruled out first.
  return !part.isEmpty() && text.contains(part, Qt::CaseSensitive);
}

int IndexOfStr(const QString& text, const QStringList& items) {
  return static_cast<int>(items.indexOf(text));
}

QString ReplaceAll(const QString& oldText, const QString& newText, const QString& text) {
  // An empty oldText would be found at from again and again without moving it, and the loop would
  // not end.
  if (oldText.isEmpty()) return text;
  QString result;
  qsizetype from = 0;
  for (qsizetype at = text.indexOf(oldText, from, Qt::CaseSensitive); at >= 0;
       at = text.indexOf(oldText, from, Qt::CaseSensitive)) {
    result += QStringView(text).mid(from, at - from);
    result += newText;
    from = at + oldText.size();
  }
  result += QStringView(text).mid(from);
  return result;
}

QString BoolToSN(bool flag) {
  return flag ? QStringLiteral("S") : QStringLiteral("N");
}

bool SNToBool(const QString& text) {
  return text == QLatin1String("S") || text == QLatin1String("s");
}

int IfInt(bool condition, int a, int b) {
  return condition ? a : b;
}

QString AddBackslash(const QString& path) {
  if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))) return path;
  return path + QDir::separator();
}

QString GetToken(int& position, const QString& text, QChar delimiter) {
  // Positions are 1-based; index = position - 1.
  const qsizetype length = text.size();
  // The last character is left out because a delimiter there opens no field. In "|a|b|" from
  // position 1 the delimiter at index 0 closes at index 2, giving "a" and position 3; that is
  // index 2 again, so the same delimiter opens "b".
  for (qsizetype i = std::max(position, 1) - 1; i < length - 1; ++i) {
    if (text.at(i) != delimiter) continue;
    qsizetype close = text.indexOf(delimiter, i + 1);
    if (close < 0) close = length;
    position = static_cast<int>(close) + 1;
    return text.mid(i + 1, close - i - 1);
  }
  return QStringLiteral(" ");
}

QString GetTokenPiped(int& position, const QString& text, QChar delimiter) {
  // The text is framed anew on each call, so a loop must pass the same text and delimiter for
  // position to stay meaningful.
  return GetToken(position, delimiter + text + delimiter, delimiter);
}

QString ReplaceTag(const QString& text, const QString& name, const QString& value) {
  const QString open = QStringLiteral("<<") + name;
  QString result = text;
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = result.indexOf(open, from, Qt::CaseSensitive);
    if (at < 0) break;
    // The closing ">" is looked for from the second character after "<<";
    // the tag ends one character after it (the second ">" of ">>").
    const qsizetype close = result.indexOf(QLatin1Char('>'), at + 3);
    if (close < 0) break;
    // In "<<AB>>" the first ">" is at index 4, so end is 6 and both are removed. The limit covers
    // a text that stops after a single ">".
    const qsizetype end = std::min(close + 2, result.size());
    result.replace(at, end - at, value);
    // Going on behind the value keeps the loop finite even when the value holds the same tag.
    from = at + value.size();
  }
  return result;
}

void WrapLine(const QString& text, QString& rest, int width, QString& line) {
  // Both outputs are reset before text is read, so text must be a different object from rest and
  // line.
  line = QStringLiteral(" ");
  rest = QStringLiteral(" ");
  if (width <= 0) {
    // Nothing fits a line of no width; printing the whole text at once
    // keeps the caller's line loop finite.
    line = text;
    return;
  }
  if (!text.isEmpty()) {
    const qsizetype cr = text.indexOf(QLatin1Char('\r'));
    if (cr >= 0 && cr < width) {
      line = text.left(cr);
      rest = text.mid(cr + 2);
      return;
    }
  }
  if (text.size() <= width) {
    line = text;
    return;
  }
  // Width 5 on "ab cd ef" searches back from index 4 and finds the blank at 2: the line is "ab"
  // and the rest "cd ef". The blank at index 5 is not considered, although "ab cd" would fit.
  const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), width - 1);
  if (blank < 0) {
    line = text.left(width);
    rest = text.mid(width);
    return;
  }
  // A blank on the last column stays on the line, so "abcd efg" in 5 gives "abcd " and "efg"; an
  // earlier blank is dropped.
  line = blank == width - 1 ? text.left(width) : text.left(blank);
  rest = text.mid(blank + 1);
}

} // namespace ld
