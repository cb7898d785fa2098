#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// How the bytes of a statement file become text. Banks label their files
// wrongly in both directions, so the declaration is checked against the bytes.
namespace ld::ofx {

enum class Charset { Windows1252, Utf8, Utf16LE, Utf16BE };

// What the file says about itself, before the bytes are looked at.
enum class Declared {
  Nothing,    // no declaration found
  SingleByte, // USASCII, 1252, ISO-8859-1, NONE (and other single-byte names)
  Utf8
};

struct DecodedText {
  QString text;
  Charset charset = Charset::Windows1252; // how `text` was decoded
};

// The declaration of an OFX 1 header (ENCODING and CHARSET), of an XML
// declaration (encoding="...") or of an OFC file (<CPAGE>).
Declared declaredCharset(const QByteArray& bytes);

// How a statement's bytes are read: the charset, and how many bytes of
// byte-order mark lead the file (dropped).
struct StatementEncoding {
  Charset charset = Charset::Windows1252;
  int mark = 0;
};

// Chooses the charset from the bytes of a statement given piece by piece, in
// file order, without keeping them. A byte-order mark decides first (UTF-8,
// UTF-16 LE or BE), except that a UTF-8 mark before bytes that are not UTF-8
// gives Windows-1252. Otherwise the text is UTF-8 when its bytes are valid
// UTF-8 with multi-byte characters, or when it is declared UTF-8 and valid; in
// every other case it is Windows-1252 (a file declared UTF-8 whose bytes are
// not UTF-8 included).
class CharsetDetector {
public:
  void add(QByteArrayView bytes);
  // After the last piece.
  StatementEncoding encoding() const;

private:
  QByteArray m_head; // the first bytes: the mark and the declarations
  // UTF-8 validation state: continuation bytes still expected, and the
  // range the next one must fall in (it narrows after some lead bytes).
  int m_pending = 0;
  unsigned char m_low = 0x80;
  unsigned char m_high = 0xBF;
  bool m_validUtf8 = true;
  bool m_nonAscii = false;
};

// Turns a statement's bytes into text piece by piece. A character cut at the
// end of a piece is kept and decoded with the next one. Pieces follow each
// other in file order; the first starts after the byte-order mark.
class StatementDecoder {
public:
  explicit StatementDecoder(Charset charset) : m_charset(charset) {}
  // Throws OfxError for UTF-16 that cannot be decoded.
  QString decode(QByteArrayView bytes);
  // After the last piece: the text of what was kept back (bytes that end
  // inside a UTF-8 character read as they can); throws OfxError when UTF-16
  // ends inside a character.
  QString finish() const;

private:
  Charset m_charset;
  QByteArray m_carry;
};

// The whole statement at once, by the rules of CharsetDetector; the mark is
// dropped. Throws OfxError for UTF-16 that cannot be decoded.
DecodedText decodeStatement(const QByteArray& bytes);

} // namespace ld::ofx
