#pragma once

#include "platform/Money.h"
#include "platform/db/Value.h"

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace ld::report {

// Separators and names used when a report turns values into text. Every report
// carries its own copy; nothing here is process-wide.
struct FormatSettings {
  QChar decimalSeparator = QLatin1Char(',');
  QChar thousandSeparator = QLatin1Char('.'); // a null QChar: no grouping
  QChar dateSeparator = QLatin1Char('/');
  QChar timeSeparator = QLatin1Char(':');
  QStringList shortMonthNames = {"jan", "fev", "mar", "abr", "mai", "jun",
                                 "jul", "ago", "set", "out", "nov", "dez"};
  QStringList longMonthNames = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
  QStringList shortDayNames = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
  QStringList longDayNames = {"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                              "quinta-feira", "sexta-feira",   "sábado"};
};

// An exact decimal number: mantissa x 10^-scale (scale 0..18).
struct Decimal {
  std::int64_t mantissa = 0;
  int scale = 0;

  static Decimal fromMoney(Money m) { return {m.units(), Money::Decimals}; }
  static Decimal fromInt(std::int64_t v) { return {v, 0}; }
  // For floating-point columns only (never amounts): keeps up to nine decimals.
  static Decimal fromDouble(double v);
  bool isZero() const { return mantissa == 0; }
  // Plain machine text, e.g. "-1234.5600" (the scale's digits, '.' separator).
  QString toPlainString() const;
};

// Numeric display formats in the style the templates use:
//   "#,0.00;(#,0.00)"  positive;negative[;zero] sections, the negative section
//                       written without an automatic minus sign
//   ",0.00"            grouping (a ',' anywhere in the integer part), two decimals
//   "0000"             zero-filled to at least four digits
//   ",0.####"          up to four decimals, trailing zeros dropped
//   ",0.00 %"          literal text before and after the digits is kept
// The value is rounded half away from zero to the decimals the format shows; a
// value that rounds to zero never prints with a minus sign or in the negative
// section. An empty format prints every significant decimal without grouping.
QString formatNumber(const Decimal& value, const QString& format, const FormatSettings& settings);
QString formatMoney(Money value, const QString& format, const FormatSettings& settings);
QString formatInt(std::int64_t value, const QString& format, const FormatSettings& settings);

// Date and time formats: d dd ddd dddd, m mm mmm mmmm (minutes after h/hh),
// yy yyyy, h hh, n nn (minutes), s ss, z zzz, '/' and ':' as the settings'
// separators, text in quotes kept as written. Letters are case-insensitive
// ("DD/MM/YYYY" = "dd/mm/yyyy").
QString formatDateTime(const QDateTime& value, const QString& format, const FormatSettings& settings);
QString formatDate(const QDate& value, const QString& format, const FormatSettings& settings);

// A value of any kind as printed by a data field: NULL prints nothing, numbers
// and dates use `format` (dates default to "dd/mm/yyyy"), texts print as they
// are. With blankWhenZero a numeric zero prints nothing.
QString formatValue(const db::Value& value, const QString& format, const FormatSettings& settings,
                    bool blankWhenZero = false);

// True for the numeric alternatives of a value (integer, money, floating point).
bool isNumeric(const db::Value& value);
// The number a value holds, exactly (nullopt for non-numeric values).
std::optional<Decimal> toDecimal(const db::Value& value);

} // namespace ld::report
