/*
 * Writes amounts and dates as Portuguese text and checks dates given as eight digits.
 * AmountInWords splits the whole part into groups of three digits along kScales and hands each to
 * wordsOfGroup, which leaves the last two digits to wordsBelowHundred; both end their text with a
 * blank, so the next word is appended directly. The MonthName overloads pass a usable month on to
 * the int one, whose range check guards the name table, while StampText has short names of its
 * own.
 */
#include "framework/base/Words.h"

#include <QLocale>

#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace ld {

namespace {

// The index is the number itself. The empty entry for 0 is not reached, because groups and
// remainders of zero are skipped before the lookup.
constexpr std::array<const char*, 20> kUnits = {
    "",    "UM",   "DOIS", "TRES",  "QUATRO",   "CINCO",  "SEIS",      "SETE",      "OITO",    "NOVE",
    "DEZ", "ONZE", "DOZE", "TREZE", "QUATORZE", "QUINZE", "DEZESSEIS", "DEZESSETE", "DEZOITO", "DEZENOVE",
};

// The index is the tens digit; 0 and 1 stay empty because numbers below 20 come whole from kUnits.
constexpr std::array<const char*, 10> kTens = {
    "", "", "VINTE", "TRINTA", "QUARENTA", "CINQUENTA", "SESSENTA", "SETENTA", "OITENTA", "NOVENTA",
};

// "CENTO" serves 101 to 199; exactly 100 is "CEM" and is handled in wordsOfGroup.
constexpr std::array<const char*, 10> kHundreds = {
    "",           "CENTO",      "DUZENTOS",   "TREZENTOS",  "QUATROCENTOS",
    "QUINHENTOS", "SEISCENTOS", "SETECENTOS", "OITOCENTOS", "NOVECENTOS",
};

struct Scale {
  int64_t divisor;
  const char* singular;
  const char* plural;
};

// Billions, millions, thousands and the units group (no scale word).
constexpr std::array<Scale, 4> kScales = {{
    {1000000000, "BILHAO", "BILHOES"},
    {1000000, "MILHAO", "MILHOES"},
    {1000, "MIL", "MIL"},
    {1, "", ""},
}};

QString unitWord(int value, bool oldForm) {
  // This also reaches compound numbers, so 21 in the old form is "VINTE e HUM", but not 11, which
  // has its own word.
  if (value == 1 && oldForm) return QStringLiteral("HUM");
  return QLatin1String(kUnits[static_cast<size_t>(value)]);
}

// 1..99, each word followed by one blank.
QString wordsBelowHundred(int value, bool oldForm) {
  if (value < 20) return unitWord(value, oldForm) + QLatin1Char(' ');
  QString words = QLatin1String(kTens[static_cast<size_t>(value / 10)]) + QLatin1Char(' ');
  if (value % 10 != 0) words += QStringLiteral("e ") + unitWord(value % 10, oldForm) + QLatin1Char(' ');
  return words;
}

// 1..999, each word followed by one blank.
QString wordsOfGroup(int value, bool oldForm) {
  if (value == 100) return QStringLiteral("CEM ");
  QString words;
  if (value / 100 != 0) words = QLatin1String(kHundreds[static_cast<size_t>(value / 100)]) + QLatin1Char(' ');
  if (value % 100 != 0) {
    if (!words.isEmpty()) words += QStringLiteral("e ");
    // For 235 the hundreds give "DUZENTOS ", then "e " joins "TRINTA e CINCO ".
    words += wordsBelowHundred(value % 100, oldForm);
  }
  return words;
}

const std::array<QString, 13>& monthNames() {
  static const std::array<QString, 13> names = {
      QStringLiteral("Janeiro"),     QStringLiteral("Fevereiro"), QStringLiteral("Março"),
      QStringLiteral("Abril"),       QStringLiteral("Maio"),      QStringLiteral("Junho"),
      QStringLiteral("Julho"),       QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
      QStringLiteral("Outubro"),     QStringLiteral("Novembro"),  QStringLiteral("Dezembro"),
      QStringLiteral("13º Salário"),
  };
  return names;
}

} // namespace

QString AmountInWords(const QString& singular, const QString& plural, bool oldForm, Money amount) {
  // Whole cents of the absolute value; the units are 1/10000.
  const int64_t units = amount.units();
  // The negation is done unsigned, so that even the smallest int64_t, which has no positive
  // counterpart, gives its right magnitude.
  const uint64_t magnitude = units < 0 ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
  const uint64_t totalCents = magnitude / 100;
  // The limit is 10^14 cents, or 10^12 whole units. Above it the billions group would need more
  // than three digits, and the remainder by 1000 below would silently drop the rest.
  if (totalCents >= 100000000000000ULL)
    throw std::out_of_range("AmountInWords: amount of a trillion or more");
  const auto whole = static_cast<int64_t>(totalCents / 100);
  const auto cents = static_cast<int>(totalCents % 100);

  QString result;
  for (const Scale& scale : kScales) {
    // For 1501020 the groups are 0 billions, 1 million, 501 thousands and 20 units.
    const auto group = static_cast<int>((whole / scale.divisor) % 1000);
    if (group == 0) continue;
    if (!result.isEmpty()) result += QStringLiteral(", ");
    result += wordsOfGroup(group, oldForm);
    result += QLatin1String(group == 1 ? scale.singular : scale.plural);
  }
  // The singular is for a whole part of exactly 1. A whole part of 0 has written no words, so it
  // gets no currency name either.
  if (!result.isEmpty()) result += QLatin1Char(' ') + (whole == 1 ? singular : plural) + QLatin1Char(' ');

  // A fraction below one cent writes nothing: no "e CENTAVOS" without a
  // number.
  if (cents != 0) {
    if (!result.isEmpty()) result += QStringLiteral("e ");
    if (cents == 1)
      result += QStringLiteral("UM CENTAVO");
    else
      result += wordsBelowHundred(cents, oldForm) + QStringLiteral("CENTAVOS");
  }
  return result;
}

QString DateInWords(const QDate& date) {
  return QStringLiteral("%1 de %2 de %3")
      .arg(date.day(), 2, 10, QLatin1Char('0'))
      .arg(MonthName(date.month()))
      .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString MonthName(int month) {
  if (month < 1 || month > 13) return QString();
  return monthNames()[static_cast<size_t>(month - 1)];
}

QString MonthName(const QDate& date) {
  return date.isValid() ? MonthName(date.month()) : QString();
}

QString MonthName(const QString& text) {
  QString number = text.trimmed();
  number.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double value = QLocale::c().toDouble(number, &ok);
  // The bound keeps the cast to int defined for huge numbers; values from 14 to 1000 get their
  // empty text from MonthName(int).
  if (!ok || !std::isfinite(value) || std::fabs(value) > 1000.0) return QString();
  // "2,6" becomes 3 and gives "Março"; "2,5" goes to the even 2 and gives "Fevereiro".
  return MonthName(static_cast<int>(std::nearbyint(value)));
}

bool SameDateTime(const QDateTime& a, const QDateTime& b) {
  // Date and clock time are compared as each value shows them, with no conversion between time
  // zones.
  if (a.date() != b.date()) return false;
  const QTime ta = a.time();
  const QTime tb = b.time();
  return ta.hour() == tb.hour() && ta.minute() == tb.minute() && ta.second() == tb.second();
}

bool IsValidDateStr(const QString& text) {
  // Day, month and year must each be written in digits; the year has four.
  const QString day = text.mid(0, 2);
  const QString month = text.mid(2, 2);
  const QString year = text.mid(4, 4);
  auto digitsOnly = [](const QString& part, int size) {
    if (part.size() != size) return false;
    for (QChar c : part) {
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }
    return true;
  };
  // A text that is too short yields short parts, which fail on their size. The digits are checked
  // before toInt, which would also take signs and blanks.
  if (!digitsOnly(day, 2) || !digitsOnly(month, 2) || !digitsOnly(year, 4)) return false;
  const int y = year.toInt();
  return y >= 1 && QDate::isValid(y, month.toInt(), day.toInt());
}

namespace {
// Monday comes first, to agree with QDate::dayOfWeek(), which counts from 1 for Monday to 7 for
// Sunday.
const char* const kShortDays[] = {"seg", "ter", "qua", "qui", "sex", "sáb", "dom"};
const char* const kShortMonths[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                    "jul", "ago", "set", "out", "nov", "dez"};
} // namespace

// The stamp must hold a valid date, since day of week and month less one are the indexes into the
// two name tables.
QString StampText(const QDateTime& stamp) {
  const QDate d = stamp.date();
  const QTime t = stamp.time();
  return QStringLiteral("%1, %2 de %3 de %4 às %5:%6:%7")
      .arg(QString::fromUtf8(kShortDays[d.dayOfWeek() - 1]))
      .arg(d.day(), 2, 10, QLatin1Char('0'))
      .arg(QString::fromUtf8(kShortMonths[d.month() - 1]))
      .arg(d.year(), 4, 10, QLatin1Char('0'))
      .arg(t.hour(), 2, 10, QLatin1Char('0'))
      .arg(t.minute(), 2, 10, QLatin1Char('0'))
      .arg(t.second(), 2, 10, QLatin1Char('0'));
}

} // namespace ld
