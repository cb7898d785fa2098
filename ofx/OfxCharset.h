#pragma once

#include <QByteArray>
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

// A byte-order mark decides first (UTF-8, UTF-16 LE or BE; the mark is
// dropped), except that a UTF-8 mark before bytes that are not UTF-8 gives
// Windows-1252. Otherwise the text is UTF-8 when its bytes are valid UTF-8 with
// multi-byte characters, or when it is declared UTF-8 and valid; in every
// other case it is Windows-1252 (a file declared UTF-8 whose bytes are not
// UTF-8 included). Throws OfxError for UTF-16 that cannot be decoded.
DecodedText decodeStatement(const QByteArray& bytes);

} // namespace ld::ofx
