/*
 * Turns register fields into pipe-separated lines. Each register has a code and a fixed number of
 * fields, which the setters fill by position after cleaning, cutting or formatting the value.
 * composeLine() then joins code and fields in order through the line builder and, depending on the
 * register's form, empties the fields for the next record. A field that was not set still takes
 * its place in the line as an empty one.
 */
#include "exchange/ManadRegisters.h"

#include "framework/base/StrUtils.h"

#include <algorithm>
#include <stdexcept>

namespace ld::exchange {

namespace {

bool breaksTheLine(QChar c) {
  return c == QLatin1Char('|') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// "|" would split the field, CR and LF the line. A text without them is
// shared, not copied.
QString manadFieldText(const QString& value) {
  if (std::none_of(value.cbegin(), value.cend(), breaksTheLine)) return value;
  QString text = value;
  // Each character is replaced by one space, so the length stays the same: "a|b" becomes "a b".
  for (QChar& c : text)
    if (breaksTheLine(c)) c = QLatin1Char(' ');
  return text;
}

} // namespace

// The first field replaces what the buffer held, which is how one builder serves line after line;
// the others are appended behind a bar.
void TUtil::AddField(const QString& value, bool first) {
  if (first) {
    m_line = value;
    return;
  }
  m_line += QLatin1Char('|');
  m_line += value;
}

// The line builder is not created here; each direct subclass does that in its constructor.
TManad::TManad(const QString& code, int fieldCount, ManadLineForm form)
    : m_code(code), m_form(form), m_fields(static_cast<std::size_t>(fieldCount)) {}

TManad::~TManad() = default;

const QString& TManad::field(int position) const {
  // Positions count from 1 and leave out the register code. A wrong one throws instead of reaching
  // into another field.
  if (position < 1 || position > static_cast<int>(m_fields.size()))
    throw std::out_of_range("MANAD register field out of range");
  return m_fields[static_cast<std::size_t>(position - 1)];
}

QString& TManad::slot(int position) {
  if (position < 1 || position > static_cast<int>(m_fields.size()))
    throw std::out_of_range("MANAD register field out of range");
  return m_fields[static_cast<std::size_t>(position - 1)];
}

// Code "I005" with fields "G" and empty gives "I005|G|" before any closing part.
QString TManad::composeLine() {
  m_util->AddField(m_code, true);
  for (const QString& f : m_fields)
    m_util->AddField(f, false);
  if (m_form.closingBar) m_util->AddField(m_util->closing(), false);
  QString line = m_util->line();
  // The line is copied out first, so emptying the fields does not affect it.
  if (!m_form.keepsFields) ClearFields();
  return line;
}

void TManad::emptyFields() {
  // Clears the texts but keeps the number of fields, and with it the number of bars.
  for (QString& f : m_fields)
    f.clear();
}

void TManad::setWhole(int position, const QString& value) {
  slot(position) = manadFieldText(value);
}

void TManad::setFirst(int position, const QString& value, int length) {
  setWhole(position, value.left(length));
}

void TManad::setDigits(int position, const QString& value) {
  setWhole(position, OnlyDigits(value));
}

// Digits are picked before the cut, so punctuation takes up no room: "12.345-6" cut to 4 gives
// "1234".
void TManad::setDigitsFirst(int position, const QString& value, int length) {
  setWhole(position, OnlyDigits(value).left(length));
}

void TManad::setDate(int position, const QDate& value) {
  // Lines come in date order: the last date's text serves again.
  if (value != m_lastDate) {
    m_lastDate = value;
    // An invalid date gives an empty field.
    m_lastDateText = value.isValid() ? value.toString(QStringLiteral("ddMMyyyy")) : QString();
  }
  // The text holds digits only, so it needs no cleaning.
  slot(position) = m_lastDateText;
}

TManadRovevozo::TManadRovevozo(const QString& code, int fieldCount, ManadLineForm form)
    : TManad(code, fieldCount, form) {
  // composeLine() uses the builder without a null check, so a new direct subclass must create one
  // as well.
  m_util = std::make_unique<TUtil>();
}

TManadLanRovevozo::TManadLanRovevozo(const QString& code, int fieldCount, ManadLineForm form)
    : TManad(code, fieldCount, form) {
  m_util = std::make_unique<TUtil>();
}

TManadEncerramento::TManadEncerramento(const QString& code, int fieldCount, ManadLineForm form)
    : TManad(code, fieldCount, form) {
  m_util = std::make_unique<TUtil>();
}

namespace {
constexpr ManadLineForm kEndsInBar{true, false};
constexpr ManadLineForm kCount{false, true};
constexpr ManadLineForm kCountEndsInBar{true, true};
} // namespace

// The number is the field count without the code; the highest position a setter uses must not
// exceed it, or the setter throws.
TRegistro0000::TRegistro0000() : TManadRovevozo(QStringLiteral("0000"), 16) {}
TRegistro0001::TRegistro0001() : TManadRovevozo(QStringLiteral("0001"), 1, kEndsInBar) {}
TRegistro0050::TRegistro0050() : TManadRovevozo(QStringLiteral("0050"), 17) {}
TRegistro0100::TRegistro0100() : TManadRovevozo(QStringLiteral("0100"), 9) {}
TRegistro0990::TRegistro0990() : TManadRovevozo(QStringLiteral("0990"), 1, kCount) {}
TRegistroI001::TRegistroI001() : TManadLanRovevozo(QStringLiteral("I001"), 1, kEndsInBar) {}
TRegistroI005::TRegistroI005() : TManadLanRovevozo(QStringLiteral("I005"), 2) {}
TRegistroI050::TRegistroI050() : TManadLanRovevozo(QStringLiteral("I050"), 7) {}
TRegistroI100::TRegistroI100() : TManadLanRovevozo(QStringLiteral("I100"), 3) {}
TRegistroI150::TRegistroI150() : TManadLanRovevozo(QStringLiteral("I150"), 8) {}
TRegistroI200::TRegistroI200() : TManadLanRovevozo(QStringLiteral("I200"), 10) {}
TRegistroI250::TRegistroI250() : TManadLanRovevozo(QStringLiteral("I250"), 4) {}
TRegistroI990::TRegistroI990() : TManadLanRovevozo(QStringLiteral("I990"), 1, kCountEndsInBar) {}
TRegistro9001::TRegistro9001() : TManadEncerramento(QStringLiteral("9001"), 1, kCount) {}
TRegistro9900::TRegistro9900() : TManadEncerramento(QStringLiteral("9900"), 2, kCount) {}
TRegistro9990::TRegistro9990() : TManadEncerramento(QStringLiteral("9990"), 1, kCount) {}
TRegistro9999::TRegistro9999() : TManadEncerramento(QStringLiteral("9999"), 1, kCount) {}

} // namespace ld::exchange
