/*
 * Collects texts placed by line and column into pages, and turns finished pages into preview
 * drawings or text files. The printer fills one current page; newPage and close finish it and pass
 * it to the sink if one is set, or else keep it in the page list. Printing opens the document when
 * needed, but the last page is handed over only by close. Lines and columns count from 1. The free
 * functions below work on finished pages and differ in how they treat texts that overlap.
 */
#include "platform/report/TextPrinter.h"

#include "platform/Win1252.h"
#include "platform/report/PreviewDocument.h"

#include <QSaveFile>

#include <algorithm>
#include <stdexcept>

namespace ld::report {

namespace {

constexpr double kInch = 25.4;
constexpr double kLineHeightMm = kInch / 6;
constexpr double kLeftOffsetMm = kInch / 4; // 80 columns of 10 cpi centred on 8.5 inches

} // namespace

TextPrinter::TextPrinter(TextPrinterOptions options) : m_options(std::move(options)) {}

// Drops the pages of an earlier run and starts again at page 1. m_open must be set before the page
// start callback runs: the callback may print, and print would otherwise call open again without
// end.
void TextPrinter::open() {
  m_pages.clear();
  m_current = TextPage{1, {}};
  m_open = true;
  if (m_pageStart) m_pageStart(*this);
}

void TextPrinter::print(int line, int column, const QString& text, Pitch pitch) {
  if (!m_open) open();
  const QString printed = m_options.transliterate ? transliterate(text) : text;
  m_current.items.push_back(TextItem{line, column, double(column), pitch, printed});
}

void TextPrinter::printRight(int line, int endColumn, const QString& text, Pitch pitch) {
  if (!m_open) open();
  const QString printed = m_options.transliterate ? transliterate(text) : text;
  // Measured after transliteration, which can lengthen the text ("ß" becomes "ss"). The physical
  // column counts in tenths of an inch: six characters at pitch 12 ending at column 80 get column
  // 74 but physical column 80 - 60 / 12 = 75.
  const int length = int(printed.size());
  m_current.items.push_back(
      TextItem{line, endColumn - length, endColumn - length * 10.0 / int(pitch), pitch, printed});
}

int TextPrinter::newPage() {
  if (!m_open) open();
  // Runs while the old page is still current, so what it prints, such as a footer, lands on that
  // page. The page start callback runs after the switch and prints on the new one.
  if (m_beforeNewPage) m_beforeNewPage(*this);
  const int next = m_current.number + 1;
  finishPage();
  m_current = TextPage{next, {}};
  if (m_pageStart) m_pageStart(*this);
  return next;
}

// Does not run the callback that newPage runs before a page change, so a footer on the last page
// has to be printed before this call. Closing twice does nothing more.
void TextPrinter::close() {
  if (!m_open) return;
  finishPage();
  m_open = false;
}

// The sink gets a reference to the current page, whose items are cleared right afterwards; a sink
// that needs them later must copy them.
void TextPrinter::finishPage() {
  if (m_sink)
    m_sink(m_current);
  else
    m_pages.push_back(m_current);
  m_current.items.clear();
}

void printStandardHeader(TextPrinter& p, const TextPageHeader& h) {
  // Pads the page number to five digits, so 7 becomes "00007".
  const QString page = h.pageLabel + QString::number(h.pageNumber).rightJustified(5, u'0');
  // Both passes hit the same position. The text outputs show the title once, while a drawing
  // receives two operations.
  for (int i = 0; i < 2; ++i)
    p.print(2, 4, h.title, Pitch::Cpi12);
  for (int i = 0; i < 2; ++i)
    p.print(2, 70, page, Pitch::Cpi17);
  p.print(3, 4, QString(124, u'='), Pitch::Cpi17);
  p.print(4, 4,
          QString::number(h.companyCode).rightJustified(4, u'0') + QStringLiteral(" - ") + h.companyName,
          Pitch::Cpi17);
  p.print(4, 65, h.printedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), Pitch::Cpi17);
}

void printStandardFooter(TextPrinter& p, const QString& text) {
  p.print(62, 4, QString(124, u'='), Pitch::Cpi17);
  p.print(63, 60, text, Pitch::Cpi17);
}

QString transliterate(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c.unicode() < 0x80) {
      out += c;
      continue;
    }
    // These characters have no canonical decomposition, so the general step below would leave them
    // unchanged.
    switch (c.unicode()) {
    case 0x00BA:
      out += u'o';
      continue; // º
    case 0x00AA:
      out += u'a';
      continue; // ª
    case 0x00DF:
      out += QStringLiteral("ss");
      continue;
    case 0x00C6:
      out += QStringLiteral("AE");
      continue;
    case 0x00E6:
      out += QStringLiteral("ae");
      continue;
    case 0x00D8:
      out += u'O';
      continue;
    case 0x00F8:
      out += u'o';
      continue;
    default:
      break;
    }
    // Splits a letter into its base and accents and keeps the base: "ç" gives "c" and "ã" gives
    // "a". A character with nothing to strip, such as "€", stays, so the result is not always
    // ASCII.
    const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
    QString base;
    for (QChar d : decomposed)
      if (d.category() != QChar::Mark_NonSpacing) base += d;
    out += base.isEmpty() ? QString(c) : base;
  }
  return out;
}

QString toPlainText(const TextPage& page, const TextPrinterOptions& options) {
  std::vector<QString> lines(std::size_t(std::max(1, options.linesPerPage)));
  for (const TextItem& item : page.items) {
    if (item.line < 1 || item.line > options.linesPerPage) continue;
    QString& line = lines[std::size_t(item.line - 1)];
    const int start = std::max(0, item.column - 1);
    if (line.size() < start + item.text.size())
      line = line.leftJustified(start + int(item.text.size()), u' ');
    for (int i = 0; i < item.text.size(); ++i) {
      const QChar c = item.text.at(i);
      QChar& cell = line[start + i];
      // A blank never erases what is there, and an underscore fills only blank cells. "Total"
      // overprinted with "_____" therefore stays "Total", in either order. Otherwise the later
      // character wins.
      if (c == u' ') continue;
      if (c == u'_' && cell != u' ') continue;
      cell = c;
    }
  }
  QStringList out;
  for (QString& line : lines) {
    while (line.endsWith(u' '))
      line.chop(1);
    out << line;
  }
  return out.join(u'\n') + u'\n';
}

// Places items by physical column, which counts tenths of an inch whatever the pitch; the pitch
// sets only font size and width. Physical column 11 starts at 6.35 + 25.4 = 31.75 mm, and 12
// characters at pitch 12 are 25.4 mm wide.
PageDrawing textPageDrawing(const TextPage& page, const TextPrinterOptions& options) {
  PageDrawing drawing;
  drawing.number = page.number;
  drawing.sizeMm = QSizeF(8.5 * kInch, std::max(1, options.linesPerPage) * kLineHeightMm);
  for (const TextItem& item : page.items) {
    if (item.line < 1 || item.line > options.linesPerPage) continue;
    const int cpi = int(item.pitch);
    FontSpec font;
    font.family = QStringLiteral("Courier New");
    // Courier's advance is 0.6 em: 12 pt gives 10 characters per inch.
    font.pointSize = 72.0 / (cpi * 0.6);
    RectMm rect{kLeftOffsetMm + (item.physicalColumn - 1) * kInch / 10, (item.line - 1) * kLineHeightMm,
                static_cast<double>(item.text.size()) * kInch / cpi, kLineHeightMm};
    DrawText text{rect,      font,  HAlign::Left, VAlign::Bottom, item.text,
                  QString(), false, QString(),    QString()};
    drawing.ops.emplace_back(std::move(text));
  }
  return drawing;
}

DocumentInfo textDocumentInfo(const TextPrinterOptions& options) {
  DocumentInfo info;
  info.title = options.title;
  // Must stay the same size as in textPageDrawing, or the document and its pages would disagree.
  info.pageSizeMm = QSizeF(8.5 * kInch, std::max(1, options.linesPerPage) * kLineHeightMm);
  info.margins = MarginsMm{kLeftOffsetMm, 0, kLeftOffsetMm, 0};
  for (int column = 1; column <= options.columns; ++column)
    info.columnStopsMm.push_back(kLeftOffsetMm + (column - 1) * kInch / 10);
  return info;
}

// All drawings are made here, so the pages need not outlive the call.
std::unique_ptr<PageProducer> textPagesProducer(const std::vector<TextPage>& pages,
                                                const TextPrinterOptions& options) {
  std::vector<PageDrawing> drawings;
  drawings.reserve(pages.size());
  for (const TextPage& page : pages)
    drawings.push_back(textPageDrawing(page, options));
  return std::make_unique<PageListProducer>(textDocumentInfo(options), std::move(drawings));
}

void sendPagesTo(TextPrinter& printer, PreviewDocument& preview) {
  // The sink keeps this pointer and a reference to the preview. Both printer and preview must stay
  // alive and in place while the sink can be called.
  const TextPrinterOptions* options = &printer.options();
  printer.setPageSink(
      [&preview, options](const TextPage& page) { preview.appendPage(textPageDrawing(page, *options)); });
}

void writeTextFile(const QString& fileName, const std::vector<TextPage>& pages,
                   const TextPrinterOptions& options) {
  QString text;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // The form feed stands between pages, not after the last one.
    if (i > 0) text += u'\f';
    text += toPlainText(pages[i], options).replace(u'\n', QStringLiteral("\r\n"));
  }
  // Characters Windows-1252 lacks are transliterated rather than refused.
  bool ok = false;
  // This encoding is only a trial. A single character that fails causes the whole text to be
  // transliterated, so accents on all pages are lost.
  win1252::encode(text, &ok);
  win1252::writeFile(fileName, ok ? text : transliterate(text));
}

TextFileError::TextFileError(const QString& fileName)
    : std::runtime_error(
          QStringLiteral("Erro na abertura do arquivo...\n\nArquivo: %1").arg(fileName).toStdString()),
      m_fileName(fileName) {}

QString TextFileError::message() const {
  // toStdString in the constructor produced UTF-8, so this restores the accents in the file name.
  return QString::fromUtf8(what());
}

QByteArray pagedTextFileBytes(const std::vector<TextPage>& pages, const TextPrinterOptions& options) {
  const int lineCount = std::max(1, options.linesPerPage);
  QByteArray bytes;
  for (const TextPage& page : pages) {
    std::vector<const TextItem*> items;
    items.reserve(page.items.size());
    for (const TextItem& item : page.items)
      if (item.line >= 1 && item.line <= lineCount) items.push_back(&item);
    // Of two texts at the same place the one that sorts last stays.
    std::stable_sort(items.begin(), items.end(), [](const TextItem* a, const TextItem* b) {
      if (a->line != b->line) return a->line < b->line;
      if (a->column != b->column) return a->column < b->column;
      if (a->pitch != b->pitch) return int(a->pitch) < int(b->pitch);
      return a->text.compare(b->text, Qt::CaseInsensitive) < 0;
    });
    std::vector<QString> lines(static_cast<std::size_t>(lineCount));
    for (const TextItem* item : items) {
      QString& line = lines[std::size_t(item->line - 1)];
      // A later item cuts the line off at its own column instead of merging: "ABCDEFGH" at column
      // 1 followed by "xy" at column 4 gives "ABCxy".
      const int keep = std::max(0, item->column - 1);
      if (line.size() > keep)
        line.truncate(keep);
      else
        line = line.leftJustified(keep, u' ');
      line += item->text;
    }
    for (const QString& line : lines) {
      // Characters Windows-1252 lacks after transliteration become '?'.
      bytes += win1252::encode(transliterate(line));
      bytes += "\r\n";
    }
  }
  return bytes;
}

void writePagedTextFile(const QString& fileName, const std::vector<TextPage>& pages,
                        const TextPrinterOptions& options) {
  const QByteArray bytes = pagedTextFileBytes(pages, options);
  // QSaveFile replaces the target only on commit, so a failed write leaves an existing file as it
  // was.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw TextFileError(fileName);
}

} // namespace ld::report
