#pragma once

#include "platform/Money.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>

class QIODevice;

// The fixed-width fields of the fiscal and payroll transfer files, shared by
// their writers (integration) and readers (exchange).
//
// A line is built field by field with TransferLine and written in one piece
// with writeTransferLine: Windows-1252, ended by CR LF. Field forms:
//   Z(n)  whole number, "0" in front up to n (a negative keeps its "-" after
//         the zeros: -12 in Z5 is "00-12")
//   N10   document number with ten digits, zero-filled
//   A(n)  text cut to n characters or blank-filled on the right
//   D     date "ddmmyyyy"; an absent date is the zero of the date scale,
//         "30121899"
//   Y     date "yyyymmdd"; an absent date is "18991230"
//   V15   amount in cents, rounded half away from zero, "0" in front up to 15
//         (a negative keeps its "-" after the zeros: "0000000000-1234")
//   R(n)  a column's text as the database returns it, cut or blank-filled to
//         n so that a null or short value never shifts the rest of the line
// Numbers and amounts are never cut: a value wider than its field is refused
// with TransferFieldError, and the line it belongs to is not written.
namespace ld::exchange {

// A value that does not fit its field. The message names the record type,
// the field and the value.
class TransferFieldError : public std::runtime_error {
public:
  TransferFieldError(const QString& recordType, const QString& field, const QString& value, int width);

  const QString& recordType() const { return m_recordType; }
  const QString& field() const { return m_field; }
  const QString& value() const { return m_value; }
  int width() const { return m_width; }

private:
  QString m_recordType;
  QString m_field;
  QString m_value;
  int m_width;
};

// The zero of the date scale (30 December 1899), written for absent dates.
QDate zeroDate();

// Field texts. Each throws TransferFieldError (naming `recordType` and
// `field`) when the value needs more than its width.
QString fieldZ(const QString& recordType, const QString& field, int64_t value, int width);
QString fieldN10(const QString& recordType, const QString& field, int64_t value);
QString fieldV15(const QString& recordType, const QString& field, Money amount);
// Texts are never refused.
QString fieldA(const QString& text, int width);
QString fieldR(const QString& text, int width);
QString fieldD(const QDate& date);
QString fieldY(const QDate& date);

// One record of a transfer file, built left to right. The record type given
// to the constructor is written first (positions 1-2) unless the line is a
// header line (TransferLine::header), which begins with its own fields.
class TransferLine {
public:
  explicit TransferLine(const QString& recordType);
  // A line that does not begin with its type; `label` names it in errors.
  static TransferLine header(const QString& label);

  TransferLine& text(const QString& literal); // written as it is
  TransferLine& blanks(int count);
  TransferLine& zeros(int count);
  TransferLine& z(const QString& field, int64_t value, int width);
  TransferLine& n10(const QString& field, int64_t value);
  TransferLine& a(const QString& value, int width);
  TransferLine& r(const QString& value, int width);
  TransferLine& d(const QDate& date);
  TransferLine& y(const QDate& date);
  TransferLine& v15(const QString& field, Money amount);

  const QString& recordType() const { return m_recordType; }
  const QString& line() const { return m_line; }
  int length() const { return static_cast<int>(m_line.size()); }

private:
  struct NoType {};
  TransferLine(const QString& label, NoType);

  QString m_recordType;
  QString m_line;
};

// Writes the line in Windows-1252 followed by CR LF. A character without a
// Windows-1252 byte is written as "?". Throws std::runtime_error when the
// device refuses the bytes.
void writeTransferLine(QIODevice& device, const QString& line);

// --- Reading ------------------------------------------------------------------

// A line or a field that cannot be read. The message names the field (empty
// for a problem of the line's bytes) and the position, counted from 1: the
// field's first position, or the byte at fault (0 for a field's text read
// apart from its line).
class TransferReadError : public std::runtime_error {
public:
  TransferReadError(const QString& field, int position, const QString& message);

  const QString& field() const { return m_field; }
  int position() const { return m_position; }

private:
  QString m_field;
  int m_position;
};

// The text of one line of a transfer file, given as its bytes without the
// line end, in Windows-1252. Bytes the writers never write are refused with
// their position: NUL, the five bytes Windows-1252 leaves undefined (81, 8D,
// 8F, 90, 9D) and the two- to four-byte sequences of UTF-8 (a file saved as
// UTF-8 would read with every accent turned into two characters, shifting
// the fields after it).
QString decodeTransferLine(QByteArrayView bytes);

// The characters at positions `from`..`from + width - 1` (counted from 1).
// A line that ends before the field does is refused, naming the field.
QString fieldAt(const QString& line, const QString& field, int from, int width);
// An amount written as V15: exactly 15 characters, zeros in front, the sign
// after the zeros or in front of them, two implied decimals. Anything else
// (fewer characters, blanks, letters) is refused, naming the field.
Money readV15(const QString& field, const QString& text);
// A whole number written as Z(width): exactly `width` characters, with the
// sign after the zeros or in front. Anything else is refused, naming the
// field.
int64_t readZ(const QString& field, const QString& text, int width);
// Dates written as D ("ddmmyyyy") or Y ("yyyymmdd"); the zero of the date
// scale and texts that are no date give nullopt.
std::optional<QDate> readD(const QString& text);
std::optional<QDate> readY(const QString& text);

} // namespace ld::exchange
