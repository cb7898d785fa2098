#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// Amounts, numbers and dates written out in Portuguese words, and the date
// checks that go with them.
namespace ld {

// The amount in upper-case words without accents, as printed on cheques and
// on the opening and closing terms of the books:
//   1.501.020,35 (REAL, REAIS) -> "UM MILHAO, QUINHENTOS e UM MIL, VINTE  REAIS e TRINTA e CINCO CENTAVOS"
//   100 -> "CEM  REAIS ", 0,01 -> "UM CENTAVO".
// Every number word is followed by one blank and a scale word comes straight
// after it, so the blanks fall as above. The amount counts in whole cents
// (fractions of a cent are dropped) and by its absolute value. OldForm writes
// one as "HUM". Amounts of 1.000.000.000.000 or more throw std::out_of_range.
QString AmountInWords(const QString& singular, const QString& plural, bool oldForm, Money amount);

// "05 de Março de 2024".
QString DateInWords(const QDate& date);

// A moment as the screens show a record's last change, with Brazilian short
// names and the 24-hour clock: "qui, 02 de mai de 2024 às 14:30:00".
QString StampText(const QDateTime& stamp);

// "Janeiro" .. "Dezembro" for 1 .. 12, "13º Salário" for 13, empty otherwise.
QString MonthName(int month);
QString MonthName(const QDate& date);
// A numeric text ("3", " 12 ", "2,6"); a fraction is rounded to the nearest
// month (halves to even). Anything that is not a number gives empty.
QString MonthName(const QString& text);

// True when A and B fall on the same day with the same hour, minute and
// second (milliseconds ignored).
bool SameDateTime(const QDateTime& a, const QDateTime& b);

// True when Text as "ddmmyyyy" (characters 1-2 day, 3-4 month, 5-8 year)
// makes a calendar date.
bool IsValidDateStr(const QString& text);

} // namespace ld
