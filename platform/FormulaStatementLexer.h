/*
 * Turns a statement source into a flat list of tokens, each carrying the place where it starts.
 * StatementLexer::run skips blanks and comments, picks the token's form from its first character
 * and repeats until the end, which it marks with one End token. A single cursor holds offset, line
 * and column, and it moves through advance() so that the three stay in step. Errors leave through
 * failAt, which puts line and column in the message and the 1-based offset in the exception.
 */
#pragma once

#include "platform/FormulaArithmetic.h"
#include "platform/FormulaEvaluator.h"

#include <QString>

// The token reader of the formula statements: internal to the statement
// layer, kept apart from the compiler and the runner.
namespace ld::formula {

inline QString where(int line, int column) {
  return QStringLiteral(" na linha %1, coluna %2").arg(line).arg(column);
}

struct Place {
  int offset = 0; // 0-based character of the source
  int line = 1;
  int column = 1;
};

// The offset is 0-based and FormulaError positions start at 1. The added 1 also keeps these errors
// apart from position 0, which means no place.
[[noreturn]] inline void failAt(const QString& text, const Place& at) {
  throw FormulaError(text + where(at.line, at.column), at.offset + 1);
}

inline QString quoted(const QString& s) {
  return QLatin1Char('"') + s + QLatin1Char('"');
}

enum class TokenKind { Name, Number, Text, Symbol, End };

struct Token {
  TokenKind kind = TokenKind::End;
  QString text; // the name, the text's contents or the symbol
  Int128 number = 0;
  // Tells 2 from 2.0, whose numbers are equal.
  bool hasPoint = false;
  Place at;

  // Compares kind as well as contents, so the quoted text ';' is not taken for the symbol.
  bool is(const char* symbol) const { return kind == TokenKind::Symbol && text == QLatin1String(symbol); }
  bool isWord(const char* word) const {
    return kind == TokenKind::Name && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  }
};

// Splits the source into tokens, skipping blanks and the three comment
// forms ("//" to the end of the line, "{ }", "(* *)").
class StatementLexer {
public:
  explicit StatementLexer(const QString& source) : m_src(source) {}

  std::vector<Token> run() {
    std::vector<Token> tokens;
    for (;;) {
      skipBlanksAndComments();
      Token t;
      // Set after the skipping, so a token's place is its own first character and not the blank
      // before it.
      t.at = m_here;
      if (atEnd()) {
        tokens.push_back(t);
        return tokens;
      }
      const QChar c = m_src.at(m_here.offset);
      if (c.isLetter() || c == QLatin1Char('_')) {
        t.kind = TokenKind::Name;
        const int start = m_here.offset;
        while (!atEnd() && isNameChar(m_src.at(m_here.offset)))
          advance();
        t.text = m_src.mid(start, m_here.offset - start);
      } else if (isDecimalDigit(c) || (c == QLatin1Char('.') && isDecimalDigit(charAt(m_here.offset + 1)))) {
        // A point starts a number just when a digit follows: ".5" is a number, while the point in
        // "a.b" becomes a symbol between two names.
        t.kind = TokenKind::Number;
        int pos = m_here.offset;
        try {
          t.number = *readNumber(m_src, pos, &t.hasPoint);
        } catch (const FormulaError& e) {
          // The reader knows nothing of lines, so its error is thrown again with the place where
          // the number starts.
          failAt(e.message(), m_here);
        }
        // readNumber moved a copy of the offset; the cursor catches up one character at a time to
        // keep the column right.
        while (m_here.offset < pos)
          advance();
      } else if (c == QLatin1Char('\'')) {
        t.kind = TokenKind::Text;
        t.text = text();
      } else {
        t.kind = TokenKind::Symbol;
        t.text = symbol();
      }
      tokens.push_back(std::move(t));
    }
  }

private:
  const QString& m_src;
  Place m_here;

  bool atEnd() const { return m_here.offset >= m_src.size(); }
  QChar charAt(int offset) const { return offset < m_src.size() ? m_src.at(offset) : QChar(); }
  static bool isNameChar(QChar c) { return c.isLetter() || isDecimalDigit(c) || c == QLatin1Char('_'); }

  // Must not be called at the end, since it reads the current character.
  void advance() {
    if (m_src.at(m_here.offset) == QLatin1Char('\n')) {
      ++m_here.line;
      m_here.column = 1;
    } else {
      ++m_here.column;
    }
    ++m_here.offset;
  }

  void skipBlanksAndComments() {
    while (!atEnd()) {
      const QChar c = m_src.at(m_here.offset);
      const QChar next = charAt(m_here.offset + 1);
      if (c.isSpace()) {
        advance();
      } else if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
        // Stops before the line break, which the blank branch then consumes and counts.
        while (!atEnd() && m_src.at(m_here.offset) != QLatin1Char('\n'))
          advance();
      } else if (c == QLatin1Char('{')) {
        const Place open = m_here;
        while (!atEnd() && m_src.at(m_here.offset) != QLatin1Char('}'))
          advance();
        if (atEnd()) failAt(QStringLiteral("Comentário não terminado"), open);
        advance();
      } else if (c == QLatin1Char('(') && next == QLatin1Char('*')) {
        const Place open = m_here;
        // Both opening characters are passed before the search, so "(*)" does not close itself.
        advance();
        advance();
        while (!atEnd() && !(m_src.at(m_here.offset) == QLatin1Char('*') &&
                             charAt(m_here.offset + 1) == QLatin1Char(')')))
          advance();
        if (atEnd()) failAt(QStringLiteral("Comentário não terminado"), open);
        advance();
        advance();
      } else {
        return;
      }
    }
  }

  // A single-quoted text on one line; '' stands for one quote.
  QString text() {
    const Place open = m_here;
    advance();
    QString out;
    for (;;) {
      // Reported at the opening quote, because the place where the line ends says little about the
      // mistake.
      if (atEnd() || m_src.at(m_here.offset) == QLatin1Char('\n'))
        failAt(QStringLiteral("Texto não terminado"), open);
      const QChar c = m_src.at(m_here.offset);
      advance();
      if (c == QLatin1Char('\'')) {
        // A second quote right after the first is part of the text: 'a''b' yields a'b, and ''
        // alone yields the empty text.
        if (charAt(m_here.offset) != QLatin1Char('\'')) return out;
        advance();
      }
      out += c;
    }
  }

  // The symbols, shared by every token that holds one (no copy per token).
  QString symbol() {
    // Two-character symbols come first; otherwise "<=" would be read as "<" and then "=".
    static const QString symbols[] = {QStringLiteral(":="), QStringLiteral("<="), QStringLiteral(">="),
                                      QStringLiteral("<>"), QStringLiteral("+"),  QStringLiteral("-"),
                                      QStringLiteral("*"),  QStringLiteral("/"),  QStringLiteral("^"),
                                      QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral(">"),
                                      QStringLiteral("("),  QStringLiteral(")"),  QStringLiteral(","),
                                      QStringLiteral(";"),  QStringLiteral(".")};
    for (const QString& s : symbols) {
      if (m_src.at(m_here.offset) == s.at(0) && (s.size() == 1 || charAt(m_here.offset + 1) == s.at(1))) {
        for (int i = 0; i < s.size(); ++i)
          advance();
        return s;
      }
    }
    // A lone ":" also ends here, as it is listed just as part of ":=".
    failAt(QStringLiteral("Caractere inválido ") + quoted(QString(m_src.at(m_here.offset))), m_here);
  }
};

} // namespace ld::formula
