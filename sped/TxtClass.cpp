/*
 * Turns texts, numbers and dates into delimited fields, collects the finished lines in memory and
 * appends them to a file in Windows-1252 with CRLF ends. A filled field starts with the delimiter
 * and leaves its end open, so fields are simply concatenated and Add closes the line. Notes about
 * altered characters wait in m_pendingCleanUps until Add knows the register they belong to, so one
 * line must be added before the next is filled. Add calls WriteBuffer itself once the buffer limit
 * is reached.
 */
#include "sped/TxtClass.h"

#include "platform/Win1252.h"

#include <QFile>
#include <QFileDevice>
#include <QRegularExpression>

#include <algorithm>

namespace ld::sped {

namespace {

// Blanks and control characters at either end go, as the SPED writers
// always did it.
QString trimControls(const QString& value) {
  // Only code units up to 0x20 are cut, so a no-break space (U+00A0) stays, which QString::trimmed
  // would remove.
  qsizetype begin = 0;
  qsizetype end = value.size();
  while (begin < end && value.at(begin).unicode() <= 0x20)
    ++begin;
  while (end > begin && value.at(end - 1).unicode() <= 0x20)
    --end;
  if (begin == 0 && end == value.size()) return value;
  return value.mid(begin, end - begin);
}

// Besides the ASCII controls this covers U+0080 to U+009F and the Unicode line and paragraph
// separators, which some readers take as line breaks.
bool isControl(QChar c) {
  const char16_t u = c.unicode();
  return u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F) || u == 0x2028 || u == 0x2029;
}

// "1234,56": "," as the decimal separator, no grouping, rounded half away
// from zero. Money keeps four decimals, so more decimals are exact zeros.
QString brazilianNumber(Money value, int decimals) {
  // With 6 decimals, 12,3456 becomes "12,345600": four digits from Money, then two zeros.
  if (decimals <= 0) return value.toString(0, QLatin1Char(','));
  if (decimals <= Money::Decimals) return value.toString(decimals, QLatin1Char(','));
  return value.toString(Money::Decimals, QLatin1Char(',')) +
         QString(decimals - Money::Decimals, QLatin1Char('0'));
}

// Decimals of an amount mask such as "#0.00" or "0.0000".
int maskDecimals(const QString& mask) {
  // Group 2 holds the zeros after the point: "#0.00" gives 2, "0" leaves the group unmatched and
  // gives 0. A grouping mask such as "#,##0.00" does not match and throws.
  static const QRegularExpression form(QStringLiteral("^#*0+(\\.(0+))?$"));
  const auto match = form.match(mask);
  if (!match.hasMatch())
    throw EACBrTXTClassErro(QStringLiteral("Máscara \"%1\" não suportada para valores.").arg(mask));
  return static_cast<int>(match.capturedLength(2));
}

QString zeroPadded(int value, qsizetype width) {
  return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

// A date in the "ddmmyyyy" notation: runs of d, m and y are the day, month
// and year (two-letter runs zero-padded, "yy" the last two digits of the
// year); anything else is copied.
QString formatDate(const QDate& date, const QString& mask) {
  // Letter case is ignored, so "MM" and "mm" are both the month. For 5 March 2024, "dd/mm/yy"
  // gives "05/03/24" and "ddmmyyyy" gives "05032024".
  QString out;
  qsizetype i = 0;
  while (i < mask.size()) {
    const QChar c = mask.at(i).toLower();
    qsizetype run = 1;
    while (i + run < mask.size() && mask.at(i + run).toLower() == c)
      ++run;
    if (c == QLatin1Char('d'))
      out += zeroPadded(date.day(), std::min<qsizetype>(run, 2));
    else if (c == QLatin1Char('m'))
      out += zeroPadded(date.month(), std::min<qsizetype>(run, 2));
    else if (c == QLatin1Char('y'))
      out += run >= 3 ? zeroPadded(date.year(), 4) : zeroPadded(date.year() % 100, 2);
    else
      out += mask.mid(i, run);
    i += run;
  }
  return out;
}

// A failed open is not reported here: WriteBuffer tests isOpen and takes the error text from the
// device. Append mode keeps what earlier flushes wrote.
std::unique_ptr<QIODevice> openForAppend(const QString& fileName) {
  auto file = std::make_unique<QFile>(fileName);
  (void)file->open(QIODevice::WriteOnly | QIODevice::Append);
  return file;
}

QString notANumberText() {
  return QStringLiteral("Parâmetro \"Value\" não possui um valor numérico.");
}

} // namespace

// The text is stored as UTF-8, which message() decodes again, so accents survive the trip through
// what().
EACBrTXTClassErro::EACBrTXTClassErro(const QString& message) : std::runtime_error(message.toStdString()) {}

QString EACBrTXTClassErro::message() const {
  return QString::fromUtf8(what());
}

TACBrTXTClass::TACBrTXTClass() : m_fileOpener(openForAppend) {}

TACBrTXTClass::~TACBrTXTClass() = default;

// Zero, also the result of a negative value, turns off the automatic flush in Add.
void TACBrTXTClass::setLinhasBuffer(int value) {
  m_linhasBuffer = std::max(value, 0);
}

void TACBrTXTClass::setFileOpener(FileOpener opener) {
  m_fileOpener = opener ? std::move(opener) : FileOpener(openForAppend);
}

// Lines and pending notes are not copied: both objects then append to the same file, in the order
// in which they flush.
void TACBrTXTClass::copyFileSettingsTo(TACBrTXTClass& other) const {
  other.m_nomeArquivo = m_nomeArquivo;
  other.m_linhasBuffer = m_linhasBuffer;
  other.m_fileOpener = m_fileOpener;
}

QString TACBrTXTClass::cleanText(const QString& value, bool removeDelimiter) {
  QString text = value;
  // The delimiter goes before trimming, so blanks it shielded are cut too: "| ABC" becomes "ABC".
  // Controls are replaced after trimming, so those at the ends vanish instead of turning into
  // spaces.
  if (removeDelimiter && m_replaceDelimitador && !m_delimitador.isEmpty() && text.contains(m_delimitador)) {
    text.remove(m_delimitador);
    m_pendingCleanUps.append(
        QStringLiteral("delimitador \"%1\" retirado do texto \"%2\"").arg(m_delimitador, value.simplified()));
  }
  if (m_trimString) text = trimControls(text);
  if (std::any_of(text.cbegin(), text.cend(), isControl)) {
    for (QChar& c : text) {
      if (isControl(c)) c = QLatin1Char(' ');
    }
    m_pendingCleanUps.append(
        QStringLiteral("quebra de linha ou caractere de controle trocado por espaço no texto \"%1\"")
            .arg(text));
  }
  return text;
}

QString TACBrTXTClass::LFill(const QString& value, int size, bool nulo, QChar fill) {
  if (nulo && value.isEmpty()) return m_delimitador;
  QString text = cleanText(value, true);
  // Size 0 keeps any length. With size 3 and fill "0", "7" becomes "007" and "12345" is cut to
  // "123".
  if (size > 0 && size < text.size())
    text.truncate(size);
  else if (size > text.size())
    text.prepend(QString(size - text.size(), fill));
  return m_delimitador + text;
}

QString TACBrTXTClass::RFill(const QString& value, int size, QChar fill) {
  QString text = cleanText(value, true);
  if (size > 0 && size < text.size())
    text.truncate(size);
  else if (size > text.size())
    text.append(QString(size - text.size(), fill));
  if (fill == QLatin1Char('?')) text.replace(QLatin1Char(' '), QLatin1Char('?'));
  return m_delimitador + text;
}

QString TACBrTXTClass::amountText(Money value, int size, int decimal, bool nulo, QChar fill,
                                  const QString& mask) {
  // A mask passed by the caller wins over m_curMascara. A mask other than "#" writes the decimal
  // comma and ignores size, decimal and fill; without one the digits are written with no
  // separator.
  const QString& useMask = mask.isEmpty() ? m_curMascara : mask;
  if (nulo && value.isZero()) return m_delimitador;
  if (!useMask.isEmpty() && useMask != QLatin1String("#"))
    return m_delimitador + brazilianNumber(value, maskDecimals(useMask));
  QString digits = brazilianNumber(value, decimal);
  // Drops the comma: "1234,56" with 2 decimals has it at index 7 - 2 - 1 = 4, leaving "123456".
  if (decimal > 0) digits.remove(digits.size() - decimal - 1, 1);
  // Going through an integer drops leading zeros: 0,05 gives "005", then 5, where the other branch
  // keeps "005" before padding. An amount that rounds to zero, such as 0,001, ends as an empty
  // field.
  if (nulo) return LFill(static_cast<int64_t>(digits.toLongLong()), size, true, fill);
  return LFill(digits, size, false, fill);
}

QString TACBrTXTClass::LFill(Money value, int size, int decimal, bool nulo, QChar fill, const QString& mask) {
  return amountText(value, size, decimal, nulo, fill, mask);
}

QString TACBrTXTClass::LFill(int64_t value, int size, bool nulo, QChar fill) {
  if (nulo && value == 0) return m_delimitador;
  return LFill(QString::number(value), size, false, fill);
}

QString TACBrTXTClass::LFill(const QDate& value, const QString& mask, bool nulo) {
  if (!value.isValid()) {
    if (nulo) return m_delimitador;
    // The zero date of the files' origin: 30 December 1899.
    return m_delimitador + formatDate(QDate(1899, 12, 30), mask);
  }
  return m_delimitador + formatDate(value, mask);
}

QString TACBrTXTClass::DFill(Money value, int decimal, bool nulo) {
  if (nulo && value.isZero()) return m_delimitador;
  return m_delimitador + brazilianNumber(value, decimal);
}

// Only a missing value gives an empty field; a zero that was given is written, as "0,00" with 2
// decimals.
QString TACBrTXTClass::VDFill(const SpedVariant& value, int decimal) {
  if (value.isUnassigned() || value.isNull()) return m_delimitador;
  if (!value.isNumber()) throw EACBrTXTClassErro(notANumberText());
  return DFill(value.value(), decimal, false);
}

QString TACBrTXTClass::VLFill(const SpedVariant& value, int size, int decimal, QChar fill,
                              const QString& mask) {
  if (value.isUnassigned() || value.isNull()) return m_delimitador;
  if (!value.isNumber()) throw EACBrTXTClassErro(notANumberText());
  return amountText(value.value(), size, decimal, false, fill, mask);
}

QString TACBrTXTClass::LFill(const SpedVariant& value, const QString& registro, const QString& campo,
                             int size, int decimal, QChar fill, const QString& mask) {
  // An unassigned value passes both checks and is written as zero, because value() is zero in that
  // state. Null is refused with the register and field named.
  if (value.isNull())
    throw EACBrTXTClassErro(
        QStringLiteral("Registro %1: o campo %2 não possui valor (nulo) e deve ser numérico.")
            .arg(registro, campo));
  if (value.state() == SpedVariant::State::NotANumber) throw EACBrTXTClassErro(notANumberText());
  return amountText(value.value(), size, decimal, false, fill, mask);
}

void TACBrTXTClass::reportCleanUps(const QString& line) {
  if (m_pendingCleanUps.isEmpty()) return;
  // The register code is the text between the first two delimiters, "J051" in "|J051|1|"; a line
  // that does not start with the delimiter gives its first four characters.
  QString code = line;
  if (!m_delimitador.isEmpty() && code.startsWith(m_delimitador)) {
    code = code.mid(m_delimitador.size());
    const qsizetype end = code.indexOf(m_delimitador);
    if (end >= 0) code.truncate(end);
  } else {
    code.truncate(4);
  }
  // The list is emptied before the handler runs, so a handler that fills or adds further lines
  // neither repeats these notes nor changes the list being walked.
  const QStringList notes = std::exchange(m_pendingCleanUps, {});
  for (const QString& note : notes)
    AssignError(QStringLiteral("Registro %1: %2.").arg(code, note));
}

int TACBrTXTClass::Add(const QString& line, bool addDelimitador) {
  QString text = m_trimString ? trimControls(line) : line;
  if (text.isEmpty()) {
    // Notes of a dropped line are discarded, otherwise they would be reported under the next
    // line's register.
    m_pendingCleanUps.clear();
    return -1;
  }
  if (addDelimitador) text += m_delimitador;
  // A line is never broken, whatever a writer put into it.
  if (std::any_of(text.cbegin(), text.cend(), isControl)) {
    for (QChar& c : text) {
      if (isControl(c)) c = QLatin1Char(' ');
    }
    m_pendingCleanUps.append(QStringLiteral("quebra de linha ou caractere de controle trocado por espaço"));
  }
  // The whole line is tried first; the search character by character runs only when something
  // cannot be encoded.
  bool encodable = true;
  (void)win1252::encode(text, &encodable);
  if (!encodable) {
    QString written;
    QStringList lost;
    written.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
      // A surrogate pair is taken as one character, so an emoji becomes one "?" and not two.
      const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
      const QString character = text.mid(i, width);
      bool ok = true;
      (void)win1252::encode(character, &ok);
      if (ok) {
        written += character;
      } else {
        written += QLatin1Char('?');
        lost.append(character);
      }
      i += width;
    }
    m_pendingCleanUps.append(
        QStringLiteral("caractere sem representação em Windows-1252 gravado como \"?\": %1")
            .arg(lost.join(u' ')));
    text = written;
  }
  // Reported before the flush below, so the notes get out even when WriteBuffer throws.
  reportCleanUps(text);
  m_conteudo.append(text);
  // Taken before a possible flush, which empties the list: the index is a position in the current
  // buffer, not in the file.
  const int index = static_cast<int>(m_conteudo.size() - 1);
  if (m_linhasBuffer > 0 && m_conteudo.size() >= m_linhasBuffer) WriteBuffer();
  return index;
}

void TACBrTXTClass::WriteBuffer() {
  if (m_nomeArquivo.isEmpty()) throw EACBrTXTClassErro(QStringLiteral("\"NomeArquivo\" não especificado"));
  QByteArray bytes;
  // Windows-1252 needs one byte per character, plus two for the CRLF.
  qsizetype total = 0;
  for (const QString& line : std::as_const(m_conteudo))
    total += line.size() + 2;
  bytes.reserve(total);
  for (const QString& line : std::as_const(m_conteudo)) {
    bytes += win1252::encode(line);
    bytes += "\r\n";
  }
  const std::unique_ptr<QIODevice> device = m_fileOpener(m_nomeArquivo);
  if (!device || !device->isOpen())
    throw EACBrTXTClassErro(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2")
                                .arg(m_nomeArquivo, device ? device->errorString() : QString()));
  // QFile buffers its writes, so an error such as a full disk may show only at the flush. Devices
  // that are not files are judged by the byte count alone.
  bool ok = device->write(bytes) == bytes.size();
  if (auto* file = qobject_cast<QFileDevice*>(device.get())) ok = file->flush() && ok;
  if (!ok)
    throw EACBrTXTClassErro(
        QStringLiteral("Erro ao gravar o arquivo \"%1\": %2").arg(m_nomeArquivo, device->errorString()));
  device->close();
  // Reached only after a successful write, so a failure leaves the lines in memory. Without a
  // buffer limit they stay there after writing too.
  if (m_linhasBuffer > 0) m_conteudo.clear();
}

void TACBrTXTClass::LoadFromFile() {
  if (m_nomeArquivo.isEmpty())
    throw EACBrTXTClassErro(QStringLiteral("\"Nome do Arquivo\" não especificado"));
  QString text;
  try {
    text = win1252::readFile(m_nomeArquivo);
  } catch (const std::runtime_error& e) {
    throw EACBrTXTClassErro(QString::fromUtf8(e.what()));
  }
  // The CRLF alternative must come first, or each CRLF would split twice and add an empty line.
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  QStringList lines = text.split(lineBreak);
  // The break that ends the last line leaves one empty entry: "A\r\nB\r\n" splits into "A", "B"
  // and "". Only that one goes; earlier blank lines stay.
  if (!lines.isEmpty() && lines.constLast().isEmpty()) lines.removeLast();
  m_conteudo = lines;
}

void TACBrTXTClass::Reset() {
  m_conteudo.clear();
  m_pendingCleanUps.clear();
}

void TACBrTXTClass::Check(bool condition, const QString& message) {
  if (!condition) AssignError(message);
}

void TACBrTXTClass::Check(bool condition, const QString& format, const QVariantList& args) {
  if (condition) return;
  // Each placeholder takes the next argument as plain text, without applying width or precision:
  // "%s: %d%%" with "J051" and 3 gives "J051: 3%". Placeholders beyond the last argument vanish.
  static const QRegularExpression placeholder(QStringLiteral("%%|%[-0-9.]*[sdfgux]"));
  QString message;
  qsizetype last = 0;
  qsizetype next = 0;
  auto it = placeholder.globalMatch(format);
  while (it.hasNext()) {
    const auto match = it.next();
    message += format.mid(last, match.capturedStart() - last);
    if (match.captured() == QLatin1String("%%"))
      message += QLatin1Char('%');
    else if (next < args.size())
      message += args.at(next++).toString();
    last = match.capturedEnd();
  }
  message += format.mid(last);
  AssignError(message);
}

void TACBrTXTClass::AssignError(const QString& message) {
  // Without a handler the message is dropped. Nothing is thrown here, so a failed Check lets the
  // caller go on unless the handler throws.
  if (m_onError) m_onError(message);
}

} // namespace ld::sped
