/*
 * Splits the bytes into lines, checks the bytes and framing of each, then checks the blocks and
 * the totals. The helpers append to one list of problems and carry on where they can, so a single
 * run reports as much as possible. The order matters: the block and count checks index the parsed
 * lines and run only when every line was framed, which also guarantees them a four-character code
 * on each line.
 */
#include "tests/support/SpedFileChecker.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>

namespace ld::test {

namespace {

struct Line {
  int number = 0; // 1-based
  QByteArray code;
  QList<QByteArray> fields; // the fields after the code
};

bool isCodeCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

bool isUndefinedIn1252(unsigned char b) {
  return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// Length of a UTF-8 multi-byte sequence starting at `i`, or 0.
int utf8SequenceAt(const QByteArray& bytes, qsizetype i) {
  const auto lead = static_cast<unsigned char>(bytes.at(i));
  int length = 0;
  // C0, C1 and F5 upwards never start a valid UTF-8 sequence, so they keep length 0 and pass as
  // single characters.
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4;
  // A sequence cut off by the end of the line does not count, and the test keeps the loop below
  // within the array.
  if (length == 0 || i + length > bytes.size()) return 0;
  for (int k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(bytes.at(i + k));
    // This is what lets ordinary accented text pass: in "série" the byte E9 asks for two more, but
    // the "r" after it is 72, outside 80 to BF.
    if (next < 0x80 || next > 0xBF) return 0;
  }
  return length;
}

void checkBytes(const QByteArray& line, int number, QStringList& problems) {
  for (qsizetype i = 0; i < line.size(); ++i) {
    const auto b = static_cast<unsigned char>(line.at(i));
    if (b == '\r' || b == '\n') {
      problems << QStringLiteral("line %1: a line break inside the line (byte %2)").arg(number).arg(i + 1);
    } else if (b < 0x20 || b == 0x7F) {
      problems << QStringLiteral("line %1: control byte 0x%2 at byte %3")
                      .arg(number)
                      .arg(b, 2, 16, QLatin1Char('0'))
                      .arg(i + 1);
    } else if (isUndefinedIn1252(b)) {
      problems << QStringLiteral("line %1: byte 0x%2 at byte %3 is not Windows-1252")
                      .arg(number)
                      .arg(b, 2, 16, QLatin1Char('0'))
                      .arg(i + 1);
    } else if (const int length = utf8SequenceAt(line, i); length > 0) {
      problems << QStringLiteral("line %1: UTF-8 sequence at byte %2 (Windows-1252 expected)")
                      .arg(number)
                      .arg(i + 1);
      // Jumps over the rest of the sequence, so a letter written as C3 81 gives one problem; its
      // second byte would otherwise be reported again as undefined in Windows-1252.
      i += length - 1;
    }
  }
}

// Takes digits only, because toLongLong by itself would also accept a sign or surrounding blanks.
// Empty text and numbers too big for 64 bits fail; leading zeros pass, so "007" reads as 7.
bool parseCount(const QByteArray& text, qsizetype* value) {
  if (text.isEmpty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  bool ok = false;
  *value = text.toLongLong(&ok);
  return ok;
}

QString codeText(const QByteArray& code) {
  return QString::fromLatin1(code);
}

// A run of neighbouring lines whose codes start with the same character, which may be a digit.
// Both indexes are inclusive.
struct Block {
  char letter = 0;
  qsizetype first = 0; // index into the lines
  qsizetype last = 0;
};

// Checks one run's opening line, closing line, indicator and line count. It stops at a missing
// opening or closing line, as the later checks read their values from those two lines.
void checkBlock(const QList<Line>& lines, const Block& block, QStringList& problems) {
  const QByteArray letter(1, block.letter);
  const QByteArray opening = letter + "001";
  const QByteArray closing = letter + "990";
  const qsizetype size = block.last - block.first + 1;
  // Block 0 starts with 0000 before 0001; block 9 ends with 9999 after 9990.
  const qsizetype openAt = block.letter == '0' ? block.first + 1 : block.first;
  const qsizetype closeAt = block.letter == '9' ? block.last - 1 : block.last;
  // The range is tested before the index: a block 0 made of 0000 alone puts openAt one past its
  // last line.
  if (openAt > block.last || lines.at(openAt).code != opening) {
    problems << QStringLiteral("line %1: block %2 does not open with %3")
                    .arg(lines.at(block.first).number)
                    .arg(QLatin1Char(block.letter))
                    .arg(codeText(opening));
    return;
  }
  // A block 9 of a single line puts closeAt before openAt, possibly at -1, so the comparison must
  // come before lines.at.
  if (closeAt <= openAt || lines.at(closeAt).code != closing) {
    problems << QStringLiteral("line %1: block %2 does not close with %3")
                    .arg(lines.at(block.last).number)
                    .arg(QLatin1Char(block.letter))
                    .arg(codeText(closing));
    return;
  }
  const Line& open = lines.at(openAt);
  // With C001 at index 10 and C990 at 14 there are three lines between them, so C001 must hold 0
  // and C990 must hold 5. With C990 at 11 there are none, and the values must be 1 and 2.
  const bool hasRegisters = closeAt - openAt > 1;
  const QByteArray indicator = open.fields.value(0);
  if (indicator != "0" && indicator != "1")
    problems << QStringLiteral("line %1: %2 indicator \"%3\" is neither 0 nor 1")
                    .arg(open.number)
                    .arg(codeText(opening), QString::fromLatin1(indicator));
  else if ((indicator == "0") != hasRegisters)
    problems << QStringLiteral("line %1: %2 holds %3 but the block has %4")
                    .arg(open.number)
                    .arg(codeText(opening), QString::fromLatin1(indicator),
                         hasRegisters ? QStringLiteral("registers") : QStringLiteral("none"));
  const Line& close = lines.at(closeAt);
  qsizetype count = 0;
  // The size spans the entire run, so 0000 counts towards 0990 and 9999 towards 9990. A closing
  // line without a field gives empty text, which fails as a count.
  if (!parseCount(close.fields.value(0), &count) || count != size)
    problems << QStringLiteral("line %1: %2 holds \"%3\", the block has %4 lines")
                    .arg(close.number)
                    .arg(codeText(closing), QString::fromLatin1(close.fields.value(0)))
                    .arg(size);
}

// Compares the 9900 entries with a tally of the whole file. The tally includes block 9 itself, so
// 9900 needs an entry too: a file with 12 different codes has 12 entries, and the one for 9900
// must say 12.
void checkBlock9(const QList<Line>& lines, QStringList& problems) {
  QHash<QByteArray, qsizetype> present;
  // Codes in order of first appearance, since a QHash has no fixed order and the missing entries
  // should be reported the same way each time.
  QList<QByteArray> order;
  for (const Line& line : lines) {
    if (!present.contains(line.code)) order.append(line.code);
    ++present[line.code];
  }
  QSet<QByteArray> listed;
  for (const Line& line : lines) {
    if (line.code != "9900") continue;
    const QByteArray code = line.fields.value(0);
    qsizetype count = 0;
    // A repeated entry is reported once as such and its count is not compared.
    if (listed.contains(code)) {
      problems << QStringLiteral("line %1: 9900 lists %2 a second time").arg(line.number).arg(codeText(code));
      continue;
    }
    listed.insert(code);
    if (!present.contains(code)) {
      problems << QStringLiteral("line %1: 9900 lists %2, which the file does not hold")
                      .arg(line.number)
                      .arg(codeText(code));
    } else if (!parseCount(line.fields.value(1), &count) || count != present.value(code)) {
      problems << QStringLiteral("line %1: 9900 gives %2 \"%3\", the file holds %4")
                      .arg(line.number)
                      .arg(codeText(code), QString::fromLatin1(line.fields.value(1)))
                      .arg(present.value(code));
    }
  }
  for (const QByteArray& code : std::as_const(order)) {
    if (!listed.contains(code)) problems << QStringLiteral("9900 has no entry for %1").arg(codeText(code));
  }
  const Line& last = lines.constLast();
  qsizetype total = 0;
  // A last line with another code is already reported by checkSpedBytes, so its field is not read
  // as a total here.
  if (last.code == "9999" && (!parseCount(last.fields.value(0), &total) || total != lines.size()))
    problems << QStringLiteral("line %1: 9999 holds \"%2\", the file has %3 lines")
                    .arg(last.number)
                    .arg(QString::fromLatin1(last.fields.value(0)))
                    .arg(lines.size());
}

} // namespace

QStringList checkSpedBytes(const QByteArray& bytes) {
  QStringList problems;
  if (bytes.isEmpty()) return {QStringLiteral("the file is empty")};
  if (!bytes.endsWith("\r\n")) problems << QStringLiteral("the last line does not end in CR LF");

  QList<QByteArray> raw = bytes.split('\n');
  // A final LF leaves an empty piece behind it that is not a line: two complete lines split into
  // three pieces.
  if (raw.constLast().isEmpty()) raw.removeLast();
  QList<Line> lines;
  lines.reserve(raw.size());
  int number = 0;
  for (QByteArray text : raw) {
    ++number;
    // A last piece with no line end at all is left out here, because the check on the whole file
    // has already reported it.
    if (text.endsWith('\r'))
      text.chop(1);
    else if (number < raw.size() || bytes.endsWith('\n'))
      problems << QStringLiteral("line %1: ends in LF without CR").arg(number);
    checkBytes(text, number, problems);
    // The shortest line accepted is "|0000|", where the bar after the code is also the closing
    // one. The size test comes first so that positions 0 and 5 exist.
    if (text.size() < 6 || text.at(0) != '|' || text.at(5) != '|' || !text.endsWith('|') ||
        !std::all_of(text.cbegin() + 1, text.cbegin() + 5, isCodeCharacter)) {
      problems
          << QStringLiteral("line %1: not \"|CODE|...|\": %2").arg(number).arg(QString::fromLatin1(text));
      continue;
    }
    Line line;
    line.number = number;
    line.code = text.mid(1, 4);
    // For "|C001|0|", 8 bytes long, this takes one byte from position 6, "0". A six-byte line
    // keeps an empty list, while "|C001||" gets one empty field.
    const QByteArray rest = text.mid(6, text.size() - 7); // between "|CODE|" and the closing "|"
    if (text.size() > 6) line.fields = rest.split('|');
    lines.append(line);
  }
  if (lines.isEmpty() || lines.size() != raw.size())
    return problems; // counts mean nothing on lines that are not framed

  if (lines.constFirst().code != "0000")
    problems << QStringLiteral("line 1: the file does not start with 0000");
  if (lines.constLast().code != "9999")
    problems << QStringLiteral("line %1: the file does not end with 9999").arg(lines.constLast().number);

  QList<Block> blocks;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const char letter = lines.at(i).code.at(0);
    if (blocks.isEmpty() || blocks.constLast().letter != letter)
      blocks.append(Block{letter, i, i});
    else
      blocks.last().last = i;
  }
  QSet<char> seen;
  for (const Block& block : std::as_const(blocks)) {
    // Only the first run of a letter goes through checkBlock; a later one is reported as a split
    // block and nothing more.
    if (seen.contains(block.letter)) {
      problems << QStringLiteral("line %1: block %2 appears again after other blocks")
                      .arg(lines.at(block.first).number)
                      .arg(QLatin1Char(block.letter));
      continue;
    }
    seen.insert(block.letter);
    checkBlock(lines, block, problems);
  }
  checkBlock9(lines, problems);
  return problems;
}

QStringList checkSpedFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {QStringLiteral("cannot read %1: %2").arg(path, file.errorString())};
  return checkSpedBytes(file.readAll());
}

} // namespace ld::test
