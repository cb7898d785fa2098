/*
 * Does the arithmetic and text work behind account codes: check digits of reduced codes, and the
 * splitting, display, ordering and numbering of classified codes. Classified segments are handled
 * as strings of digits, not integers, so their width has no limit; numberText brings them to a
 * common form without leading zeros, on which comparing and counting rely. Numbering a new child
 * comes in two layers: one overload decides the code using two lookup callbacks, and the other
 * fills those callbacks with stored procedures and delegates to the first.
 */
#include "masterdata/AccountCodes.h"

#include "framework/base/StrUtils.h"
#include "framework/session/SysControl.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace ld::masterdata {

namespace {

const QChar kDot = QLatin1Char('.');

bool isDigits(const QString& text) {
  return !text.isEmpty() && IsNumeric(text);
}

// The decimal digits without leading zeros; empty for zero.
QString significant(const QString& digits) {
  qsizetype first = 0;
  while (first < digits.size() && digits[first] == QLatin1Char('0'))
    ++first;
  return digits.mid(first);
}

// A text read as a whole number: its digits when it is one (blanks around
// it allowed), "0" otherwise.
QString numberText(const QString& text) {
  const QString trimmed = text.trimmed();
  if (!isDigits(trimmed)) return QStringLiteral("0");
  const QString s = significant(trimmed);
  return s.isEmpty() ? QStringLiteral("0") : s;
}

// One more than a number given by its digits.
QString plusOne(const QString& digits) {
  QString out = digits;
  // Adds with carry from the right: a 9 becomes 0 and the loop moves on, and the first other digit
  // is raised and ends it, so "199" gives "200". When all digits were 9 the loop runs out and a 1
  // goes in front: "99" gives "100".
  for (qsizetype i = out.size() - 1; i >= 0; --i) {
    if (out[i] != QLatin1Char('9')) {
      out[i] = QChar(out[i].unicode() + 1);
      return out;
    }
    out[i] = QLatin1Char('0');
  }
  return QLatin1Char('1') + out;
}

bool isPlaceholder(QChar c) {
  return c == QLatin1Char('0') || c == QLatin1Char('#');
}

// A formatted segment counts when it reads as a number above 0.
bool readsAsPositive(const QString& text) {
  const QString trimmed = text.trimmed();
  return isDigits(trimmed) && !significant(trimmed).isEmpty();
}

// The grade is also the width of the number: "5" at grade 3 under "1.1" gives "1.1.005". Grade 1
// ignores the parent. rightJustified does not truncate by default, so a longer number keeps all
// its digits.
QString childCode(const QString& parent, const QString& number, int grade) {
  if (grade <= 1) return number;
  return parent + kDot + number.rightJustified(grade, QLatin1Char('0'));
}

} // namespace

int DigitSum(qint64 code) {
  // The magnitude without overflow for the most negative number.
  quint64 n = code < 0 ? 0 - static_cast<quint64>(code) : static_cast<quint64>(code);
  while (n > 9) {
    quint64 sum = 0;
    for (; n > 0; n /= 10)
      sum += n % 10;
    n = sum;
  }
  return static_cast<int>(n);
}

bool CheckDigitSum(qint64 number) {
  // Below 10 no digits would be left for the code itself once the check digit is taken off; this
  // also turns away negative numbers before the remainder is used.
  if (number < 10) return false;
  return number % 10 == DigitSum(number / 10);
}

std::optional<int> TypedReducedCode(const QString& typed) {
  const QString digits = significant(OnlyDigits(typed));
  // More digits than any account number with its check digit can have.
  if (digits.isEmpty() || digits.size() > 11) return std::nullopt;
  // At most 11 digits get here, which a qint64 holds, so the conversion cannot overflow. "38-2"
  // becomes 382; 3 + 8 = 11 and 1 + 1 = 2 match the last digit, and the code is 38.
  const qint64 value = digits.toLongLong();
  if (!CheckDigitSum(value)) return std::nullopt;
  const qint64 code = value / 10;
  // The length test alone is not enough: a ten-digit code such as 2147483648 passes it but is one
  // above the largest int.
  if (code > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(code);
}

QString ReducedCodeText(qint64 code, bool checkDigitMode) {
  if (!checkDigitMode) return QString::number(code);
  return QString::number(code) + QLatin1Char('-') + QString::number(DigitSum(code));
}

QString ParentAccountCode(const QString& code) {
  const qsizetype dot = code.lastIndexOf(kDot);
  return dot < 0 ? QString() : code.left(dot);
}

QString LastCodeSegment(const QString& code) {
  const qsizetype dot = code.lastIndexOf(kDot);
  return dot < 0 ? code : code.mid(dot + 1);
}

int CodeSegmentCount(const QString& code) {
  if (code.trimmed().isEmpty()) return 0;
  return 1 + static_cast<int>(code.count(kDot));
}

QString FormatNumberPattern(const QString& pattern, const QString& digits) {
  // Zero becomes empty text here, which is what lets a pattern of "#" alone show nothing for it.
  const QString value = significant(OnlyDigits(digits));
  int places = 0;
  int firstZero = -1; // among the places, from the left
  for (const QChar c : pattern) {
    if (!isPlaceholder(c)) continue;
    // Only the leftmost "0" matters: a "#" to its right shows a digit too. "#00" has three places
    // with the first "0" at index 1, so the minimum is 2 and "5" is shown as "05".
    if (c == QLatin1Char('0') && firstZero < 0) firstZero = places;
    ++places;
  }
  // Without a place to fill, the other characters of the pattern are dropped as well and the bare
  // number is returned.
  if (places == 0) return value.isEmpty() ? QStringLiteral("0") : value;

  // The places from the first "0" on always show a digit.
  const qsizetype minimum = firstZero < 0 ? 0 : places - firstZero;
  const QString shown = value.rightJustified(minimum, QLatin1Char('0'));

  // Digits fill the places from the right; those left over go in front of
  // the leftmost place.
  QString out;
  qsizetype next = shown.size() - 1;
  int placesLeft = places;
  for (qsizetype i = pattern.size() - 1; i >= 0; --i) {
    const QChar c = pattern[i];
    if (!isPlaceholder(c)) {
      // Other characters are copied even when the digits have run out, so "5" under "#-#" gives
      // "-5".
      out.prepend(c);
      continue;
    }
    --placesLeft;
    if (placesLeft == 0) {
      // The leftmost place takes whatever remains: for "1234" under "00" the right place takes "4"
      // and this one "123". If no digit remains, next is -1 and left(0) adds nothing.
      out.prepend(shown.left(next + 1));
      next = -1;
    } else if (next >= 0) {
      out.prepend(shown[next--]);
    }
  }
  return out;
}

QString FormatAccountCode(const QString& mask, const QString& code) {
  const QStringList patterns = mask.isEmpty() ? QStringList() : mask.split(kDot);
  const QStringList segments = code.split(kDot);
  QString out;
  for (int i = 0; i < kMaxAccountGrades && i < segments.size(); ++i) {
    const QString number = numberText(segments[i]);
    // A code deeper than the mask falls back to the empty pattern, which gives the plain number.
    const QString text = i < patterns.size() ? FormatNumberPattern(patterns[i], number)
                                             : FormatNumberPattern(QString(), number);
    if (i == 0)
      out = text;
    else if (readsAsPositive(text))
      out += kDot + text;
  }
  return out;
}

bool AccountCodeBefore(const QString& a, const QString& b) {
  const QStringList left = a.split(kDot);
  const QStringList right = b.split(kDot);
  const qsizetype common = std::min(left.size(), right.size());
  for (qsizetype i = 0; i < common; ++i) {
    const QString x = numberText(left.at(i));
    const QString y = numberText(right.at(i));
    // With leading zeros gone, the longer number is the larger one, and numbers of equal length
    // compare correctly as text. "1.5" and "1.005" therefore come out as equal, neither before the
    // other, which keeps this usable as a sort comparison.
    if (x.size() != y.size()) return x.size() < y.size();
    if (x != y) return x < y;
  }
  return left.size() < right.size();
}

int AccountGroupOf(const QString& code) {
  // The whole first segment decides: "10" is a result account, not an asset.
  const QString first = code.section(kDot, 0, 0);
  if (first == QLatin1String("1")) return 0;
  if (first == QLatin1String("2")) return 1;
  return 2;
}

bool IsCodeWithin(const QString& code, const QString& root) {
  // The dot is added to the root so that the match ends at a segment border and not in the middle
  // of a number.
  return code == root || code.startsWith(root + kDot);
}

QString NextChildAccountCode(const QString& parent, const QString& typed, int grade,
                             const ChartCodeLookup& chart) {
  if (grade < 1 || grade > kMaxAccountGrades)
    throw std::invalid_argument(
        QStringLiteral("Só pode existir no máximo %1 Graus!").arg(kMaxAccountGrades).toStdString());
  const QString digits = OnlyDigits(typed.trimmed());
  if (!digits.isEmpty()) {
    const QString number = significant(digits);
    const QString candidate = childCode(parent, number.isEmpty() ? QStringLiteral("0") : number, grade);
    // A taken code is not reported to the caller; the typed number is dropped and the automatic
    // one is used, so the result may differ from what was typed.
    if (!chart.codeTaken(candidate)) return candidate;
  }
  // The new code is not checked with codeTaken; it is free because lastChild must give the highest
  // number. With "1.1.007" as the last child, "007" reads as "7", plusOne gives "8" and grade 3
  // pads it to "1.1.008".
  const QString last = chart.lastChild(parent);
  const QString number = last.isEmpty() ? QStringLiteral("0") : numberText(LastCodeSegment(last));
  return childCode(parent, plusOne(number), grade);
}

QString NextChildAccountCode(const fw::TsysControl& session, db::Transaction& transaction,
                             const QString& parent, const QString& typed, int grade, int company) {
  const int empresa = company > 0 ? company : static_cast<int>(session.Empresa);
  db::Connection& connection = transaction.connection();
  // The callbacks hold references to the locals and parameters of this call. That works because
  // the chart is used up before the function returns; it must not be stored for later.
  ChartCodeLookup chart;
  chart.codeTaken = [&](const QString& code) {
    db::StoredProc sp(connection, QStringLiteral("SP_LOCATE_PLANO"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), empresa);
    sp.setParam(QStringLiteral("PID_PLANO"), 0);
    sp.setParam(QStringLiteral("PPL_COD_ORDEM"), code);
    sp.setParam(QStringLiteral("PPL_DESCRICAO"), QString());
    sp.setParam(QStringLiteral("PPTIPO"), QStringLiteral("O"));
    sp.setParam(QStringLiteral("PLAST_GRAU"), QString());
    sp.execute(transaction);
    // A null account number in the answer means that the code is free.
    return !sp.value(QStringLiteral("RID_PLANO")).isNull();
  };
  chart.lastChild = [&](const QString& parentCode) {
    db::StoredProc sp(connection, QStringLiteral("SP_LAST_COD_ORDEM"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), empresa);
    sp.setParam(QStringLiteral("PPLANO_PAI"), parentCode);
    sp.execute(transaction);
    // Empty text here means no child yet, and the numbering then starts at 1.
    return sp.value(QStringLiteral("RCOD_ORDEM")).toString();
  };
  return NextChildAccountCode(parent, typed, grade, chart);
}

} // namespace ld::masterdata
