#pragma once

#include "platform/Money.h"
#include "sped/SpedVariant.h"

#include <QChar>
#include <QDate>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

namespace ld::sped {

// The error the line builder raises (no file name, a value that is no
// number, a file that cannot be written).
class EACBrTXTClassErro : public std::runtime_error {
public:
  explicit EACBrTXTClassErro(const QString& message);
  QString message() const;
};

// Builds the delimited lines of a SPED text file and writes them to disk.
//
// Every fill returns one field preceded by the delimiter; a writer joins the
// register code and its fields and hands the line to Add, which closes it
// with one more delimiter and buffers it. The buffered lines go to the file
// (Windows-1252, CR LF after every line, the last one included) every
// LinhasBuffer lines, so a file of any size is streamed.
//
// Texts never break the framing: with ReplaceDelimitador on the delimiter is
// removed from text values, and line breaks and other control characters
// inside a text become a blank. A character Windows-1252 cannot hold is
// buffered as "?". Each of these clean-ups is reported through OnError,
// naming the register code of the line it happened in.
//
// Amounts are Money and are formatted without the process locale: "," is
// the decimal separator whatever LC_NUMERIC says, and values are rounded
// half away from zero.
class TACBrTXTClass {
public:
  using ErrorHandler = std::function<void(const QString& message)>;
  // Opens `fileName` for appending (creating it when missing). Tests inject
  // a failing device here; the default opens a QFile.
  using FileOpener = std::function<std::unique_ptr<QIODevice>(const QString& fileName)>;

  TACBrTXTClass();
  virtual ~TACBrTXTClass();
  TACBrTXTClass(const TACBrTXTClass&) = delete;
  TACBrTXTClass& operator=(const TACBrTXTClass&) = delete;

  // --- settings -----------------------------------------------------------
  int LinhasBuffer() const { return m_linhasBuffer; }
  void setLinhasBuffer(int value); // negative values store 0
  const QString& NomeArquivo() const { return m_nomeArquivo; }
  void setNomeArquivo(const QString& value) { m_nomeArquivo = value; }
  const ErrorHandler& OnError() const { return m_onError; }
  void setOnError(ErrorHandler handler) { m_onError = std::move(handler); }
  const QString& Delimitador() const { return m_delimitador; }
  void setDelimitador(const QString& value) { m_delimitador = value; }
  bool TrimString() const { return m_trimString; }
  void setTrimString(bool value) { m_trimString = value; }
  const QString& CurMascara() const { return m_curMascara; }
  void setCurMascara(const QString& value) { m_curMascara = value; }
  bool ReplaceDelimitador() const { return m_replaceDelimitador; }
  void setReplaceDelimitador(bool value) { m_replaceDelimitador = value; }
  const FileOpener& fileOpener() const { return m_fileOpener; }
  void setFileOpener(FileOpener opener); // empty: back to the default

  // Gives `other` this builder's file name, buffer size and file opener (a
  // writer hands its main builder's file settings to every block).
  void copyFileSettingsTo(TACBrTXTClass& other) const;

  // The buffered lines.
  QStringList& Conteudo() { return m_conteudo; }
  const QStringList& Conteudo() const { return m_conteudo; }

  // --- fields -------------------------------------------------------------
  // Text, filled on the left with `fill` up to `size` (cut to its first
  // `size` characters when longer; size 0 leaves it as it is). With `nulo`
  // an empty text gives an empty field.
  QString LFill(const QString& value, int size = 0, bool nulo = false, QChar fill = QLatin1Char('0'));
  // Text filled on the right; with fill "?" every blank becomes "?".
  QString RFill(const QString& value, int size = 0, QChar fill = QLatin1Char(' '));
  // Amount. The mask is `mask`, or CurMascara when empty: "#0.00" (or any
  // "#0.0..." / "0.0..." form) writes the amount with "," and that many
  // decimals, e.g. 1234,50; "#" or no mask writes the digits only with
  // `decimal` implied decimals, filled on the left to `size` (1234.5, size
  // 10, 2 decimals: 0000123450). With `nulo` zero gives an empty field.
  // Any other mask raises EACBrTXTClassErro.
  QString LFill(Money value, int size, int decimal = 2, bool nulo = false, QChar fill = QLatin1Char('0'),
                const QString& mask = QString());
  // Integer: its digits (and "-"), filled as a text of `size`.
  QString LFill(int64_t value, int size = 0, bool nulo = false, QChar fill = QLatin1Char('0'));
  // Date. `mask` in the "ddmmyyyy" notation (d day, m month, y year; other
  // characters literal). An invalid QDate is the zero date: empty with
  // `nulo`.
  QString LFill(const QDate& value, const QString& mask = QStringLiteral("ddmmyyyy"), bool nulo = true);
  // Amount with "," and `decimal` decimals (no mask, no fill).
  QString DFill(Money value, int decimal = 2, bool nulo = false);
  // As DFill; unassigned or null gives an empty field; not-a-number raises
  // "Parâmetro "Value" não possui um valor numérico.".
  QString VDFill(const SpedVariant& value, int decimal = 2);
  // As the amount LFill with `nulo` off; unassigned or null gives an empty
  // field; not-a-number raises "Parâmetro "Value" não possui um valor
  // numérico.".
  QString VLFill(const SpedVariant& value, int size = 19, int decimal = 2, QChar fill = QLatin1Char('0'),
                 const QString& mask = QString());
  // The amount fill of a field kept as a variant: unassigned counts as 0; a
  // null raises EACBrTXTClassErro naming `registro` and `campo`; not-a-number
  // raises as VLFill does.
  QString LFill(const SpedVariant& value, const QString& registro, const QString& campo, int size = 19,
                int decimal = 2, QChar fill = QLatin1Char('0'), const QString& mask = QString());

  // --- lines and file -----------------------------------------------------
  // Buffers `line` (closed by the delimiter when `addDelimitador`); returns
  // its index in Conteudo before any flush, or -1 for an empty line (after
  // trimming). Flushes when LinhasBuffer > 0 and the buffer holds that many.
  int Add(const QString& line, bool addDelimitador = true);
  // Appends the buffered lines to NomeArquivo (created when missing). Clears
  // Conteudo when LinhasBuffer > 0. Raises EACBrTXTClassErro for an empty
  // file name ("\"NomeArquivo\" não especificado") or a failed write (the
  // lines then stay buffered).
  void WriteBuffer();
  void SaveToFile() { WriteBuffer(); }
  // Replaces Conteudo by the file's lines (Windows-1252).
  void LoadFromFile();
  // Clears Conteudo for a new generation. An existing file of that name is
  // left alone: it goes only when a finished file is moved over it.
  void Reset();

  // --- checks -------------------------------------------------------------
  void Check(bool condition, const QString& message);
  // `format` with "%s"/"%d" (and "%%") replaced by `args` in order.
  void Check(bool condition, const QString& format, const QVariantList& args);
  // Hands `message` to OnError when set.
  void AssignError(const QString& message);

private:
  QString cleanText(const QString& value, bool removeDelimiter);
  QString amountText(Money value, int size, int decimal, bool nulo, QChar fill, const QString& mask);
  void reportCleanUps(const QString& line);

  int m_linhasBuffer = 0;
  QString m_nomeArquivo;
  ErrorHandler m_onError;
  QString m_delimitador;
  bool m_trimString = false;
  QString m_curMascara;
  bool m_replaceDelimitador = false;
  FileOpener m_fileOpener;
  QStringList m_conteudo;
  QStringList m_pendingCleanUps; // texts cleaned since the last Add
};

} // namespace ld::sped
