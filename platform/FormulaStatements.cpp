/*
 * Compiles a small Pascal-like statement language into instructions for a stack machine and runs
 * them against named values. Source text passes through StatementLexer to StatementCompiler, which
 * checks kinds and emits a StatementCode holding code, constants and name slots. StatementRunner
 * then executes that code, reading and writing names through FormulaBindings at run time.
 * FormulaProgram owns the compiled code, so one compilation can serve many runs, and
 * MapFormulaBindings is a ready store of values with case-insensitive names. Compiling and running
 * must agree on instruction order, operand order and number scale.
 */
#include "platform/FormulaStatements.h"

#include "platform/FormulaArithmetic.h"

#include <QHash>

#include <stdexcept>
#include <vector>

namespace ld {

namespace {

using namespace formula;

// The kind of a value while compiling and running. `Unknown` is the kind of
// a name when only the syntax is checked: it passes every type test.
enum class Kind { Money, Whole, Text, Truth, Date, Unknown };

// Unknown counts as numeric so that a syntax check does not refuse arithmetic on a name whose kind
// it cannot know.
bool isNumeric(Kind k) {
  return k == Kind::Money || k == Kind::Whole || k == Kind::Unknown;
}

// Relies on the order of the variant's alternatives: Money, qint64, QString, bool, QDate.
// Reordering them would mislabel values without a compile error here, and cellOf would then ask
// for the wrong alternative.
Kind kindOf(const FormulaValue& v) {
  switch (v.index()) {
  case 0:
    return Kind::Money;
  case 1:
    return Kind::Whole;
  case 2:
    return Kind::Text;
  case 3:
    return Kind::Truth;
  default:
    return Kind::Date;
  }
}

QString where(int line, int column) {
  return QStringLiteral(" na linha %1, coluna %2").arg(line).arg(column);
}

// Kept in each token and copied into each instruction, so a failure at run time can still name its
// line and column.
struct Place {
  int offset = 0; // 0-based character of the source
  int line = 1;
  int column = 1;
};

// The position thrown is 1 or more, which is how StatementRunner::run recognises an error that
// already has its place.
[[noreturn]] void failAt(const QString& text, const Place& at) {
  throw FormulaError(text + where(at.line, at.column), at.offset + 1);
}

QString quoted(const QString& s) {
  return QLatin1Char('"') + s + QLatin1Char('"');
}

enum class TokenKind { Name, Number, Text, Symbol, End };

struct Token {
  TokenKind kind = TokenKind::End;
  QString text; // the name, the text's contents or the symbol
  // Fixed-point, in the same scale as Cell::number, so a literal is copied into a constant
  // unchanged.
  Int128 number = 0;
  bool hasPoint = false;
  Place at;

  bool is(const char* symbol) const { return kind == TokenKind::Symbol && text == QLatin1String(symbol); }
  // Words match in any case, as in Pascal: "BEGIN" and "begin" are the same word.
  bool isWord(const char* word) const {
    return kind == TokenKind::Name && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  }
};

// Splits the source into tokens, skipping blanks and the three comment
// forms ("//" to the end of the line, "{ }", "(* *)").
class StatementLexer {
public:
  explicit StatementLexer(const QString& source) : m_src(source) {}

  // The closing End token is a guarantee the compiler builds on: its list is not empty and its
  // last token can be peeked at without limit.
  std::vector<Token> run() {
    std::vector<Token> tokens;
    for (;;) {
      skipBlanksAndComments();
      Token t;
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
        t.kind = TokenKind::Number;
        int pos = m_here.offset;
        try {
          t.number = *readNumber(m_src, pos, &t.hasPoint);
        } catch (const FormulaError& e) {
          // Without this wrapping a bad number would be reported without line and column, unlike
          // the other errors of the source.
          failAt(e.message(), m_here);
        }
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
  // Holds no copy, so the source must live until run() returns. The tokens own their texts and may
  // outlive it.
  const QString& m_src;
  Place m_here;

  bool atEnd() const { return m_here.offset >= m_src.size(); }
  QChar charAt(int offset) const { return offset < m_src.size() ? m_src.at(offset) : QChar(); }
  static bool isNameChar(QChar c) { return c.isLetter() || isDecimalDigit(c) || c == QLatin1Char('_'); }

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
        while (!atEnd() && m_src.at(m_here.offset) != QLatin1Char('\n'))
          advance();
      } else if (c == QLatin1Char('{')) {
        // The opening place is saved because an unterminated comment runs to the end of the
        // source, far from its cause. Comments do not nest: the first "}" closes.
        const Place open = m_here;
        while (!atEnd() && m_src.at(m_here.offset) != QLatin1Char('}'))
          advance();
        if (atEnd()) failAt(QStringLiteral("Comentário não terminado"), open);
        advance();
      } else if (c == QLatin1Char('(') && next == QLatin1Char('*')) {
        const Place open = m_here;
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
      if (atEnd() || m_src.at(m_here.offset) == QLatin1Char('\n'))
        failAt(QStringLiteral("Texto não terminado"), open);
      const QChar c = m_src.at(m_here.offset);
      advance();
      if (c == QLatin1Char('\'')) {
        // charAt gives a null character past the end, so a closing quote may be the last character
        // of the source.
        if (charAt(m_here.offset) != QLatin1Char('\'')) return out;
        advance();
      }
      out += c;
    }
  }

  // The symbols, shared by every token that holds one (no copy per token).
  QString symbol() {
    // Longer symbols stand before the ones they begin with: "<>" must be tried before "<".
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
    failAt(QStringLiteral("Caractere inválido ") + quoted(QString(m_src.at(m_here.offset))), m_here);
  }
};

// The six comparisons must stay together and in this order, because StatementRunner::step uses
// their distance from Equal as an array index.
enum class Op {
  Const,
  Load,
  Store,
  Negate,
  Not,
  Add,
  Subtract,
  Multiply,
  Divide,
  Power,
  Equal,
  NotEqual,
  Less,
  LessEqual,
  Greater,
  GreaterEqual,
  Round,
  RoundTo,
  Trunc,
  TruncTo,
  Abs,
  Min,
  Max,
  Jump,
  JumpIfFalse,     // pops the condition
  JumpIfFalseKeep, // "and": keeps a false left side as the result
  JumpIfTrueKeep   // "or": keeps a true left side as the result
};

struct Instruction {
  Op op;
  int arg = 0; // constant, name slot or jump target
  Place at;
};

// One stack value; kind says which field counts. Money and Whole share number in the same scale,
// so mixed arithmetic and comparison need no conversion: 2 and 2.0 hold equal numbers and differ
// in kind alone.
struct Cell {
  Kind kind = Kind::Whole;
  Int128 number = 0;
  bool truth = false;
  QString text;
  QDate date;
};

// names and nameKinds run in parallel and share the slot index that Load and Store carry. Jump
// targets are indexes into code.
struct StatementCode {
  std::vector<Instruction> code;
  std::vector<Cell> constants;
  std::vector<QString> names; // per slot, as first written, without prefix
  std::vector<Kind> nameKinds;
};

// A name added here also needs a branch in StatementCompiler::functionCall, whose last case would
// otherwise compile it as Max.
const char* const kAllowedFunctions[] = {"Round", "Trunc", "Abs", "Min", "Max"};

// Pascal words that open what the layer does not have (loops, declarations,
// routines, exceptions, integer operators): refused by name.
const char* const kRefusedWords[] = {
    "while", "for",       "repeat",   "until",   "do",  "to",     "downto",  "case",
    "of",    "goto",      "label",    "with",    "var", "const",  "type",    "uses",
    "unit",  "procedure", "function", "program", "try", "except", "finally", "raise",
    "div",   "mod",       "xor",      "shl",     "shr", "in",     "exit",    "nil"};

// Words that can be neither a target nor a named value; namedValue handles "true" and "false"
// before it consults this list.
const char* const kKeywords[] = {"begin", "end", "if", "then", "else", "and", "or", "not", "true", "false"};

bool isOneOf(const Token& t, const char* const* words, size_t count) {
  if (t.kind != TokenKind::Name) return false;
  for (size_t i = 0; i < count; ++i)
    if (t.isWord(words[i])) return true;
  return false;
}

// Parses the tokens and emits the program's instructions in one pass,
// checking the kinds of every operation. Recursion is bounded by the
// nesting limit; operators of one level are read in loops.
class StatementCompiler {
public:
  StatementCompiler(std::vector<Token> tokens, const FormulaBindings* bindings, StatementCode& out)
      : m_tokens(std::move(tokens)), m_bindings(bindings), m_out(out) {}

  void run() {
    statementList();
    // The point is optional. Anything left after it is an error, so statements cannot follow
    // "end.".
    if (peek().is(".")) ++m_pos; // "begin ... end." as a Pascal program ends
    if (peek().kind != TokenKind::End) {
      // A stray "end" or "else" is an invalid command; other leftovers mean a missing separator,
      // so "x := 1 y := 2" reports that ";" was expected at y.
      if (isStatementEnd(peek()) || peek().is(".")) failAt(QStringLiteral("Comando inválido"), peek().at);
      expected(";");
    }
  }

private:
  std::vector<Token> m_tokens;
  size_t m_pos = 0;
  // Counts blocks, ifs, parentheses, calls, "not" and signs together, since each of them adds
  // recursion.
  int m_depth = 0;
  const FormulaBindings* m_bindings;
  StatementCode& m_out;
  QHash<QString, int> m_slots; // by lower-case name

  const Token& peek(size_t ahead = 0) const {
    const size_t i = m_pos + ahead;
    // Looking past the list yields the End token, so callers need no bounds test.
    return i < m_tokens.size() ? m_tokens[i] : m_tokens.back();
  }
  // Stays on the End token once there. The returned reference remains valid, because the token
  // list does not change while compiling.
  const Token& take() {
    const Token& t = peek();
    if (m_pos < m_tokens.size() - 1) ++m_pos;
    return t;
  }
  // What was expected; a word the layer refuses (a "do" in place of a
  // "then", a "div" after a number) is named as such.
  [[noreturn]] void expected(const char* what) const {
    const Token& t = peek();
    if (isOneOf(t, kRefusedWords, std::size(kRefusedWords)))
      failAt(QStringLiteral("Palavra reservada não permitida ") + quoted(t.text), t.at);
    failAt(QStringLiteral("Esperado ") + quoted(QString::fromLatin1(what)), t.at);
  }
  void expect(const char* symbol) {
    if (!peek().is(symbol)) expected(symbol);
    take();
  }
  void expectWord(const char* word) {
    if (!peek().isWord(word)) expected(word);
    take();
  }

  void enter(const Place& at) {
    // Level 200 is accepted and level 201 refused. A throw skips leave(), which does no harm
    // because the compiler is abandoned with it.
    if (++m_depth > FormulaEvaluator::MaxNesting)
      failAt(QStringLiteral("Fórmula com mais de %1 níveis de aninhamento").arg(FormulaEvaluator::MaxNesting),
             at);
  }
  void leave() { --m_depth; }

  // Returns the index of the new instruction, which a forward jump needs for patch().
  int put(Op op, const Place& at, int arg = 0) {
    m_out.code.push_back(Instruction{op, arg, at});
    return int(m_out.code.size()) - 1;
  }
  // Aims the jump at the next instruction to be emitted. That index is greater than the jump's
  // own, which is why compiled code cannot loop.
  void patch(int jump) { m_out.code[size_t(jump)].arg = int(m_out.code.size()); }
  void putConst(Cell cell, const Place& at) {
    m_out.constants.push_back(std::move(cell));
    put(Op::Const, at, int(m_out.constants.size()) - 1);
  }

  static bool isStatementEnd(const Token& t) {
    // "else" belongs here so that the branch before it may be empty, as in "if a then else x :=
    // 1".
    return t.kind == TokenKind::End || t.is(";") || t.isWord("end") || t.isWord("else");
  }

  void statementList() {
    statement();
    while (peek().is(";")) {
      take();
      // May be the empty statement, so a ";" before "end" or a doubled ";" is accepted.
      statement();
    }
  }

  void statement() {
    const Token& t = peek();
    if (isStatementEnd(t) || t.is(".")) return; // the empty statement
    if (t.isWord("begin")) {
      enter(t.at);
      take();
      statementList();
      // At the end of the source the block was never closed; with tokens left, two statements lack
      // a separator.
      if (peek().kind == TokenKind::End) expected("end");
      if (!peek().isWord("end")) expected(";");
      take();
      leave();
    } else if (t.isWord("if")) {
      enter(t.at);
      take();
      condition();
      expectWord("then");
      // The target is unknown until the branch is compiled. For "if c then x := 1 else x := 2" the
      // code is 0 Load, 1 JumpIfFalse to 5, 2 Const, 3 Store, 4 Jump to 7, 5 Const, 6 Store.
      const int skipThen = put(Op::JumpIfFalse, t.at);
      statement();
      // With nested ifs the inner statement() sees the "else" first, so it belongs to the nearest
      // "if".
      if (peek().isWord("else")) {
        const Place elseAt = take().at;
        // Must be emitted before skipThen is patched: a false condition has to land behind this
        // jump, at the first instruction of the else branch.
        const int skipElse = put(Op::Jump, elseAt);
        patch(skipThen);
        statement();
        patch(skipElse);
      } else {
        patch(skipThen);
      }
      leave();
    } else if (t.kind == TokenKind::Name) {
      assignment();
    } else {
      failAt(QStringLiteral("Comando inválido"), t.at);
    }
  }

  void condition() {
    const Place at = peek().at;
    const Kind k = expression();
    if (k != Kind::Truth && k != Kind::Unknown) failAt(QStringLiteral("Tipos incompatíveis"), at);
  }

  void assignment() {
    const Token& first = peek();
    // designator() does not refuse these words itself, so "not := 1" has to be stopped here.
    if (isOneOf(first, kKeywords, std::size(kKeywords))) failAt(QStringLiteral("Comando inválido"), first.at);
    int slot = 0;
    Kind target = Kind::Unknown;
    // False means an allowed function, whose result cannot be assigned to: "Round(x) := 1" is
    // refused.
    if (!designator(slot, target)) failAt(QStringLiteral("Comando inválido"), first.at);
    const Place at = peek().at;
    expect(":=");
    const Kind value = expression();
    if (!assignable(value, target)) failAt(QStringLiteral("Tipos incompatíveis"), at);
    put(Op::Store, at, slot);
  }

  // Money and Whole are accepted for each other. Whether a money value fits a whole target depends
  // on its decimals, so that is left to the bindings at run time.
  static bool assignable(Kind value, Kind target) {
    if (value == Kind::Unknown || target == Kind::Unknown) return true;
    if (isNumeric(value) && isNumeric(target)) return true;
    return value == target;
  }

  // A name, bare or prefixed ("Apuracao.Valor"), resolved to its slot; a
  // name followed by "(" is a call. Returns false for an allowed function
  // (its call is read by the caller), refuses any other routine.
  bool designator(int& slot, Kind& kind) {
    const Token& first = take();
    if (isOneOf(first, kRefusedWords, std::size(kRefusedWords)))
      failAt(QStringLiteral("Palavra reservada não permitida ") + quoted(first.text), first.at);
    QString shown = first.text;
    QString name = first.text;
    bool prefixed = false;
    // The point is a prefix mark just when a name follows. In "x := a." it stays unread and closes
    // the program.
    if (peek().is(".") && peek(1).kind == TokenKind::Name) {
      take();
      name = take().text;
      shown += QLatin1Char('.') + name;
      prefixed = true;
    }
    if (peek().is("(")) {
      if (!prefixed && isOneOf(first, kAllowedFunctions, std::size(kAllowedFunctions))) {
        // Gives back the single token taken, so that functionCall() starts at the function's name.
        --m_pos;
        return false;
      }
      failAt(QStringLiteral("Rotina não permitida ") + quoted(shown), first.at);
    }
    // Without bindings, as in checkSyntax, any name passes and its kind is Unknown.
    if (m_bindings) {
      if ((prefixed && !m_bindings->acceptsPrefix(first.text)) || !m_bindings->has(name))
        failAt(QStringLiteral("Nome não definido ") + quoted(shown), first.at);
    }
    // The prefix is left out of the slot, so a name written with and without it refers to the same
    // value.
    slot = slotOf(name, m_bindings ? kindOf(m_bindings->get(name)) : Kind::Unknown);
    kind = m_out.nameKinds[size_t(slot)];
    return true;
  }

  // The kind given at a name's first use stays; later calls for that name ignore the argument.
  int slotOf(const QString& name, Kind kind) {
    const QString key = name.toLower();
    const auto it = m_slots.constFind(key);
    if (it != m_slots.constEnd()) return *it;
    m_out.names.push_back(name);
    m_out.nameKinds.push_back(kind);
    const int slot = int(m_out.names.size()) - 1;
    m_slots.insert(key, slot);
    return slot;
  }

  // expression := conjunction { "or" conjunction }
  Kind expression() {
    Kind k = conjunction();
    while (peek().isWord("or")) {
      const Place at = take().at;
      requireTruth(k, at);
      // Short circuit: a true left side stays on the stack as the result and the right side is
      // skipped. A false one is popped and replaced by the right side. Both paths leave one value,
      // as the code that follows expects.
      const int jump = put(Op::JumpIfTrueKeep, at);
      requireTruth(conjunction(), at);
      patch(jump);
      k = Kind::Truth;
    }
    return k;
  }

  // conjunction := negation { "and" negation }
  Kind conjunction() {
    Kind k = negation();
    while (peek().isWord("and")) {
      const Place at = take().at;
      // Tested just when an "and" follows, so a plain sum or text passes through this level with
      // its own kind.
      requireTruth(k, at);
      const int jump = put(Op::JumpIfFalseKeep, at);
      requireTruth(negation(), at);
      patch(jump);
      k = Kind::Truth;
    }
    return k;
  }

  static void requireTruth(Kind k, const Place& at) {
    if (k != Kind::Truth && k != Kind::Unknown) failAt(QStringLiteral("Tipos incompatíveis"), at);
  }

  // negation := "not" negation | comparison
  Kind negation() {
    // "not" stands below the comparisons, so "not a = b" means not (a = b), whereas Pascal would
    // apply it to a alone.
    if (!peek().isWord("not")) return comparison();
    const Place at = take().at;
    // A row of "not not not" recurses without any parenthesis, so it has to count as nesting too.
    enter(at);
    requireTruth(negation(), at);
    put(Op::Not, at);
    leave();
    return Kind::Truth;
  }

  // comparison := sum [ ("=" | "<>" | "<" | "<=" | ">" | ">=") sum ]
  Kind comparison() {
    const Kind left = sum();
    // At most one comparison is read. In "a < b < c" the second "<" is left over and the caller
    // reports it.
    static const std::pair<const char*, Op> ops[] = {{"=", Op::Equal},   {"<>", Op::NotEqual},
                                                     {"<", Op::Less},    {"<=", Op::LessEqual},
                                                     {">", Op::Greater}, {">=", Op::GreaterEqual}};
    for (const auto& [symbol, op] : ops) {
      if (!peek().is(symbol)) continue;
      const Place at = take().at;
      const Kind right = sum();
      const bool equality = op == Op::Equal || op == Op::NotEqual;
      // Texts and dates can be ordered with their own kind, while truths can just be tested for
      // equality or difference.
      const bool fits = left == Kind::Unknown || right == Kind::Unknown ||
                        (isNumeric(left) && isNumeric(right)) ||
                        (left == right && (left != Kind::Truth || equality));
      if (!fits) failAt(QStringLiteral("Tipos incompatíveis"), at);
      put(op, at);
      return Kind::Truth;
    }
    return left;
  }

  // Money wins over both other kinds, then Unknown over Whole; two whole numbers stay whole.
  static Kind numericResult(Kind a, Kind b, const Place& at) {
    if (!isNumeric(a) || !isNumeric(b)) failAt(QStringLiteral("Tipos incompatíveis"), at);
    if (a == Kind::Money || b == Kind::Money) return Kind::Money;
    if (a == Kind::Unknown || b == Kind::Unknown) return Kind::Unknown;
    return Kind::Whole;
  }

  // sum := term { ("+" | "-") term }
  Kind sum() {
    Kind k = term();
    while (peek().is("+") || peek().is("-")) {
      const Token& t = take();
      const Op op = t.is("+") ? Op::Add : Op::Subtract;
      const Place at = t.at;
      k = numericResult(k, term(), at);
      // The operator follows the code of both operands: 1 + 2 * 3 becomes 1, 2, 3, Multiply, Add.
      put(op, at);
    }
    return k;
  }

  // term := signed { ("*" | "/") signed }; "/" always gives money.
  Kind term() {
    Kind k = signedFactor();
    while (peek().is("*") || peek().is("/")) {
      const Token& t = take();
      const bool divide = t.is("/");
      const Place at = t.at;
      k = numericResult(k, signedFactor(), at);
      // Even 6 / 3 is money. It may still be stored in a whole name, because the value has no
      // decimals, while 7 / 2 fails there.
      if (divide) k = Kind::Money;
      put(divide ? Op::Divide : Op::Multiply, at);
    }
    return k;
  }

  // signed := ("-" | "+") signed | power; the sign takes the whole power
  // (-2 ^ 2 is -4).
  Kind signedFactor() {
    // Called for both sides of "*" and "/", so 2 * -3 is accepted here.
    if (!peek().is("-") && !peek().is("+")) return power();
    const Token& t = take();
    const bool negate = t.is("-");
    const Place at = t.at;
    enter(at);
    const Kind k = signedFactor();
    // Checked for "+" as well, which emits nothing; otherwise a signed text would pass.
    if (!isNumeric(k)) failAt(QStringLiteral("Tipos incompatíveis"), at);
    if (negate) put(Op::Negate, at);
    leave();
    return k;
  }

  // power := primary { "^" primary }, left to right as in the evaluator.
  Kind power() {
    Kind k = primary();
    while (peek().is("^")) {
      const Place at = take().at;
      // An exponent is a primary and takes no bare sign: "2 ^ -1" is refused while compiling, and
      // "2 ^ (-1)" by the exponent check when run.
      k = numericResult(k, primary(), at);
      put(Op::Power, at);
    }
    return k;
  }

  Kind primary() {
    const Token& t = peek();
    switch (t.kind) {
    case TokenKind::Number: {
      take();
      Cell c;
      // The kind follows the way the number is written, not its value: 2 is whole and 2.0 is
      // money.
      c.kind = t.hasPoint ? Kind::Money : Kind::Whole;
      c.number = t.number;
      putConst(std::move(c), t.at);
      return t.hasPoint ? Kind::Money : Kind::Whole;
    }
    case TokenKind::Text: {
      take();
      Cell c;
      c.kind = Kind::Text;
      c.text = t.text;
      putConst(std::move(c), t.at);
      return Kind::Text;
    }
    case TokenKind::Name:
      return namedValue();
    default:
      break;
    }
    if (t.is("(")) {
      enter(t.at);
      take();
      const Kind k = expression();
      expect(")");
      leave();
      // Parentheses keep the kind found inside, so a truth in parentheses can serve as an operand
      // of "and".
      return k;
    }
    failAt(QStringLiteral("Expressão inválida"), t.at);
  }

  Kind namedValue() {
    const Token& t = peek();
    if (t.isWord("true") || t.isWord("false")) {
      take();
      Cell c;
      c.kind = Kind::Truth;
      c.truth = t.isWord("true");
      putConst(std::move(c), t.at);
      return Kind::Truth;
    }
    // Catches a keyword where a value should be, as in "x := then", before it is looked up as a
    // name.
    if (isOneOf(t, kKeywords, std::size(kKeywords))) failAt(QStringLiteral("Expressão inválida"), t.at);
    int slot = 0;
    Kind kind = Kind::Unknown;
    if (designator(slot, kind)) {
      put(Op::Load, t.at, slot);
      return kind;
    }
    return functionCall();
  }

  // Round(x) and Trunc(x) give whole numbers, Round(x, n) and Trunc(x, n)
  // money with n (0 to 4) decimals; Abs(x) keeps the kind; Min(a, b) and
  // Max(a, b) are money when either side is.
  Kind functionCall() {
    // Reached after designator() has seen this name followed by "(", so both tokens can be taken
    // without a test.
    const Token& name = take();
    enter(name.at);
    take(); // "("
    std::vector<std::pair<Kind, Place>> args;
    // An empty list is read without complaint and refused by the count below, which names the
    // function.
    if (!peek().is(")")) {
      do {
        if (!args.empty()) take(); // ","
        const Place at = peek().at;
        args.emplace_back(expression(), at);
      } while (peek().is(","));
    }
    expect(")");
    leave();
    for (const auto& [kind, at] : args)
      if (!isNumeric(kind)) failAt(QStringLiteral("Tipos incompatíveis"), at);
    const auto count = [&](size_t low, size_t high) {
      if (args.size() < low || args.size() > high)
        failAt(QStringLiteral("Número de argumentos inválido para ") + name.text, name.at);
    };
    if (name.isWord("Round") || name.isWord("Trunc")) {
      count(1, 2);
      const bool round = name.isWord("Round");
      if (args.size() == 1) {
        put(round ? Op::Round : Op::Trunc, name.at);
        return Kind::Whole;
      }
      // The number of decimals must not be of kind money, so even 2.0 is refused. Its range
      // depends on the value and is checked by decimalsOf() when run.
      if (args[1].first == Kind::Money) failAt(QStringLiteral("Tipos incompatíveis"), args[1].second);
      put(round ? Op::RoundTo : Op::TruncTo, name.at);
      return Kind::Money;
    }
    if (name.isWord("Abs")) {
      count(1, 1);
      put(Op::Abs, name.at);
      return args[0].first;
    }
    count(2, 2);
    put(name.isWord("Min") ? Op::Min : Op::Max, name.at);
    // Cannot fail, since both arguments were found numeric above; it just chooses the kind.
    return numericResult(args[0].first, args[1].first, name.at);
  }
};

void compileInto(const QString& source, const FormulaBindings* bindings, StatementCode& out) {
  // The lexer's reference to the source ends with this statement; the tokens are handed over by
  // value. On an error out may be partly filled, and both callers drop it as the exception passes.
  StatementCompiler(StatementLexer(source).run(), bindings, out).run();
}

Cell cellOf(const FormulaValue& v) {
  Cell c;
  c.kind = kindOf(v);
  switch (c.kind) {
  case Kind::Money:
    c.number = fromMoney(std::get<Money>(v));
    break;
  case Kind::Whole:
    // Widened before multiplying: the largest qint64, about 9.2 * 10^18, would overflow 64 bits
    // once scaled.
    c.number = Int128(std::get<qint64>(v)) * Int128(kScale);
    break;
  case Kind::Text:
    c.text = std::get<QString>(v);
    break;
  case Kind::Truth:
    c.truth = std::get<bool>(v);
    break;
  default:
    c.date = std::get<QDate>(v);
    break;
  }
  return c;
}

FormulaValue valueOf(const Cell& c) {
  switch (c.kind) {
  case Kind::Money:
    return toMoney(c.number);
  case Kind::Whole:
    // Tested before the narrowing, so a value too large is refused and not cut down to 64 bits.
    if (magnitude(c.number) > kResultLimit) throwOutOfRange();
    return qint64(c.number / Int128(kScale));
  case Kind::Text:
    return c.text;
  case Kind::Truth:
    return c.truth;
  default:
    return c.date;
  }
}

// Runs the instructions once each at most: every jump goes forward.
class StatementRunner {
public:
  StatementRunner(const StatementCode& program, FormulaBindings& bindings)
      : m_program(program), m_bindings(bindings) {}

  void run() {
    size_t pc = 0;
    while (pc < m_program.code.size()) {
      const Instruction& in = m_program.code[pc];
      try {
        pc = step(in, pc);
      } catch (const FormulaError& e) {
        // A position other than 0 means the place is already in the message. Errors from the
        // arithmetic and the bindings come with 0 and get the place of the current instruction.
        // Assignments made before the failure are not undone here.
        if (e.position() != 0) throw;
        failAt(e.message(), in.at);
      }
    }
  }

private:
  const StatementCode& m_program;
  FormulaBindings& m_bindings;
  // Empty between statements: each expression leaves one value, which Store or JumpIfFalse takes.
  // The pops do not test for an empty stack and rely on the compiler for this.
  std::vector<Cell> m_stack;

  Cell pop() {
    Cell c = std::move(m_stack.back());
    m_stack.pop_back();
    return c;
  }
  void pushNumber(Kind kind, Int128 v) {
    Cell c;
    c.kind = kind;
    c.number = v;
    m_stack.push_back(std::move(c));
  }
  void pushTruth(bool v) {
    Cell c;
    c.kind = Kind::Truth;
    c.truth = v;
    m_stack.push_back(std::move(c));
  }
  static Kind merged(const Cell& a, const Cell& b) {
    // Works on the kinds of the actual values; Unknown does not occur in cells, which come from
    // literals or bound values.
    return a.kind == Kind::Money || b.kind == Kind::Money ? Kind::Money : Kind::Whole;
  }

  // -1, 0 or 1 as a compares to b (kinds checked when compiling).
  static int compare(const Cell& a, const Cell& b) {
    switch (a.kind) {
    case Kind::Text:
      // Compares character codes, so case counts: 'B' comes before 'a'.
      return a.text.compare(b.text) < 0 ? -1 : (a.text == b.text ? 0 : 1);
    case Kind::Truth:
      return int(a.truth) - int(b.truth);
    case Kind::Date:
      return a.date < b.date ? -1 : (a.date == b.date ? 0 : 1);
    default:
      return a.number < b.number ? -1 : (a.number == b.number ? 0 : 1);
    }
  }

  static int decimalsOf(const Cell& c, const Place& at) {
    // The number is still scaled, hence the scaled upper bound. With four decimals in Money, 4
    // passes while 5, -1 and 1.5 are refused.
    if (!isWhole(c.number) || c.number < 0 || c.number > Int128(Money::Decimals) * Int128(kScale))
      failAt(QStringLiteral("O número de casas decimais deve ser de 0 a %1").arg(Money::Decimals), at);
    return int(c.number / Int128(kScale));
  }

  // Returns the index of the next instruction: the jump's target when it is taken, otherwise the
  // one after pc.
  size_t step(const Instruction& in, size_t pc) {
    switch (in.op) {
    case Op::Const:
      m_stack.push_back(m_program.constants[size_t(in.arg)]);
      break;
    case Op::Load: {
      Cell c = cellOf(m_bindings.get(m_program.names[size_t(in.arg)]));
      const Kind expected = m_program.nameKinds[size_t(in.arg)];
      // A program may be run with other bindings than it was compiled with. A name whose kind has
      // changed must stop here, or later instructions would use the wrong field of the cell.
      if (c.kind != expected && expected != Kind::Unknown)
        failAt(QStringLiteral("Tipos incompatíveis"), in.at);
      m_stack.push_back(std::move(c));
      break;
    }
    case Op::Store:
      // The value is converted before set() is called, so a result out of range leaves the name
      // untouched.
      m_bindings.set(m_program.names[size_t(in.arg)], valueOf(pop()));
      break;
    case Op::Negate:
      m_stack.back().number = -m_stack.back().number;
      break;
    case Op::Not:
      m_stack.back().truth = !m_stack.back().truth;
      break;
    case Op::Add:
    case Op::Subtract:
    case Op::Multiply:
    case Op::Divide:
    case Op::Power:
    case Op::Min:
    case Op::Max:
      arithmetic(in);
      break;
    case Op::Equal:
    case Op::NotEqual:
    case Op::Less:
    case Op::LessEqual:
    case Op::Greater:
    case Op::GreaterEqual: {
      // The right operand was pushed last and so comes off first; swapping these lines would turn
      // "<" into ">".
      const Cell b = pop();
      const Cell a = pop();
      const int c = compare(a, b);
      // Indexed by the operator's distance from Equal: Less is 2 and picks c < 0.
      const bool results[] = {c == 0, c != 0, c<0, c <= 0, c> 0, c >= 0};
      pushTruth(results[int(in.op) - int(Op::Equal)]);
      break;
    }
    case Op::Round:
    case Op::Trunc: {
      Cell& top = m_stack.back();
      // The last argument asks for cutting off instead of rounding.
      top.number = roundTo(top.number, 0, in.op == Op::Trunc);
      top.kind = Kind::Whole;
      break;
    }
    case Op::RoundTo:
    case Op::TruncTo: {
      // The number of decimals is the last argument and lies on top; once it is popped, the value
      // to round is changed in place.
      const int decimals = decimalsOf(pop(), in.at);
      Cell& top = m_stack.back();
      top.number = roundTo(top.number, decimals, in.op == Op::TruncTo);
      // Holds for 0 decimals too: Round(x, 0) is money while Round(x) is whole.
      top.kind = Kind::Money;
      break;
    }
    case Op::Abs:
      m_stack.back().number = Int128(magnitude(m_stack.back().number));
      break;
    case Op::Jump:
      return size_t(in.arg);
    case Op::JumpIfFalse:
      if (!pop().truth) return size_t(in.arg);
      break;
    case Op::JumpIfFalseKeep:
      // The value is looked at and not popped, because it is the result of the whole "and" when
      // the jump is taken.
      if (!m_stack.back().truth) return size_t(in.arg);
      m_stack.pop_back();
      break;
    case Op::JumpIfTrueKeep:
      if (m_stack.back().truth) return size_t(in.arg);
      m_stack.pop_back();
      break;
    }
    return pc + 1;
  }

  void arithmetic(const Instruction& in) {
    const Cell b = pop();
    const Cell a = pop();
    // Division replaces this kind by Money below, as the compiler does; the two must agree.
    Kind kind = merged(a, b);
    Int128 v = 0;
    switch (in.op) {
    case Op::Add:
      // Checking after the addition is enough: two operands at the step limit of 10^24 make 2 *
      // 10^36 once scaled, and 128 bits hold about 1.7 * 10^38.
      v = checkedStep(a.number + b.number);
      break;
    case Op::Subtract:
      v = checkedStep(a.number - b.number);
      break;
    case Op::Multiply:
      v = multiply(a.number, b.number);
      break;
    case Op::Divide:
      if (b.number == 0) failAt(QStringLiteral("Divisão por zero"), in.at);
      v = divide(a.number, b.number);
      kind = Kind::Money;
      break;
    case Op::Power:
      if (!validExponent(b.number))
        failAt(QStringLiteral("O expoente deve ser um número inteiro de 0 a 64"), in.at);
      v = raise(a.number, b.number);
      break;
    case Op::Min:
      // The kind is the merged one, not that of the side chosen: Min(1, 2.5) is 1 as money.
      v = a.number < b.number ? a.number : b.number;
      break;
    default:
      v = a.number > b.number ? a.number : b.number;
      break;
    }
    pushNumber(kind, v);
  }
};

} // namespace

// Brings a value to the kind of like. Errors carry position 0, so that the runner can add the
// place of the assignment.
FormulaValue convertFormulaValue(const FormulaValue& value, const FormulaValue& like) {
  if (value.index() == like.index()) return value;
  if (std::holds_alternative<Money>(like) && std::holds_alternative<qint64>(value)) {
    try {
      return Money::fromInt(std::get<qint64>(value));
    } catch (const std::overflow_error&) {
      // The runner catches FormulaError alone, so the overflow is translated; otherwise it would
      // reach the caller without a place.
      throwOutOfRange();
    }
  }
  if (std::holds_alternative<qint64>(like) && std::holds_alternative<Money>(value)) {
    const Money m = std::get<Money>(value);
    // The remainder is the decimal part: 2.0 becomes 2, and 1.5 is refused instead of being
    // rounded silently.
    if (m.units() % Money::Scale != 0)
      throw FormulaError(QStringLiteral("Número inteiro não aceita casas decimais"), 0);
    return qint64(m.units() / Money::Scale);
  }
  throw FormulaError(QStringLiteral("Tipos incompatíveis"), 0);
}

MapFormulaBindings::MapFormulaBindings(QStringList prefixes) : m_prefixes(std::move(prefixes)) {}

void MapFormulaBindings::bind(const QString& name, const FormulaValue& value) {
  // Replaces an existing entry together with its kind, unlike set(), which keeps the kind bound
  // before.
  m_values.insert(name.toLower(), value);
}

bool MapFormulaBindings::has(const QString& name) const {
  return m_values.contains(name.toLower());
}

FormulaValue MapFormulaBindings::get(const QString& name) const {
  const auto it = m_values.constFind(name.toLower());
  if (it == m_values.constEnd()) throw FormulaError(QStringLiteral("Nome não definido ") + quoted(name), 0);
  return *it;
}

void MapFormulaBindings::set(const QString& name, const FormulaValue& value) {
  // set() does not create names. The converted value is assigned last, so a failed conversion
  // keeps the old one.
  const auto it = m_values.find(name.toLower());
  if (it == m_values.end()) throw FormulaError(QStringLiteral("Nome não definido ") + quoted(name), 0);
  *it = convertFormulaValue(value, *it);
}

bool MapFormulaBindings::acceptsPrefix(const QString& prefix) const {
  return m_prefixes.contains(prefix, Qt::CaseInsensitive);
}

struct FormulaProgram::Impl {
  StatementCode program;
};

FormulaProgram::FormulaProgram() : m_impl(std::make_unique<Impl>()) {}
// Defaulted here because destroying or moving the pointer needs the complete Impl, which is
// defined just above.
FormulaProgram::~FormulaProgram() = default;
FormulaProgram::FormulaProgram(FormulaProgram&&) noexcept = default;
FormulaProgram& FormulaProgram::operator=(FormulaProgram&&) noexcept = default;

// The bindings serve to check names and kinds and are not kept; run() is given its own.
FormulaProgram FormulaProgram::compile(const QString& source, const FormulaBindings& bindings) {
  FormulaProgram program;
  compileInto(source, &bindings, program.m_impl->program);
  return program;
}

// Null bindings leave names unchecked, but kinds known from literals still count: 1 + 'a' fails
// here too. The code produced is dropped.
void FormulaProgram::checkSyntax(const QString& source) {
  StatementCode scratch;
  compileInto(source, nullptr, scratch);
}

void FormulaProgram::run(FormulaBindings& bindings) const {
  // A program that was moved from has no code, and running it does nothing.
  if (!m_impl) return;
  StatementRunner(m_impl->program, bindings).run();
}

} // namespace ld
