/*
 * Collects the lines an import run reports and writes them out as text. Both add methods append to
 * one list, so lines keep the order in which they were reported; the set of folded keys serves
 * AddMessage() alone. save() works from the list and changes nothing in the summary.
 */
#include "exchange/ValidationSummary.h"

#include "platform/StagedFile.h"
#include "platform/Win1252.h"

#include <QFile>

#include <algorithm>
#include <stdexcept>

namespace ld::exchange {

void ValidationSummary::AddMessage(const QString& key, const QString& text, int kind) {
  const QString folded = key.toCaseFolded();
  if (m_keys.contains(folded)) return;
  m_keys.insert(folded);
  m_lines.push_back({text, kind});
}

void ValidationSummary::AddLine(const QString& text, int kind) {
  m_lines.push_back({text, kind});
}

int ValidationSummary::ErrorCount() const {
  return static_cast<int>(std::ranges::count_if(m_lines, [](const Line& l) { return l.kind == kError; }));
}

int ValidationSummary::WarningCount() const {
  return static_cast<int>(std::ranges::count_if(m_lines, [](const Line& l) { return l.kind == kWarning; }));
}

void ValidationSummary::save(const QString& path) const {
  QByteArray bytes;
  for (const Line& line : m_lines) {
    // A character Windows-1252 lacks becomes '?'; the line itself stays.
    bytes += win1252::encode(line.text);
    bytes += "\r\n";
  }
  StagedFile staged(path);
  QFile out(staged.temporaryPath());
  // write() may store fewer bytes than asked, and flush() pushes out what QFile still buffers, so
  // a full disk shows here, before commit() puts the file in place.
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() ||
      !out.flush())
    throw StagedFileError(path, out.errorString());
  out.close();
  staged.commit();
}

QString ValidationSummary::saveFailedText(const QString& fileName) {
  return QString::fromUtf8("Não foi possível gravar o arquivo: ") + fileName;
}

} // namespace ld::exchange
