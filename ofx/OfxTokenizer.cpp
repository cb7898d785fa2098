#include "ofx/OfxTokenizer.h"

#include "ofx/OfxError.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace ld::ofx {

namespace {

constexpr int MaxDepth = 200;

// Where each line starts: after LF, after CR not followed by LF.
class LineIndex {
public:
  explicit LineIndex(QStringView text) {
    m_starts.push_back(0);
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text[i];
      if (c == QLatin1Char('\n') ||
          (c == QLatin1Char('\r') && (i + 1 >= text.size() || text[i + 1] != QLatin1Char('\n'))))
        m_starts.push_back(i + 1);
    }
  }
  int lineAt(qsizetype pos) const {
    return static_cast<int>(std::upper_bound(m_starts.begin(), m_starts.end(), pos) - m_starts.begin());
  }

private:
  std::vector<qsizetype> m_starts;
};

bool isNameStart(QChar c) {
  return c.isLetter() || c == QLatin1Char('_');
}

bool isNameChar(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.') ||
         c == QLatin1Char(':');
}

bool isSpace(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// NUL and the other C0 controls mean a binary file. The C1 range (0x80..0x9F)
// is let through: it is what a memo encoded twice by the bank (UTF-8 read as
// Latin-1) or a stray undefined Windows-1252 byte turns into, and refusing
// the whole statement for it would leave the user nothing to import.
bool isBadControl(QChar c) {
  const char16_t u = c.unicode();
  if (u == '\t' || u == '\n' || u == '\r') return false;
  return u < 0x20 || u == 0x7F || u == 0xFFFE || u == 0xFFFF;
}

// "&amp;" and friends; returns the decoded character(s) and the length read,
// or a length of 0 when `text` at `pos` is no known entity.
QString entityAt(QStringView text, qsizetype pos, qsizetype* length) {
  *length = 0;
  const qsizetype semicolon = text.indexOf(QLatin1Char(';'), pos);
  if (semicolon < 0 || semicolon - pos > 10) return {};
  const QStringView name = text.mid(pos + 1, semicolon - pos - 1);
  QString decoded;
  if (name == QLatin1String("amp"))
    decoded = QStringLiteral("&");
  else if (name == QLatin1String("lt"))
    decoded = QStringLiteral("<");
  else if (name == QLatin1String("gt"))
    decoded = QStringLiteral(">");
  else if (name == QLatin1String("quot"))
    decoded = QStringLiteral("\"");
  else if (name == QLatin1String("apos"))
    decoded = QStringLiteral("'");
  else if (name.startsWith(QLatin1Char('#')) && name.size() > 1) {
    const bool hex = name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X');
    bool ok = false;
    const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
    const bool valid = ok && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) &&
                       (code >= 0x20 || code == '\t' || code == '\n' || code == '\r');
    if (!valid) return {};
    const char32_t ch = code;
    decoded = QString::fromUcs4(&ch, 1);
  } else {
    return {};
  }
  *length = semicolon - pos + 1;
  return decoded;
}

QString decodeEntities(QStringView text) {
  QString out;
  out.reserve(text.size());
  qsizetype pos = 0;
  while (pos < text.size()) {
    if (text[pos] == QLatin1Char('&')) {
      qsizetype length = 0;
      const QString decoded = entityAt(text, pos, &length);
      if (length > 0) {
        out += decoded;
        pos += length;
        continue;
      }
    }
    out += text[pos++];
  }
  return out;
}

QString quoted(const QString& name) {
  return QStringLiteral("<%1>").arg(name);
}

} // namespace

std::vector<Token> tokenize(QStringView text) {
  const LineIndex lines(text);
  for (qsizetype i = 0; i < text.size(); ++i)
    if (isBadControl(text[i]))
      throw OfxError(lines.lineAt(i), QStringLiteral("caractere inválido (código %1): o arquivo não é texto")
                                          .arg(static_cast<int>(text[i].unicode())));

  std::vector<Token> tokens;
  qsizetype pos = 0;
  const auto skipTo = [&](qsizetype from, QLatin1String terminator, const QString& what) {
    const qsizetype end = text.indexOf(terminator, from);
    if (end < 0) throw OfxError(lines.lineAt(pos), QStringLiteral("%1 não foi fechado").arg(what));
    return end;
  };

  while (pos < text.size()) {
    if (text[pos] != QLatin1Char('<')) {
      qsizetype end = text.indexOf(QLatin1Char('<'), pos);
      if (end < 0) end = text.size();
      Token token;
      token.kind = Token::Text;
      token.line = lines.lineAt(pos);
      token.value = decodeEntities(text.mid(pos, end - pos));
      tokens.push_back(std::move(token));
      pos = end;
      continue;
    }
    const QStringView rest = text.mid(pos);
    if (rest.startsWith(QLatin1String("<!--"))) {
      pos = skipTo(pos + 4, QLatin1String("-->"), QStringLiteral("um comentário")) + 3;
      continue;
    }
    if (rest.startsWith(QLatin1String("<![CDATA["))) {
      const qsizetype end = skipTo(pos + 9, QLatin1String("]]>"), QStringLiteral("um bloco CDATA"));
      Token token;
      token.kind = Token::Text;
      token.line = lines.lineAt(pos);
      token.value = text.mid(pos + 9, end - pos - 9).toString();
      tokens.push_back(std::move(token));
      pos = end + 3;
      continue;
    }
    if (rest.startsWith(QLatin1String("<?"))) {
      pos = skipTo(pos + 2, QLatin1String("?>"), QStringLiteral("uma instrução <?...?>")) + 2;
      continue;
    }
    if (rest.startsWith(QLatin1String("<!"))) {
      pos = skipTo(pos + 2, QLatin1String(">"), QStringLiteral("uma declaração <!...>")) + 1;
      continue;
    }

    const int line = lines.lineAt(pos);
    const bool closing = rest.size() > 1 && rest[1] == QLatin1Char('/');
    qsizetype p = pos + (closing ? 2 : 1);
    const qsizetype nameStart = p;
    if (p >= text.size() || !isNameStart(text[p]))
      throw OfxError(line, QStringLiteral("o caractere \"<\" não inicia uma marca válida"));
    while (p < text.size() && isNameChar(text[p]))
      ++p;
    const QString name = text.mid(nameStart, p - nameStart).toString().toUpper();

    bool selfClosing = false;
    if (closing) {
      while (p < text.size() && isSpace(text[p]))
        ++p;
    } else if (p < text.size() && (isSpace(text[p]) || text[p] == QLatin1Char('/'))) {
      // Attributes (XML) are skipped, quoted values included.
      QChar quote;
      while (p < text.size() && (!quote.isNull() || text[p] != QLatin1Char('>'))) {
        const QChar c = text[p];
        if (!quote.isNull()) {
          if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
          quote = c;
        } else if (c == QLatin1Char('<')) {
          break;
        }
        ++p;
      }
      if (p < text.size() && text[p] == QLatin1Char('>') && text[p - 1] == QLatin1Char('/'))
        selfClosing = true;
    }
    if (p >= text.size() || text[p] != QLatin1Char('>'))
      throw OfxError(line, QStringLiteral("a marca %1 não foi fechada com \">\"").arg(quoted(name)));
    pos = p + 1;

    Token token;
    token.kind = closing ? Token::End : Token::Start;
    token.value = name;
    token.line = line;
    tokens.push_back(token);
    if (selfClosing) {
      token.kind = Token::End;
      tokens.push_back(std::move(token));
    }
  }
  return tokens;
}

QString Element::value() const {
  QString v = text.trimmed();
  if (v.contains(QLatin1Char('\n')) || v.contains(QLatin1Char('\r'))) {
    // An SGML value wrapped over lines reads as one line: a description
    // carrying a line break could never equal a keyword typed on one line.
    static const QRegularExpression lineBreak(QStringLiteral("[ \\t]*[\\r\\n]+[ \\t]*"));
    v.replace(lineBreak, QStringLiteral(" "));
  }
  return v;
}

const Element* Element::child(const QString& childName) const {
  for (const auto& c : children)
    if (c->name == childName) return c.get();
  return nullptr;
}

QString Element::childValue(const QString& childName) const {
  const Element* c = child(childName);
  return c ? c->value() : QString();
}

namespace {

// The elements that give a statement its shape. They must be closed
// explicitly: an open transaction or statement means a truncated file, not
// an empty SGML leaf.
bool isStructural(const QString& name) {
  static const QStringList names{QStringLiteral("OFX"),          QStringLiteral("OFC"),
                                 QStringLiteral("BANKMSGSRSV1"), QStringLiteral("CREDITCARDMSGSRSV1"),
                                 QStringLiteral("STMTTRNRS"),    QStringLiteral("CCSTMTTRNRS"),
                                 QStringLiteral("STMTRS"),       QStringLiteral("CCSTMTRS"),
                                 QStringLiteral("ACCTSTMT"),     QStringLiteral("BANKACCTFROM"),
                                 QStringLiteral("CCACCTFROM"),   QStringLiteral("ACCTFROM"),
                                 QStringLiteral("BANKTRANLIST"), QStringLiteral("STMTTRN"),
                                 QStringLiteral("LEDGERBAL"),    QStringLiteral("AVAILBAL")};
  return names.contains(name);
}

bool isRoot(const QString& name) {
  return name == QLatin1String("OFX") || name == QLatin1String("OFC");
}

QString notAStatement() {
  return QStringLiteral("o arquivo não é um extrato OFX ou OFC (falta a marca <OFX> ou <OFC>)");
}

// An element closed by its parent's end tag while holding children was an
// empty SGML leaf: its children belong to the parent, after it.
void hoistChildren(Element* element) {
  Element* parent = element->parent;
  auto& siblings = parent->children;
  const auto at = std::find_if(siblings.begin(), siblings.end(),
                               [element](const std::unique_ptr<Element>& e) { return e.get() == element; });
  std::vector<std::unique_ptr<Element>> moved = std::move(element->children);
  element->children.clear();
  for (auto& c : moved)
    c->parent = parent;
  siblings.insert(at + 1, std::make_move_iterator(moved.begin()), std::make_move_iterator(moved.end()));
}

} // namespace

std::unique_ptr<Element> parseDocument(QStringView text) {
  const std::vector<Token> tokens = tokenize(text);

  // The OFX 1 header (and the XML prolog) is everything before the root.
  size_t index = 0;
  while (index < tokens.size() && tokens[index].kind == Token::Text)
    ++index;
  if (index == tokens.size()) {
    const int lastLine = tokens.empty() ? 1 : tokens.back().line;
    throw OfxError(lastLine, notAStatement());
  }
  const Token& first = tokens[index];
  if (first.kind != Token::Start || !isRoot(first.value)) throw OfxError(first.line, notAStatement());

  auto root = std::make_unique<Element>();
  root->name = first.value;
  root->line = first.line;
  std::vector<Element*> stack{root.get()};

  for (++index; index < tokens.size(); ++index) {
    const Token& token = tokens[index];
    if (stack.empty()) {
      if (token.kind == Token::Text && token.value.trimmed().isEmpty()) continue;
      throw OfxError(token.line,
                     QStringLiteral("há conteúdo depois do fim do extrato (</%1>)").arg(root->name));
    }
    Element* top = stack.back();
    switch (token.kind) {
    case Token::Text:
      top->text += token.value;
      break;
    case Token::Start: {
      if (!isStructural(top->name) && top->children.empty() && !top->value().isEmpty()) {
        stack.pop_back(); // an SGML leaf, closed by the next tag
        top = stack.back();
      }
      if (stack.size() >= MaxDepth) throw OfxError(token.line, QStringLiteral("marcas aninhadas demais"));
      auto element = std::make_unique<Element>();
      element->name = token.value;
      element->line = token.line;
      element->parent = top;
      stack.push_back(element.get());
      top->children.push_back(std::move(element));
      break;
    }
    case Token::End: {
      const auto open = std::find_if(stack.rbegin(), stack.rend(),
                                     [&token](const Element* e) { return e->name == token.value; });
      if (open == stack.rend())
        throw OfxError(token.line,
                       QStringLiteral("a marca </%1> fecha uma marca que não foi aberta").arg(token.value));
      const size_t keep = static_cast<size_t>(stack.rend() - open) - 1;
      while (stack.size() > keep + 1) {
        Element* e = stack.back();
        if (isStructural(e->name))
          throw OfxError(
              e->line,
              QStringLiteral("a marca %1 não foi fechada antes de </%2>").arg(quoted(e->name), token.value));
        if (!e->children.empty()) hoistChildren(e);
        stack.pop_back();
      }
      stack.pop_back();
      break;
    }
    }
  }

  if (!stack.empty()) {
    const auto open =
        std::find_if(stack.rbegin(), stack.rend(), [](const Element* e) { return isStructural(e->name); });
    const Element* e = open != stack.rend() ? *open : stack.front();
    throw OfxError(
        e->line,
        QStringLiteral("o arquivo terminou sem fechar a marca %1 (arquivo incompleto)").arg(quoted(e->name)));
  }
  return root;
}

} // namespace ld::ofx
