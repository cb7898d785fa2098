#pragma once

#include <QString>
#include <QStringView>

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

// Splits `text` into tags and text. Comments, processing instructions and
// declarations (<!DOCTYPE ...>) are dropped; <TAG/> gives a Start and an End.
// Known entities (&amp; &lt; &gt; &quot; &apos; &#NN; &#xHH;) are decoded; any
// other "&" stays as written. Throws OfxError naming the line for a control
// character (NUL, binary junk), a broken tag or an unterminated comment or
// CDATA section.
std::vector<Token> tokenize(QStringView text);

// One element of the document. A leaf's value is `text` trimmed, its line
// breaks (with the blanks around them) joined into one space.
struct Element {
  QString name;
  QString text;
  int line = 0;
  Element* parent = nullptr;
  std::vector<std::unique_ptr<Element>> children;

  QString value() const;
  // The first child named `childName`, or nullptr.
  const Element* child(const QString& childName) const;
  // The value of the first child named `childName` (empty when missing).
  QString childValue(const QString& childName) const;
};

// Builds the element tree of a statement: the text before the root is the
// OFX 1 header and is skipped; the root must be <OFX> or <OFC>. A leaf
// element closes at the next tag when it holds text; an element left open
// inside a closed parent is taken as an empty leaf (SGML), except the
// statement structure (the root, message sets, statements, transaction lists
// and transactions), which must be closed. Throws OfxError naming the line
// for a file without root, an element left open at the end, a closing tag
// for something never opened, or content after the root.
std::unique_ptr<Element> parseDocument(QStringView text);

} // namespace ld::ofx
