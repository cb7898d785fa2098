#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>

namespace ld::updater {

// One statement of an update item's script: the lines up to and including
// the line that holds the terminating "@" (that line cut before its first
// "@"). Stored-procedure and trigger bodies with their inner ";" are one
// statement.
struct VersionStatement {
  int number = 0;      // 1 for the item's first statement
  int firstLineNo = 0; // line of the script (from 1) where the statement starts
  QStringList lines;   // as run, directive line included
  QString caption;     // the statement's first non-blank line, whole
  QString head;        // the first 50 characters of `caption`

  QString text() const { return lines.join(QLatin1Char('\n')); }
};

// A script that cannot be split: non-blank text after its last "@".
class ScriptFormatError : public std::runtime_error {
public:
  explicit ScriptFormatError(const QString& message);
  const QString& message() const { return m_message; }

private:
  QString m_message;
};

// Splits an item's lines into statements. A statement ends at a line holding
// "@"; text after the first "@" of that line is dropped. Throws
// ScriptFormatError when a line after the last "@" holds anything but blanks
// (a statement without its terminator would otherwise never run).
std::vector<VersionStatement> splitVersionScript(const QStringList& sql, const QString& version = {});

// An existence directive: a line "/*#EXIST_INDICE: NAME*/" or
// "/*#EXIST_PROCEDURE: NAME*/" makes its statement run only while no index,
// respectively no stored procedure, of that name exists.
struct ScriptDirective {
  enum class Kind { Index, Procedure };
  Kind kind = Kind::Index;
  QString objectName;
  int lineIndex = -1; // index in the statement's lines
};

// The statement's directive: the first line that names one decides.
std::optional<ScriptDirective> findScriptDirective(const QStringList& statement);

// The statement's lines without its directive line (as they go to the database).
QStringList withoutDirective(const QStringList& statement, int directiveLine);

} // namespace ld::updater
