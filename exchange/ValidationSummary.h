#pragma once

#include <QSet>
#include <QString>

#include <vector>

namespace ld::exchange {

// The problems an import run finds, line by line, shown once at the end of
// the run and saved as "Erros.txt" on request. One summary belongs to one
// run: the run creates it and hands it to the readers and rules that fill
// it, so no key of an earlier run can hide a line of a later one.
class ValidationSummary {
public:
  // The kind of a line (the picture the list shows in front of it).
  static constexpr int kError = 0;
  static constexpr int kWarning = 1;

  struct Line {
    QString text;
    int kind = kError;
  };

  // Adds a line unless a line with the same key (compared without regard
  // to letter case) was added before: the same problem reported by many
  // input lines shows once, with the text of its first report.
  void AddMessage(const QString& key, const QString& text, int kind);
  // Adds a line without a key; it is never suppressed.
  void AddLine(const QString& text, int kind = kError);

  // Lines of kind kError / kWarning; lines of any other kind count in
  // neither.
  int ErrorCount() const;
  int WarningCount() const;

  const std::vector<Line>& lines() const { return m_lines; }
  bool isEmpty() const { return m_lines.empty(); }

  // Writes every line's text, in order, each ended by CR LF, in
  // Windows-1252, to a temporary file beside `path` that replaces it only
  // when complete. Throws std::runtime_error (a StagedFileError when the
  // file cannot be made or put in place); nothing is left behind then and
  // an existing file keeps its contents.
  void save(const QString& path) const;

  // What the user is told when save() fails.
  static QString saveFailedText(const QString& fileName);

private:
  std::vector<Line> m_lines;
  QSet<QString> m_keys;
};

} // namespace ld::exchange
