/*
 * Cuts an SQL script into statements and runs them in order on one connection. The whole text is
 * split before anything runs, so a missing final terminator fails with the database untouched.
 * Each statement then takes one of four ways: skipped, treated as a commit, run in a transaction
 * of its own, or added to the shared data transaction. The line number found while splitting
 * travels with the statement and ends up in the error text.
 */
#include "platform/db/ScriptRunner.h"

#include "platform/Win1252.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <QRegularExpression>

namespace ld::db {

namespace {

// Also true for empty text, which is how the nothing between two terminators in a row gets
// dropped.
bool isBlankOrComment(const QString& s) {
  return sqltext::skipBlanksAndComments(s, 0) >= s.size();
}

// SET GENERATOR counts as DDL here and is therefore committed by itself. Both words must match, so
// other SET statements do not qualify.
bool isDdl(const QString& sql) {
  static const QList<QStringList> words = {{QStringLiteral("CREATE")},
                                           {QStringLiteral("ALTER")},
                                           {QStringLiteral("RECREATE")},
                                           {QStringLiteral("DROP")},
                                           {QStringLiteral("DECLARE")},
                                           {QStringLiteral("COMMENT")},
                                           {QStringLiteral("GRANT")},
                                           {QStringLiteral("REVOKE")},
                                           {QStringLiteral("SET"), QStringLiteral("GENERATOR")}};
  for (const auto& w : words)
    if (sqltext::startsWithWords(sql, w)) return true;
  return false;
}

} // namespace

// One pass over the text, where i is the reading position, start the beginning of the current
// statement and line the line at i. Quotes and comments are tested before the terminator, so a
// terminator inside them is stepped over.
std::vector<ScriptStatement> splitScript(const QString& script, const QString& sourceName) {
  static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
  std::vector<ScriptStatement> out;
  QString terminator = QStringLiteral(";");
  int line = 1;
  int start = 0;
  int startLine = 1;
  int i = 0;
  const int n = static_cast<int>(script.size());
  auto countLines = [&](int from, int to) {
    for (int k = from; k < to; ++k)
      if (script[k] == QLatin1Char('\n')) ++line;
  };
  while (i < n) {
    const QChar c = script[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      int j = i + 1;
      while (j < n) {
        if (script[j] == c) {
          // A doubled quote stands for one quote character and does not end the string.
          if (j + 1 < n && script[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      // Without a closing quote j equals n, hence the limit. The loop then ends and the open
      // statement is reported below as lacking its terminator.
      countLines(i, std::min(j + 1, n));
      i = j + 1;
      continue;
    }
    if (script.mid(i, 2) == QLatin1String("--") || script.mid(i, 2) == QLatin1String("/*")) {
      const int j = sqltext::skipBlanksAndComments(script, i);
      // skipBlanksAndComments also eats blanks; that is harmless here.
      countLines(i, j);
      i = j;
      continue;
    }
    if (script.mid(i, terminator.size()) == terminator) {
      const QString text = script.mid(start, i - start);
      if (!isBlankOrComment(text)) {
        // Report the line where the statement's text really starts.
        const int first = sqltext::skipBlanksAndComments(text, 0);
        int realLine = startLine;
        for (int k = 0; k < first; ++k)
          if (text[k] == QLatin1Char('\n')) ++realLine;
        // With ";" in force, "SET TERM ^ ;" arrives here as "SET TERM ^ " and makes "^" the
        // terminator; "SET TERM ; ^" later brings ";" back. Neither is passed on as a statement.
        const auto m = setTerm.match(text.mid(first));
        if (m.hasMatch() && sqltext::startsWithWords(text, {QStringLiteral("SET"), QStringLiteral("TERM")}))
          terminator = m.captured(1);
        else
          out.push_back({text.mid(first).trimmed(), realLine});
      }
      i += static_cast<int>(terminator.size());
      start = i;
      startLine = line;
      continue;
    }
    if (c == QLatin1Char('\n')) ++line;
    ++i;
  }
  const QString rest = script.mid(start);
  if (!isBlankOrComment(rest))
    throw DbError(QStringLiteral("Instrução sem terminador \"%1\" no fim do script (linha %2).")
                      .arg(terminator)
                      .arg(startLine),
                  sourceName);
  return out;
}

void ScriptRunner::run(const QString& script, const QString& sourceName) {
  const auto statements = splitScript(script, sourceName);
  // start() is called before each data statement and commit() may come with nothing started, so
  // both must accept being called when there is nothing to do.
  Transaction data(m_connection);
  for (const auto& s : statements) {
    if (sqltext::startsWithWords(s.text,
                                 {QStringLiteral("SET"), QStringLiteral("SQL"), QStringLiteral("DIALECT")}) ||
        sqltext::startsWithWords(s.text, {QStringLiteral("SET"), QStringLiteral("NAMES")}))
      continue;
    if (sqltext::startsWithWords(s.text, {QStringLiteral("COMMIT")})) {
      data.commit();
      continue;
    }
    try {
      if (isDdl(s.text)) {
        // Pending data work is committed first, so that the separate DDL transaction can see it.
        // For insert, create table, insert, the first insert is committed here, the table by
        // itself, and the second insert at the end.
        data.commit();
        Transaction ddl(m_connection);
        ddl.start();
        m_connection.executeImmediate(ddl, s.text);
        ddl.commit();
      } else {
        data.start();
        m_connection.executeImmediate(data, s.text);
      }
    } catch (const DbError& e) {
      const QString where = sourceName.isEmpty() ? QStringLiteral("linha %1").arg(s.line)
                                                 : QStringLiteral("%1, linha %2").arg(sourceName).arg(s.line);
      // Built from engineMessage(), not message(), because the new DbError appends the database
      // name itself. Codes and kind are carried over so that callers can still classify the
      // failure.
      throw DbError(e.engineMessage() + QStringLiteral("\nScript: ") + where + QStringLiteral("\n") +
                        s.text.section(QLatin1Char('\n'), 0, 0),
                    e.database(), e.codes(), e.sqlState(), e.kind(), e.constraintName(), e.tableName());
    }
  }
  data.commit();
}

void ScriptRunner::runFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    throw DbError(QStringLiteral("Não foi possível abrir o script [%1].").arg(path),
                  m_connection.serverName());
  // Scripts are decoded as UTF-8; the conversion to Windows-1252 happens when executeImmediate()
  // sends a statement.
  run(QString::fromUtf8(f.readAll()), path);
}

} // namespace ld::db
