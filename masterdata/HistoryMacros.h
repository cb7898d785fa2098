#pragma once

#include <QDate>
#include <QString>

// The macros a standard history's text may hold, filled in when the text
// becomes an entry's history: "{MAtu}" and "{MAnt}" the month of the entry
// and the month before it ("MM/YYYY"), "{UD}" and "{UC}" the debit and
// credit accounts, "{NF}" an invoice number. "@" is not replaced: it marks
// where the cursor stops so that the user completes the text. Macros match
// exactly, case included.
namespace ld::masterdata {

// The legend shown as the hint of a history field, one macro per line.
QString HistoryMacroLegend();

// Fills the macros of a history text: "{NF}" when the invoice number is not
// empty, "{UD}" and "{UC}" when their texts are not empty, "{MAtu}" and
// "{MAnt}" when the entry date is on or after the exercise start (any valid
// date when there is no exercise start). Only the template's own text is
// searched: whatever a macro inserts stays as it is, even when it looks
// like a macro itself.
QString ExpandHistoryMacros(const QString& historyTemplate, const QString& debitText,
                            const QString& creditText, const QString& invoiceNumber, const QDate& entryDate,
                            const QDate& exerciseStart);

} // namespace ld::masterdata
