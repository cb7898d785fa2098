#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <vector>

// The markup of statement files: OFX 1.x SGML (leaf elements may stay
// unclosed, their value running to the next tag), OFX 2.x XML (closing tags,
// <TAG/>, entities, CDATA, comments, processing instructions) and OFC. Tags
// are read in any case and stored upper-cased; whitespace and line ends
// (CR, LF, CR LF) may fall anywhere.
namespace ld::ofx {

struct Token {
  enum Kind { Start, End, Text };
  Kind kind = Text;
  QString value; // the tag name (upper case) or the text (entities decoded)
  int line = 1;
};

// Splits text into tags and text as it comes, piece by piece, so that a
// statement never has to be held whole. Comments, processing instructions and
// declarations (<!DOCTYPE ...>) are dropped; <TAG/> gives a Start and an End.
// Known entities (&amp; &lt; &gt; &quot; &apos; &#NN; &#xHH;) are decoded; any
// other "&" stays as written. A long text may come as several Text tokens in
// a row.
class Tokenizer {
public:
  // Appends the next piece of text. Throws OfxError naming the line of a
  // control character in it (NUL, binary junk).
  void append(QStringView text);
  // No more text will come.
  void finish() { m_final = true; }
  // The next token; false when the text given so far holds no complete one
  // (after finish(): when it is used up). Throws OfxError naming the line for
  // a broken tag, or, after finish(), an unterminated comment or CDATA
  // section.
  bool next(Token& token);

private:
  int lineAt(qsizetype pos);
  void countLines(qsizetype upTo);
  void compact();
  // Skips from m_pos to after `terminator`; false when more text is needed.
  bool skipPast(qsizetype from, QLatin1String terminator, const QString& what);

  QString m_buffer;
  qsizetype m_pos = 0; // the first character not yet read
  bool m_final = false;
  // Lines counted up to m_counted: a line starts after LF, and after CR not
  // followed by LF.
  qsizetype m_counted = 0;
  int m_line = 1;
  bool m_afterCr = false;
  // The end of a <TAG/>, handed out after its start.
  Token m_queued;
  bool m_hasQueued = false;
};

// One element of the document. A leaf's value is `text` trimmed, its line
// breaks (with the blanks around them) joined into one space.
struct Element {
  QString name;
  QString text;
  int line = 0;
  Element* parent = nullptr;
  std::vector<std::unique_ptr<Element>> children;
  // Children taken out as they closed (DocumentBuilder::take), by number.
  std::vector<int> taken;

  QString value() const;
  // The first child named `childName`, or nullptr.
  const Element* child(const QString& childName) const;
  // The value of the first child named `childName` (empty when missing).
  QString childValue(const QString& childName) const;
};

// Builds the element tree of a statement from its tokens: the text before
// the root is the OFX 1 header and is skipped; the root must be <OFX> or
// <OFC>. A leaf element closes at the next tag when it holds text; an element
// left open inside a closed parent is taken as an empty leaf (SGML), its
// children moving up to the parent, except the statement structure (the
// root, message sets, statements, transaction lists and transactions), which
// must be closed. Throws OfxError naming the line for a file without root, an
// element left open at the end, a closing tag for something never opened, or
// content after the root.
class DocumentBuilder {
public:
  // Asked for every element its own end tag closes: true takes it out of the
  // tree (the caller has read it). Its parent then records the element's
  // number in `taken` (elements are numbered 0, 1, 2... in the order they are
  // taken).
  std::function<bool(const Element&)> take;

  void add(const Token& token);
  // After the last token: the tree.
  std::unique_ptr<Element> finish();

private:
  void start(const Token& token);
  void end(const Token& token);

  std::unique_ptr<Element> m_root;
  std::vector<Element*> m_stack;
  bool m_closed = false; // the root has closed
  int m_lastLine = 1;
  int m_taken = 0;
};

} // namespace ld::ofx
