#include "ofx/OfxTokenizer.h"

#include "ofx/OfxError.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace ld::ofx {

namespace {

constexpr int MaxDepth = 200;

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
  if (!text.contains(QLatin1Char('&'))) return text.toString();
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

// Text without a tag is handed on in pieces once it is this long, so that a
// statement whose text never ends cannot fill the memory.
constexpr qsizetype kLongText = 64 * 1024;

void Tokenizer::append(QStringView text) {
  const qsizetype from = m_buffer.size();
  m_buffer.append(text);
  for (qsizetype i = from; i < m_buffer.size(); ++i)
    if (isBadControl(m_buffer[i]))
      throw OfxError(lineAt(i), QStringLiteral("caractere inválido (código %1): o arquivo não é texto")
                                    .arg(static_cast<int>(m_buffer[i].unicode())));
}

void Tokenizer::countLines(qsizetype upTo) {
  for (; m_counted < upTo; ++m_counted) {
    const QChar c = m_buffer[m_counted];
    if (m_afterCr && c != QLatin1Char('\n')) ++m_line;
    m_afterCr = false;
    if (c == QLatin1Char('\n'))
      ++m_line;
    else if (c == QLatin1Char('\r'))
      m_afterCr = true; // a line break unless LF follows (then the LF counts)
  }
}

int Tokenizer::lineAt(qsizetype pos) {
  countLines(pos);
  // A CR just before `pos` starts a line at `pos` unless `pos` holds its LF.
  const bool crBreak = m_afterCr && (pos >= m_buffer.size() || m_buffer[pos] != QLatin1Char('\n'));
  return m_line + (crBreak ? 1 : 0);
}

void Tokenizer::compact() {
  // What was read goes once it is half of what is held.
  if (m_pos < 4096 || m_pos < m_buffer.size() / 2) return;
  countLines(m_pos);
  m_buffer.remove(0, m_pos);
  m_counted = 0;
  m_pos = 0;
}

bool Tokenizer::skipPast(qsizetype from, QLatin1String terminator, const QString& what) {
  const qsizetype end = m_buffer.indexOf(terminator, from);
  if (end < 0) {
    if (!m_final) return false;
    throw OfxError(lineAt(m_pos), QStringLiteral("%1 não foi fechado").arg(what));
  }
  m_pos = end + terminator.size();
  return true;
}

bool Tokenizer::next(Token& token) {
  if (m_hasQueued) {
    token = std::move(m_queued);
    m_hasQueued = false;
    return true;
  }
  const QString& text = m_buffer;
  for (;;) {
    compact();
    const qsizetype size = text.size();
    if (m_pos >= size) return false;

    if (text[m_pos] != QLatin1Char('<')) {
      qsizetype end = text.indexOf(QLatin1Char('<'), m_pos);
      if (end < 0) {
        end = size;
        if (!m_final) {
          // The text may go on in the next piece; a long one is handed on
          // in parts, never cutting an entity.
          if (size - m_pos < kLongText) return false;
          const qsizetype amp = text.lastIndexOf(QLatin1Char('&'), end - 1);
          if (amp >= 0 && end - amp <= 12) end = amp;
        }
      }
      token.kind = Token::Text;
      token.line = lineAt(m_pos);
      token.value = decodeEntities(QStringView(text).mid(m_pos, end - m_pos));
      m_pos = end;
      return true;
    }

    // Enough of the markup to tell comments, CDATA and declarations apart.
    if (!m_final && size - m_pos < 9) return false;
    const QStringView rest = QStringView(text).mid(m_pos);
    if (rest.startsWith(QLatin1String("<!--"))) {
      if (!skipPast(m_pos + 4, QLatin1String("-->"), QStringLiteral("um comentário"))) return false;
      continue;
    }
    if (rest.startsWith(QLatin1String("<![CDATA["))) {
      const qsizetype end = text.indexOf(QLatin1String("]]>"), m_pos + 9);
      if (end < 0) {
        if (!m_final) return false;
        throw OfxError(lineAt(m_pos), QStringLiteral("um bloco CDATA não foi fechado"));
      }
      token.kind = Token::Text;
      token.line = lineAt(m_pos);
      token.value = text.mid(m_pos + 9, end - m_pos - 9);
      m_pos = end + 3;
      return true;
    }
    if (rest.startsWith(QLatin1String("<?"))) {
      if (!skipPast(m_pos + 2, QLatin1String("?>"), QStringLiteral("uma instrução <?...?>"))) return false;
      continue;
    }
    if (rest.startsWith(QLatin1String("<!"))) {
      if (!skipPast(m_pos + 2, QLatin1String(">"), QStringLiteral("uma declaração <!...>"))) return false;
      continue;
    }

    // A tag. Until its ">" (or a "<" that shows it broken) has come, nothing
    // is read: the next call starts it again with more text.
    const bool closing = rest.size() > 1 && rest[1] == QLatin1Char('/');
    qsizetype p = m_pos + (closing ? 2 : 1);
    const qsizetype nameStart = p;
    if (p >= size && !m_final) return false;
    if (p >= size || !isNameStart(text[p]))
      throw OfxError(lineAt(m_pos), QStringLiteral("o caractere \"<\" não inicia uma marca válida"));
    while (p < size && isNameChar(text[p]))
      ++p;
    if (p >= size && !m_final) return false;
    const QString name = text.mid(nameStart, p - nameStart).toUpper();

    bool selfClosing = false;
    if (closing) {
      while (p < size && isSpace(text[p]))
        ++p;
    } else if (p < size && (isSpace(text[p]) || text[p] == QLatin1Char('/'))) {
      // Attributes (XML) are skipped, quoted values included.
      QChar quote;
      while (p < size && (!quote.isNull() || text[p] != QLatin1Char('>'))) {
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
      if (p < size && text[p] == QLatin1Char('>') && text[p - 1] == QLatin1Char('/')) selfClosing = true;
    }
    if (p >= size && !m_final) return false;
    if (p >= size || text[p] != QLatin1Char('>'))
      throw OfxError(lineAt(m_pos), QStringLiteral("a marca %1 não foi fechada com \">\"").arg(quoted(name)));

    token.kind = closing ? Token::End : Token::Start;
    token.value = name;
    token.line = lineAt(m_pos);
    m_pos = p + 1;
    if (selfClosing) {
      // The end comes as a token of its own at the next call.
      m_queued = token;
      m_queued.kind = Token::End;
      m_hasQueued = true;
    }
    return true;
  }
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
  // Children taken out earlier move up with the others (the reader orders
  // them by their numbers).
  parent->taken.insert(parent->taken.end(), element->taken.begin(), element->taken.end());
  element->taken.clear();
  for (auto& c : moved)
    c->parent = parent;
  siblings.insert(at + 1, std::make_move_iterator(moved.begin()), std::make_move_iterator(moved.end()));
}

} // namespace

void DocumentBuilder::add(const Token& token) {
  m_lastLine = token.line;
  if (!m_root) {
    // The OFX 1 header (and the XML prolog) is everything before the root.
    if (token.kind == Token::Text) return;
    if (token.kind != Token::Start || !isRoot(token.value)) throw OfxError(token.line, notAStatement());
    m_root = std::make_unique<Element>();
    m_root->name = token.value;
    m_root->line = token.line;
    m_stack.push_back(m_root.get());
    return;
  }
  if (m_closed) {
    if (token.kind == Token::Text && token.value.trimmed().isEmpty()) return;
    throw OfxError(token.line,
                   QStringLiteral("há conteúdo depois do fim do extrato (</%1>)").arg(m_root->name));
  }
  switch (token.kind) {
  case Token::Text: {
    Element* top = m_stack.back();
    // Blanks before an element's text never reach its value (it is
    // trimmed): the blanks between the children of a list are not kept.
    if (top->text.isEmpty() && token.value.trimmed().isEmpty()) return;
    top->text += token.value;
    break;
  }
  case Token::Start:
    start(token);
    break;
  case Token::End:
    end(token);
    break;
  }
}

void DocumentBuilder::start(const Token& token) {
  Element* top = m_stack.back();
  if (!isStructural(top->name) && top->children.empty() && top->taken.empty() && !top->value().isEmpty()) {
    m_stack.pop_back(); // an SGML leaf, closed by the next tag
    top = m_stack.back();
  }
  if (m_stack.size() >= MaxDepth) throw OfxError(token.line, QStringLiteral("marcas aninhadas demais"));
  auto element = std::make_unique<Element>();
  element->name = token.value;
  element->line = token.line;
  element->parent = top;
  m_stack.push_back(element.get());
  top->children.push_back(std::move(element));
}

void DocumentBuilder::end(const Token& token) {
  const auto open = std::find_if(m_stack.rbegin(), m_stack.rend(),
                                 [&token](const Element* e) { return e->name == token.value; });
  if (open == m_stack.rend())
    throw OfxError(token.line,
                   QStringLiteral("a marca </%1> fecha uma marca que não foi aberta").arg(token.value));
  const size_t keep = static_cast<size_t>(m_stack.rend() - open) - 1;
  while (m_stack.size() > keep + 1) {
    Element* e = m_stack.back();
    if (isStructural(e->name))
      throw OfxError(
          e->line,
          QStringLiteral("a marca %1 não foi fechada antes de </%2>").arg(quoted(e->name), token.value));
    if (!e->children.empty() || !e->taken.empty()) hoistChildren(e);
    m_stack.pop_back();
  }
  Element* closed = m_stack.back();
  m_stack.pop_back();
  if (m_stack.empty()) {
    m_closed = true;
    return;
  }
  if (take && take(*closed)) {
    // The element is its parent's last child.
    Element* parent = closed->parent;
    parent->taken.push_back(m_taken++);
    auto& siblings = parent->children;
    const auto at = std::find_if(siblings.rbegin(), siblings.rend(),
                                 [closed](const std::unique_ptr<Element>& e) { return e.get() == closed; });
    if (at != siblings.rend()) siblings.erase(std::next(at).base());
  }
}

std::unique_ptr<Element> DocumentBuilder::finish() {
  if (!m_root) throw OfxError(m_lastLine, notAStatement());
  if (!m_stack.empty()) {
    const auto open = std::find_if(m_stack.rbegin(), m_stack.rend(),
                                   [](const Element* e) { return isStructural(e->name); });
    const Element* e = open != m_stack.rend() ? *open : m_stack.front();
    throw OfxError(
        e->line,
        QStringLiteral("o arquivo terminou sem fechar a marca %1 (arquivo incompleto)").arg(quoted(e->name)));
  }
  return std::move(m_root);
}

} // namespace ld::ofx
