#pragma once

#include "platform/Money.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <cstdint>

// Text helpers shared by every subsystem: padding and cutting for fixed-width
// files and text-mode printing, "S"/"N" flags, delimited tokens, tag
// substitution in templates and line wrapping of history texts.
//
// Lengths and positions count characters; positions start at 1. A width or a
// count below 1 never wraps around into a huge number: it gives an empty fill.
namespace ld {

// --- Texts and padding -------------------------------------------------------

// Text repeated Count times. The count is a 16-bit quantity: below 1 gives an
// empty text, above 65535 is limited to 65535.
QString Replicate(const QString& text, int count);
// Text repeated Count times, 32-bit count; 0 or less gives an empty text.
QString ReplicateStr(const QString& text, int count);
// Count blanks.
QString Spaces(int count);
// Text followed by Count blanks.
QString AddSpaces(int count, const QString& text);

// The first Width characters when Text is longer than Width; otherwise Text
// followed by Fill repeated (Width - length) times.
QString PadRight(const QString& text, const QString& fill, int width);
// Blanks before Text up to Width; a longer text is cut to its first Width
// characters.
QString PadLeft(int width, const QString& text);
// Fill before Text up to Width; a text not shorter than Width is cut to its
// first Width characters.
QString PadLeftChar(const QString& text, int width, QChar fill);
// "0" before Text up to Width; never cut.
QString PadZeros(const QString& text, int width);
// PadLeftChar of the trimmed text with "0" (so it is cut when longer).
QString ZeroFill(const QString& text, int width);
// ZeroFill of the value's decimal text.
QString IntToZeroStr(int width, int64_t value);
// The value's decimal text with "0" in front up to Width (at most 255
// characters in all); never cut. A negative value keeps its "-" after the
// fill zeros: ZeroPadInt(-12, 5) is "00-12".
QString ZeroPadInt(int32_t value, int width);
// The first N characters (empty for N below 1).
QString LeftStr(const QString& text, int n);

// The amount with two decimals (half away from zero), every "." and ","
// removed, then "0" in front up to Width; never cut. A negative amount keeps
// its "-" after the fill zeros: -12,34 in 15 gives "0000000000-1234".
QString CurrencyToDigits(int width, Money amount);

// The amount rounded to Decimals places, half away from zero (the rounding of
// a "%.Nf" format). Decimals 4 or more leave the amount as it is; a negative
// count throws std::invalid_argument.
Money RoundDecimals(int decimals, Money value);

// True when Text is empty once control characters and blanks are trimmed
// from both ends.
bool IsEmptyStr(const QString& text);
// True when every character is a digit 0-9 (true for an empty text).
bool IsNumeric(const QString& text);
// The digits 0-9 of Text, in order.
QString OnlyDigits(const QString& text);
QString ExtractDigits(const QString& text);
// True when Part occurs in Text (case-sensitive); an empty Part never occurs.
bool ContainsStr(const QString& part, const QString& text);
// Index of the first element of Items equal to Text (case-sensitive), -1
// when none.
int IndexOfStr(const QString& text, const QStringList& items);
// Every occurrence of Old replaced by New, left to right; the search goes on
// after the inserted text, so a New that contains Old is safe. An empty Old
// leaves Text as it is.
QString ReplaceAll(const QString& oldText, const QString& newText, const QString& text);

// "S" for true, "N" for false.
QString BoolToSN(bool flag);
// True when Text is "S" or "s".
bool SNToBool(const QString& text);
int IfInt(bool condition, int a, int b);
// Path with the directory separator appended when it is not empty and does not
// end in one ("/" or "\").
QString AddBackslash(const QString& path);

// --- Delimited tokens, tags and wrapping ---------------------------------------

// Looks for Delimiter from Position up to the next-to-last character. Found at
// P: returns the text between it and the next Delimiter and moves Position
// onto that closing Delimiter, so the next call returns the next field (a
// token with no closing Delimiter runs to the end of the text and Position
// moves past the end). Not found: returns " " (one blank) and leaves Position
// as it is. A Position below 1 counts as 1.
QString GetToken(int& position, const QString& text, QChar delimiter);
// GetToken on Delimiter + Text + Delimiter; Position counts in that framed
// text. The line "a|b|c" read from Position 1 gives a, b, c, then " ".
QString GetTokenPiped(int& position, const QString& text, QChar delimiter);

// Replaces every tag "<<Name>>" (case-sensitive) by Value, left to right. The
// tag runs from "<<" to the character after the first ">" that follows the
// name's first character, so "<<Name" also matches a longer tag that begins
// with Name (replace the longer tag first). A "<<Name" with no ">" after it
// ends the replacement. The search goes on after the inserted Value.
QString ReplaceTag(const QString& text, const QString& name, const QString& value);

// Splits the first printable line off Text. A carriage return within the
// first Width characters ends the line there (Rest starts after the CR and
// the LF that follows it). A text not longer than Width is the whole line
// (Rest " "). Otherwise the line ends at the last blank within the first
// Width characters (a blank exactly at Width stays at its end) and Rest is the
// text after that blank; with no blank there, the line is the first Width
// characters and Rest the text after them. A Width below 1 puts the whole
// text on the line. Rest " " (one blank) means nothing is left.
void WrapLine(const QString& text, QString& rest, int width, QString& line);

} // namespace ld
