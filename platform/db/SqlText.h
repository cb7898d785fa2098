#pragma once

#include <QString>
#include <QStringList>

namespace ld::db::sqltext {

// SQL with ":NAME" parameters turned into "?" and the names in order.
struct Positional {
  QString sql;
  QStringList names; // one per "?", empty name for a "?" written as such
};

// Converts ":NAME" markers outside strings, quoted identifiers and comments.
// PSQL texts (CREATE/ALTER/RECREATE/EXECUTE BLOCK) are returned unchanged.
Positional toPositional(const QString& sql);

// True when the text (after comments and blanks) starts with the words.
bool startsWithWords(const QString& sql, const QStringList& words);

// Skips blanks and comments from position i; returns the next position.
int skipBlanksAndComments(const QString& sql, int i);

} // namespace ld::db::sqltext
