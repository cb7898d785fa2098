/*
 * Light scanning of SQL text without a real parser. All of it rests on stepping over quoted runs
 * and comments as units, so that markers and words inside them are not mistaken for code.
 * Statement uses it to number its parameters, and ScriptRunner to split and classify statements.
 */
#include "platform/db/SqlText.h"

namespace ld::db::sqltext {

namespace {

// A digit cannot start a name, so ":1" is not taken for a parameter.
bool isNameStart(QChar c) {
  return c.isLetter() || c == QLatin1Char('_');
}
bool isNameChar(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Returns the index just after a quoted run that starts at i (quote at i).
int skipQuoted(const QString& s, int i) {
  const QChar q = s[i];
  ++i;
  while (i < s.size()) {
    if (s[i] == q) {
      // A doubled quote stays inside the run: for 'a''b' starting at 0, the pair at 2 and 3 is
      // skipped and the result is 6.
      if (i + 1 < s.size() && s[i + 1] == q) {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  return i;
}

} // namespace

int skipBlanksAndComments(const QString& s, int i) {
  while (i < s.size()) {
    if (s[i].isSpace()) {
      ++i;
    } else if (s.mid(i, 2) == QLatin1String("--")) {
      while (i < s.size() && s[i] != QLatin1Char('\n'))
        ++i;
    } else if (s.mid(i, 2) == QLatin1String("/*")) {
      const int end = static_cast<int>(s.indexOf(QLatin1String("*/"), i + 2));
      i = end < 0 ? static_cast<int>(s.size()) : end + 2;
    } else {
      break;
    }
  }
  return i;
}

bool startsWithWords(const QString& sql, const QStringList& words) {
  int i = 0;
  for (const QString& w : words) {
    i = skipBlanksAndComments(sql, i);
    if (sql.mid(i, w.size()).compare(w, Qt::CaseInsensitive) != 0) return false;
    i += static_cast<int>(w.size());
    // The word must end here: CREATED does not match CREATE.
    if (i < sql.size() && isNameChar(sql[i])) return false;
  }
  return true;
}

Positional toPositional(const QString& sql) {
  static const QList<QStringList> psql = {{QStringLiteral("CREATE")},
                                          {QStringLiteral("ALTER")},
                                          {QStringLiteral("RECREATE")},
                                          {QStringLiteral("EXECUTE"), QStringLiteral("BLOCK")}};
  // In these texts a colon can mark a PSQL variable, which must stay. The name list is empty, so
  // any "?" in them can be set by index only.
  for (const auto& words : psql)
    if (startsWithWords(sql, words)) return {sql, {}};

  Positional out;
  out.sql.reserve(sql.size());
  int i = 0;
  while (i < sql.size()) {
    const QChar c = sql[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      const int end = skipQuoted(sql, i);
      out.sql += sql.mid(i, end - i);
      i = end;
    } else if (sql.mid(i, 2) == QLatin1String("--") || sql.mid(i, 2) == QLatin1String("/*")) {
      const int end = skipBlanksAndComments(sql, i);
      out.sql += sql.mid(i, end - i);
      i = end;
    } else if (c == QLatin1Char('?')) {
      // The empty name keeps the list in step with the "?" marks: "a = :id and b = ?" gives the
      // names "ID" and "".
      out.sql += c;
      out.names << QString();
      ++i;
    } else if (c == QLatin1Char(':') && i + 1 < sql.size() && isNameStart(sql[i + 1]) &&
               (i == 0 || !isNameChar(sql[i - 1]))) {
      int j = i + 1;
      while (j < sql.size() && isNameChar(sql[j]))
        ++j;
      // A name used twice is listed twice, once per "?".
      out.names << sql.mid(i + 1, j - i - 1).toUpper();
      out.sql += QLatin1Char('?');
      i = j;
    } else {
      out.sql += c;
      ++i;
    }
  }
  return out;
}

} // namespace ld::db::sqltext
