/*
 * Cuts an item's script into numbered statements and handles the existence directive inside one.
 * The directive is located first, and its line index then tells withoutDirective which line to
 * leave out before the text goes to the database.
 */
#include "updater/VersionScript.h"

namespace ld::updater {

namespace {

const QLatin1String kIndexDirective("#EXIST_INDICE:");
const QLatin1String kProcedureDirective("#EXIST_PROCEDURE:");

// Blanks and control characters at both ends removed.
QString trimmedLine(const QString& line) {
  qsizetype b = 0;
  qsizetype e = line.size();
  while (b < e && (line[b].isSpace() || line[b].unicode() < 32))
    ++b;
  while (e > b && (line[e - 1].isSpace() || line[e - 1].unicode() < 32))
    --e;
  return line.mid(b, e - b);
}

} // namespace

ScriptFormatError::ScriptFormatError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

std::vector<VersionStatement> splitVersionScript(const QStringList& sql, const QString& version) {
  std::vector<VersionStatement> out;
  VersionStatement current;
  bool firstLine = true;
  for (qsizetype i = 0; i < sql.size(); ++i) {
    const QString& line = sql[i];
    // Blank lines after the previous "@" belong to the next statement, so its first line may be a
    // blank one.
    if (current.lines.isEmpty()) current.firstLineNo = static_cast<int>(i) + 1;
    const qsizetype at = line.indexOf(QLatin1Char('@'));
    current.lines << (at < 0 ? line : line.left(at));
    if (firstLine && !trimmedLine(line).isEmpty()) {
      current.caption = line;
      current.head = line.left(50);
      firstLine = false;
    }
    if (at >= 0) {
      current.number = static_cast<int>(out.size()) + 1;
      out.push_back(std::move(current));
      // A moved-from object has no dependable content, so a fresh one takes its place.
      current = VersionStatement();
      firstLine = true;
    }
  }
  for (qsizetype k = 0; k < current.lines.size(); ++k) {
    if (!trimmedLine(current.lines[k]).isEmpty()) {
      const int lineNo = current.firstLineNo + static_cast<int>(k);
      throw ScriptFormatError(QStringLiteral("Script da versão %1: texto após o último \"@\" (linha %2): %3")
                                  .arg(version)
                                  .arg(lineNo)
                                  .arg(trimmedLine(current.lines[k])));
    }
  }
  return out;
}

std::optional<ScriptDirective> findScriptDirective(const QStringList& statement) {
  for (qsizetype i = 0; i < statement.size(); ++i) {
    const QString& line = statement[i];
    ScriptDirective d;
    if (line.contains(kIndexDirective, Qt::CaseInsensitive))
      d.kind = ScriptDirective::Kind::Index;
    else if (line.contains(kProcedureDirective, Qt::CaseInsensitive))
      d.kind = ScriptDirective::Kind::Procedure;
    else
      continue;
    d.lineIndex = static_cast<int>(i);
    QString name = line.mid(line.indexOf(QLatin1Char(':')) + 1).trimmed();
    // The directive is written as a comment: drop its closing "*/".
    if (name.endsWith(QLatin1String("*/"))) name.chop(2);
    d.objectName = name.trimmed();
    return d;
  }
  return std::nullopt;
}

QStringList withoutDirective(const QStringList& statement, int directiveLine) {
  QStringList out = statement;
  // The whole line goes, including any SQL written beside the directive; -1 leaves the statement
  // unchanged.
  if (directiveLine >= 0 && directiveLine < out.size()) out.removeAt(directiveLine);
  return out;
}

} // namespace ld::updater
