/*
 * Stores formula source as a text file with a checksum and turns such a file back into a compiled
 * program. Saving compiles first, then writes header, checksum and source to a temporary file that
 * takes the target's place on commit. Loading checks the header, then the checksum, and compiles
 * only text that passes both.
 */
#include "integration/FormulaFile.h"

#include "platform/StagedFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace ld::integration {

namespace {

// The first line of every formula file; a new layout gets a new number.
const QByteArray kFormulaFileHeader = QByteArrayLiteral("LEDGERDESK-FORMULA 1");

// The hash covers the UTF-8 bytes as stored, not the QString. Its hex form is 64 characters with
// no newline, so a newline can end the checksum line.
QByteArray sourceChecksum(const QByteArray& source) {
  return QCryptographicHash::hash(source, QCryptographicHash::Sha256).toHex();
}

[[noreturn]] void cannotLoad(const QString& path) {
  throw std::runtime_error(QStringLiteral("Unable to load file %1").arg(path).toStdString());
}

[[noreturn]] void cannotSave(const QString& path) {
  throw std::runtime_error(QStringLiteral("Unable to save file %1").arg(path).toStdString());
}

} // namespace

QString FormulaFilePath(const QString& executableDir, int formulaId) {
  return QDir::toNativeSeparators(executableDir + QStringLiteral("formulas/formula") +
                                  QString::number(formulaId).rightJustified(3, QLatin1Char('0')) +
                                  QStringLiteral(".ef"));
}

FormulaProgram SaveFormulaFile(const QString& path, const QString& source, const FormulaBindings& bindings) {
  FormulaProgram program = FormulaProgram::compile(source, bindings);

  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder))
    throw std::runtime_error(
        QStringLiteral("Sistema não pode salvar fórmula [%1] !").arg(path).toStdString());

  const QByteArray text = source.toUtf8();
  try {
    StagedFile staged(path);
    QFile out(staged.temporaryPath());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) cannotSave(path);
    const QByteArray contents = kFormulaFileHeader + '\n' + sourceChecksum(text) + '\n' + text;
    // Flushing before the commit brings a failed buffered write to light while the target is still
    // untouched.
    if (out.write(contents) != contents.size() || !out.flush()) cannotSave(path);
    out.close();
    staged.commit();
  } catch (const StagedFileError&) {
    cannotSave(path);
  }
  return program;
}

FormulaProgram LoadFormulaFile(const QString& path, const FormulaBindings& bindings) {
  if (!QFileInfo::exists(path))
    throw std::runtime_error(
        QStringLiteral("Arquivo de fórmula não encontrado [%1] !").arg(path).toStdString());
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) cannotLoad(path);
  const QByteArray contents = in.readAll();
  // Only the first two newlines are structure. Later ones belong to the source, so a formula of
  // several lines comes back whole.
  const qsizetype headerEnd = contents.indexOf('\n');
  if (headerEnd < 0 || contents.left(headerEnd) != kFormulaFileHeader) cannotLoad(path);
  const qsizetype checksumEnd = contents.indexOf('\n', headerEnd + 1);
  if (checksumEnd < 0) cannotLoad(path);
  const QByteArray checksum = contents.mid(headerEnd + 1, checksumEnd - headerEnd - 1);
  const QByteArray text = contents.mid(checksumEnd + 1);
  // The bytes are compared before decoding, just as SaveFormulaFile hashed them.
  if (checksum != sourceChecksum(text)) cannotLoad(path);
  return FormulaProgram::compile(QString::fromUtf8(text), bindings);
}

} // namespace ld::integration
