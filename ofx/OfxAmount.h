#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QStringView>

#include <optional>

// Amounts and dates as statement files write them, independent of the
// machine's regional settings.
namespace ld::ofx {

// An optional sign, digits and one decimal point, which may be "." or ",";
// blanks around the text and after the sign are allowed. When both "." and
// "," appear, the last one is the decimal point and the other groups the
// whole part in threes ("6.000.000,00", "1,234.56"). At most four decimals,
// held exactly. Anything else ("$120", "1,2,3", "1.234.567", "12,345678")
// gives nullopt.
std::optional<Money> parseAmount(QStringView text);

// The first eight characters as YYYYMMDD; whatever follows (time, time zone)
// is ignored. An invalid date (missing, short, "20120231") gives an invalid
// QDate.
QDate parseOfxDate(QStringView text);

} // namespace ld::ofx
