/*
 * Turns laid-out report pages into RTF, HTML and spreadsheet files. A writer is driven by begin,
 * then write once per page in order, then finish; the document info and the open output carry over
 * between these calls. The row-based formats pass a page through textRows, which gathers texts
 * into printed lines, and the HTML tables and the spreadsheet then ask columnOf for the cell; the
 * CSS form walks the drawing operations directly. Output goes through put, which throws on a short
 * write, and closeOut in finish puts the file under its name.
 */
#include "platform/report/DocumentWriters.h"

#include "platform/Win1252.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace ld::report {

namespace {

void openOut(QSaveFile& file, const QString& name) {
  file.setFileName(name);
  if (!file.open(QIODevice::WriteOnly)) throw ExportError::cannotWrite(name, file.errorString());
}

// A short write counts as a failure. The device may buffer, so a full disk can also show up later,
// at the flush in closeOut.
void put(QIODevice& out, const QByteArray& bytes) {
  if (out.write(bytes) != bytes.size())
    throw ExportError(QStringLiteral("Erro ao gravar o arquivo: %1").arg(out.errorString()));
}

void put(QIODevice& out, const QString& text) {
  put(out, text.toUtf8());
}

// Puts the finished file in place of the target. The explicit flush comes
// first because commit() does not notice a failure of the flush it does
// itself (a full disk would leave a cut file under the target's name).
void closeOut(QSaveFile& file) {
  if (!file.flush() || !file.commit())
    throw ExportError(
        QStringLiteral("Erro ao gravar o arquivo %1: %2").arg(file.fileName(), file.errorString()));
}

// The total number of pages is resolved here, at writing time, from the context; the drawing
// itself only carries a mark for it.
QString textOf(const DrawText& t, const RenderContext& context) {
  return t.isPageCount ? pageCountText(t, context) : t.text;
}

// Two decimals with a dot whatever the locale, as CSS needs: 3.14159 gives "3.14". cssFont uses it
// for point sizes too.
QString mm(double v) {
  return QString::number(std::round(v * 100) / 100, 'f', 2);
}
// 1440 twips make an inch of 25.4 mm, so 50.8 mm gives 2880.
int twips(double mmValue) {
  return int(std::lround(mmValue * 1440.0 / 25.4));
}

// Quotes are escaped too, so the result can stand inside a double-quoted attribute such as the
// sheet name. Control characters other than tab and newline become blanks, because XML 1.0 does
// not allow most of them even as references.
QString xmlEscape(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c == u'&')
      out += QStringLiteral("&amp;");
    else if (c == u'<')
      out += QStringLiteral("&lt;");
    else if (c == u'>')
      out += QStringLiteral("&gt;");
    else if (c == u'"')
      out += QStringLiteral("&quot;");
    else if (c.unicode() < 0x20 && c != u'\t' && c != u'\n')
      out += u' ';
    else
      out += c;
  }
  return out;
}

QString cssFont(const FontSpec& f) {
  QString s = QStringLiteral("font-family:'%1';font-size:%2pt;").arg(f.family, mm(f.pointSize));
  if (f.bold) s += QStringLiteral("font-weight:bold;");
  if (f.italic) s += QStringLiteral("font-style:italic;");
  if (f.underline || f.strikeOut)
    s += QStringLiteral("text-decoration:%1;").arg(f.underline ? "underline" : "line-through");
  if (f.color.isValid() && f.color != QColor(Qt::black)) s += QStringLiteral("color:%1;").arg(f.color.name());
  return s;
}

QString htmlHead(const QString& title, const QString& style) {
  return QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                        "<style>\n%2</style>\n</head>\n<body>\n")
      .arg(xmlEscape(title), style);
}

} // namespace

// Works from the top down: a text joins the last row while its middle lies above that row's
// bottom, and the bottom then grows with it. With a row from 10 to 14, a text at 11 of height 4
// has its middle at 13 and joins, moving the bottom to 15; one at 13 of height 4 has its middle at
// 15 and opens a new row. The rows point into page.ops, so the page must outlive them unchanged.
std::vector<TextRow> textRows(const PageDrawing& page) {
  std::vector<const DrawText*> texts;
  for (const DrawOp& op : page.ops)
    if (auto t = std::get_if<DrawText>(&op)) texts.push_back(t);
  std::stable_sort(texts.begin(), texts.end(),
                   [](const DrawText* a, const DrawText* b) { return a->rect.top < b->rect.top; });
  std::vector<TextRow> rows;
  for (const DrawText* t : texts) {
    const double middle = t->rect.top + t->rect.height / 2;
    if (!rows.empty() && middle < rows.back().bottom) {
      rows.back().items.push_back(t);
      rows.back().bottom = std::max(rows.back().bottom, t->rect.bottom());
    } else {
      // The 0.1 mm minimum lets a second text of no height at the same top still join the row.
      rows.push_back(TextRow{t->rect.top, std::max(t->rect.bottom(), t->rect.top + 0.1), {t}});
    }
  }
  for (TextRow& r : rows)
    std::stable_sort(r.items.begin(), r.items.end(),
                     [](const DrawText* a, const DrawText* b) { return a->rect.left < b->rect.left; });
  return rows;
}

// The 0.5 mm of slack absorbs small offsets: with stops 10 and 50, a text at 49.6 falls in column
// 1 and one at 49.4 in column 0. A text left of the first stop, or an empty list, gives column 0,
// which is why the callers keep at least one column. The stops must ascend, since the last match
// wins.
int columnOf(const std::vector<double>& stops, double leftMm) {
  int column = 0;
  for (int i = 0; i < int(stops.size()); ++i)
    if (stops[std::size_t(i)] <= leftMm + 0.5) column = i;
  return column;
}

// ---------------------------------------------------------------- RTF

void RtfWriter::begin(const DocumentInfo& info) {
  m_info = info;
  // Pages are spooled here because the font table stands at the head of an RTF file, while its
  // fonts become known only as pages are written.
  m_body = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/ldreport-XXXXXX.rtf"));
  if (!m_body->open())
    throw ExportError(QStringLiteral("Não foi possível criar o arquivo temporário do relatório"));
  m_fonts.clear();
  m_pages = 0;
}

// The position in m_fonts is the number the body uses after \f, and finish writes the table in the
// same order. Entries must therefore not be moved or removed once a page has used them.
int RtfWriter::fontIndex(const QString& family) {
  int i = int(m_fonts.indexOf(family));
  if (i >= 0) return i;
  m_fonts << family;
  return int(m_fonts.size()) - 1;
}

namespace {

// Backslash and braces are RTF syntax and get a backslash. Tabs and line breaks become blanks,
// since a tab inside a text would use up one of the row's tab stops.
QByteArray rtfText(const QString& text) {
  QByteArray out;
  for (QChar c : text) {
    const ushort u = c.unicode();
    if (c == u'\\' || c == u'{' || c == u'}') {
      out += '\\';
      out += char(u);
    } else if (u == '\t' || u == '\n' || u == '\r') {
      out += ' ';
    } else if (u < 0x80) {
      out += char(u);
    } else {
      bool ok = false;
      const QByteArray b = win1252::encode(QString(c), &ok);
      if (ok && b.size() == 1)
        out += QStringLiteral("\\'%1").arg(uchar(b[0]), 2, 16, QChar(u'0')).toLatin1();
      else
        out += QStringLiteral("\\u%1?").arg(qint16(u)).toLatin1();
    }
  }
  return out;
}

} // namespace

void RtfWriter::write(const PageDrawing& page, const RenderContext& context) {
  QByteArray out;
  // The break goes before a page, not after it, so the document does not end in an empty page.
  if (m_pages++ > 0) out += "\\page\n";
  // The first row's gap is measured from the top margin, where the RTF text area begins.
  double lastBottom = m_info.margins.top;
  for (const TextRow& row : textRows(page)) {
    QByteArray tabs;
    QByteArray runs;
    int lastStop = -1;
    bool first = true;
    for (const DrawText* t : row.items) {
      // RTF counts tab stops from the left margin, not from the paper's edge.
      const double left = t->rect.left - m_info.margins.left;
      int stop = 0;
      QByteArray kind;
      // The stop sits where the alignment anchors the text: at its right edge, its centre or its
      // left edge. With left at 25.4 mm and a width of 25.4 mm, a right-aligned text gets its stop
      // at 2880 twips and ends there.
      if (t->alignment == HAlign::Right) {
        stop = twips(left + t->rect.width);
        kind = "\\tqr";
      } else if (t->alignment == HAlign::Center) {
        stop = twips(left + t->rect.width / 2);
        kind = "\\tqc";
      } else {
        stop = twips(left);
      }
      // A left-aligned first text within 20 twips of the margin starts where the paragraph starts
      // and needs no tab.
      const bool needsTab = !(first && t->alignment == HAlign::Left && stop <= 20);
      if (needsTab) {
        // Stops must rise strictly so that the nth tab meets the nth stop. Items are sorted by
        // left edge, but a right-aligned one has its stop at the far edge: after 2880, a following
        // stop of 2000 is moved to 2881.
        stop = std::max(stop, lastStop + 1);
        tabs += kind + "\\tx" + QByteArray::number(stop);
        lastStop = stop;
        runs += "\\tab";
      }
      first = false;
      const FontSpec& f = t->font;
      // Sizes after \fs are in half points, so 10.5 pt is written as 21. The braces keep the run's
      // formatting from reaching the next one.
      runs += "{\\f" + QByteArray::number(fontIndex(f.family)) + "\\fs" +
              QByteArray::number(int(std::lround(f.pointSize * 2)));
      if (f.bold) runs += "\\b";
      if (f.italic) runs += "\\i";
      if (f.underline) runs += "\\ul";
      if (f.strikeOut) runs += "\\strike";
      // The blank ends the last control word; without it, letters or digits opening the text would
      // be read as part of that word.
      runs += ' ' + rtfText(textOf(*t, context)) + '}';
    }
    // Rows can overlap a little, which would make the gap negative, hence the floor of 0.
    const int gap = std::max(0, twips(row.top - lastBottom));
    const int height = std::max(1, twips(row.bottom - row.top));
    // \pard clears the tab stops of the paragraph before. The negative \sl asks for exactly this
    // line height, whatever the font would take: a row of 4.2 mm gives \sl-238.
    out += "\\pard\\plain\\sl-" + QByteArray::number(height) + "\\slmult0\\sb" + QByteArray::number(gap) +
           "\\sa0" + tabs + ' ' + runs + "\\par\n";
    lastBottom = row.bottom;
  }
  put(*m_body, out);
}

// The target is opened only now, once the fonts are known; the order is head, spooled body,
// closing brace.
void RtfWriter::finish() {
  QSaveFile file;
  openOut(file, m_fileName);
  QByteArray head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\n{\\fonttbl";
  // \deff0 names font 0, so the table needs an entry even when no page had text.
  if (m_fonts.isEmpty()) m_fonts << QStringLiteral("Arial");
  for (int i = 0; i < m_fonts.size(); ++i)
    head += "{\\f" + QByteArray::number(i) + "\\fnil " + rtfText(m_fonts.at(i)) + ";}";
  head += "}\n";
  const QSizeF size = m_info.pageSizeMm;
  head += "\\paperw" + QByteArray::number(twips(size.width())) + "\\paperh" +
          QByteArray::number(twips(size.height())) + "\\margl" +
          QByteArray::number(twips(m_info.margins.left)) + "\\margr" +
          QByteArray::number(twips(m_info.margins.right)) + "\\margt" +
          QByteArray::number(twips(m_info.margins.top)) + "\\margb" +
          QByteArray::number(twips(m_info.margins.bottom));
  if (size.width() > size.height()) head += "\\landscape";
  head += "\n";
  put(file, head);
  // Writing left the position at the end; without the seek there would be nothing to copy.
  m_body->seek(0);
  // Copied in pieces of 64 KiB, so that a long report is not held in memory whole.
  while (!m_body->atEnd())
    put(file, m_body->read(1 << 16));
  put(file, QByteArray("}\n"));
  closeOut(file);
  // Destroying the temporary file object also removes the file from the disk.
  m_body.reset();
}

// ---------------------------------------------------------------- HTML tables

void HtmlTableWriter::begin(const DocumentInfo& info) {
  m_info = info;
  m_pages = 0;
  openOut(m_file, m_fileName);
  put(m_file,
      htmlHead(info.title, QStringLiteral("table { border-collapse: collapse; margin-bottom: 1em; }\n"
                                          "td { padding: 0 6px; white-space: nowrap; vertical-align: top; }\n"
                                          "td.n { text-align: right; }\n.nav { margin: 0.5em 0; }\n")));
}

void HtmlTableWriter::write(const PageDrawing& page, const RenderContext& context) {
  ++m_pages;
  QString out;
  // The forward link belongs to the page before, but is written only when a next page arrives,
  // because a page cannot tell that it is the last. It stands ahead of the new page's anchor, so
  // it shows at the end of the old page.
  if (m_pages > 1)
    out += QStringLiteral("<div class=\"nav\"><a href=\"#p%1\">%2</a></div>\n").arg(m_pages).arg(m_forward);
  out += QStringLiteral("<a id=\"p%1\"></a>\n").arg(m_pages);
  if (m_pages > 1)
    out += QStringLiteral("<div class=\"nav\"><a href=\"#p%1\">%2</a></div>\n").arg(m_pages - 1).arg(m_back);
  out += QStringLiteral("<table>\n");
  const int columns = std::max<int>(1, int(m_info.columnStopsMm.size()));
  for (const TextRow& row : textRows(page)) {
    std::vector<QString> cells(static_cast<std::size_t>(columns));
    std::vector<bool> right(static_cast<std::size_t>(columns), false);
    for (const DrawText* t : row.items) {
      const std::size_t col = std::size_t(columnOf(m_info.columnStopsMm, t->rect.left));
      // Escaping comes before the bold tags are added; the other way round the tags themselves
      // would be printed.
      QString text = xmlEscape(textOf(*t, context));
      if (t->font.bold) text = QStringLiteral("<b>") + text + QStringLiteral("</b>");
      // Texts that share a column in one row are joined with a blank, and one right-aligned text
      // is enough to align the whole cell to the right.
      cells[col] += cells[col].isEmpty() ? text : u' ' + text;
      if (t->alignment == HAlign::Right) right[col] = true;
    }
    out += QStringLiteral("<tr>");
    for (std::size_t c = 0; c < cells.size(); ++c)
      out += (right[c] ? QStringLiteral("<td class=\"n\">") : QStringLiteral("<td>")) + cells[c] +
             QStringLiteral("</td>");
    out += QStringLiteral("</tr>\n");
  }
  out += QStringLiteral("</table>\n");
  put(m_file, out);
}

// Without this call the file is never committed, and the target keeps its earlier content.
void HtmlTableWriter::finish() {
  put(m_file, QStringLiteral("</body>\n</html>\n"));
  closeOut(m_file);
}

// ---------------------------------------------------------------- CSS2

void Css2Writer::begin(const DocumentInfo& info) {
  m_info = info;
  m_pages = 0;
  // Image rules live inside the output file, so a new document has to write them afresh.
  m_imagesWritten.clear();
  openOut(m_file, m_fileName);
  put(m_file,
      htmlHead(info.title,
               QStringLiteral("body { background: #808080; margin: 0; padding: 8px; }\n"
                              ".page { position: relative; background: #ffffff; margin: 0 auto 8px auto; "
                              "overflow: hidden; }\n"
                              ".t { position: absolute; white-space: nowrap; line-height: 1.15; }\n"
                              ".g { position: absolute; }\n"
                              ".nav { text-align: center; margin: 4px; }\n"
                              ".nav a { color: #ffffff; }\n")));
}

// Operations are emitted in page order, so later ones cover earlier ones as in print. Positions
// count from the page block's corner, because that block is positioned relative.
void Css2Writer::write(const PageDrawing& page, const RenderContext& context) {
  ++m_pages;
  QString out;
  if (m_pages > 1)
    out += QStringLiteral("<div class=\"nav\"><a href=\"#p%1\">%2</a></div>\n").arg(m_pages).arg(m_forward);
  if (m_pages > 1)
    out += QStringLiteral("<div class=\"nav\"><a href=\"#p%1\">%2</a></div>\n").arg(m_pages - 1).arg(m_back);
  out += QStringLiteral("<div class=\"page\" id=\"p%1\" style=\"width:%2mm;height:%3mm\">\n")
             .arg(m_pages)
             .arg(mm(page.sizeMm.width()), mm(page.sizeMm.height()));
  auto box = [](const RectMm& r) {
    return QStringLiteral("left:%1mm;top:%2mm;width:%3mm;height:%4mm;")
        .arg(mm(r.left), mm(r.top), mm(r.width), mm(r.height));
  };
  for (const DrawOp& op : page.ops) {
    if (auto t = std::get_if<DrawText>(&op)) {
      QString style = box(t->rect) + cssFont(t->font);
      if (t->alignment != HAlign::Left)
        style += t->alignment == HAlign::Right ? QStringLiteral("text-align:right;")
                                               : QStringLiteral("text-align:center;");
      // Both values go in with one arg call, so a "%1" inside the printed text is not taken for a
      // placeholder.
      out += QStringLiteral("<div class=\"t\" style=\"%1\">%2</div>\n")
                 .arg(style, xmlEscape(textOf(*t, context)));
    } else if (auto l = std::get_if<DrawLine>(&op)) {
      // Thinner lines, including those of width 0, are drawn at 0.1 mm so that they stay visible.
      const double w = std::max(l->penWidth, 0.1);
      const QString color = l->color.isValid() ? l->color.name() : QStringLiteral("#000000");
      // A line is an empty block with one border, shifted by half the pen width to centre it on
      // the drawn position: at y 50 with a 0.4 mm pen, the top is 49.80 and the border 0.40. End
      // points within 0.01 mm of each other count as level.
      if (std::abs(l->from.y() - l->to.y()) < 0.01) {
        const double x = std::min(l->from.x(), l->to.x());
        out += QStringLiteral("<div class=\"g\" style=\"left:%1mm;top:%2mm;width:%3mm;height:0;"
                              "border-top:%4mm solid %5\"></div>\n")
                   .arg(mm(x), mm(l->from.y() - w / 2), mm(std::abs(l->to.x() - l->from.x())), mm(w), color);
      } else if (std::abs(l->from.x() - l->to.x()) < 0.01) {
        const double y = std::min(l->from.y(), l->to.y());
        out += QStringLiteral("<div class=\"g\" style=\"left:%1mm;top:%2mm;width:0;height:%3mm;"
                              "border-left:%4mm solid %5\"></div>\n")
                   .arg(mm(l->from.x() - w / 2), mm(y), mm(std::abs(l->to.y() - l->from.y())), mm(w), color);
      }
    } else if (auto b = std::get_if<DrawBox>(&op)) {
      QString style = box(b->rect);
      // border-box keeps the outer size at the rectangle's size, with the border drawn inward.
      if (b->penWidth > 0)
        style +=
            QStringLiteral("box-sizing:border-box;border:%1mm solid %2;")
                .arg(mm(b->penWidth), b->penColor.isValid() ? b->penColor.name() : QStringLiteral("#000000"));
      if (b->fillColor.isValid()) style += QStringLiteral("background:%1;").arg(b->fillColor.name());
      out += QStringLiteral("<div class=\"g\" style=\"%1\"></div>\n").arg(style);
    } else if (auto im = std::get_if<DrawImage>(&op)) {
      // The image data is embedded once per document, as a rule named after its id; later uses
      // carry only the class. Ids must therefore mean the same image on all pages.
      if (!m_imagesWritten.contains(im->imageId) && context.images) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        context.images->image(im->imageId).save(&buffer, "PNG");
        out += QStringLiteral("<style>.im%1 { background-image: url(data:image/png;base64,%2); "
                              "background-repeat: no-repeat; background-size: %3; }</style>\n")
                   .arg(im->imageId)
                   .arg(QString::fromLatin1(png.toBase64()), im->keepAspect ? "contain" : "100% 100%");
        m_imagesWritten.insert(im->imageId);
      }
      out +=
          QStringLiteral("<div class=\"g im%1\" style=\"%2\"></div>\n").arg(im->imageId).arg(box(im->rect));
    }
  }
  out += QStringLiteral("</div>\n");
  put(m_file, out);
}

void Css2Writer::finish() {
  put(m_file, QStringLiteral("</body>\n</html>\n"));
  closeOut(m_file);
}

// ---------------------------------------------------------------- SpreadsheetML

void SpreadsheetWriter::begin(const DocumentInfo& info) {
  m_info = info;
  openOut(m_file, m_fileName);
  QString name = info.title;
  // Excel refuses these characters in a sheet name and allows at most 31 characters, so the title
  // is cut down and a fixed name stands in if nothing remains.
  for (QChar bad : {u'[', u']', u':', u'*', u'?', u'/', u'\\'})
    name.remove(bad);
  name = name.trimmed().left(31);
  if (name.isEmpty()) name = QStringLiteral("Relatorio");
  QString out = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
      "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
      " xmlns:o=\"urn:schemas-microsoft-com:office:office\"\n"
      " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\n"
      " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
      "<Styles>\n"
      " <Style ss:ID=\"Default\" ss:Name=\"Normal\"><Font ss:FontName=\"Arial\" ss:Size=\"10\"/></Style>\n"
      " <Style ss:ID=\"b\"><Font ss:FontName=\"Arial\" ss:Size=\"10\" ss:Bold=\"1\"/></Style>\n"
      " <Style ss:ID=\"n\"><NumberFormat ss:Format=\"#,##0.00\"/></Style>\n"
      " <Style ss:ID=\"nb\"><Font ss:FontName=\"Arial\" ss:Size=\"10\" ss:Bold=\"1\"/>"
      "<NumberFormat ss:Format=\"#,##0.00\"/></Style>\n"
      "</Styles>\n");
  out += QStringLiteral("<Worksheet ss:Name=\"%1\">\n<Table>\n").arg(xmlEscape(name));
  const auto& stops = info.columnStopsMm;
  const double printableRight = info.pageSizeMm.width() - info.margins.right;
  for (std::size_t i = 0; i < stops.size(); ++i) {
    // A column reaches to the next stop, the last one to the right margin or at least 20 mm. With
    // stops 10 and 50, a page 210 wide and a right margin of 10, the widths are 40 and 150 mm,
    // written as 113.4 and 425.2 points. The floor of 20.0 below is in points.
    const double right = i + 1 < stops.size() ? stops[i + 1] : std::max(printableRight, stops[i] + 20);
    out += QStringLiteral(" <Column ss:Index=\"%1\" ss:Width=\"%2\"/>\n")
               .arg(i + 1)
               .arg(QString::number(std::max(20.0, (right - stops[i]) * 72.0 / 25.4), 'f', 1));
  }
  put(m_file, out);
}

// Pages follow each other as rows of one table, with nothing to mark where a page begins.
void SpreadsheetWriter::write(const PageDrawing& page, const RenderContext& context) {
  QString out;
  const int columns = std::max<int>(1, int(m_info.columnStopsMm.size()));
  for (const TextRow& row : textRows(page)) {
    struct Cell {
      QString text;
      QString number;
      int items = 0;
      bool bold = false;
    };
    std::vector<Cell> cells(static_cast<std::size_t>(columns));
    for (const DrawText* t : row.items) {
      Cell& cell = cells[std::size_t(columnOf(m_info.columnStopsMm, t->rect.left))];
      const QString text = textOf(*t, context);
      cell.text += cell.text.isEmpty() ? text : u' ' + text;
      // Each text overwrites the number, so it describes the cell only while items is 1. Two
      // amounts in one cell are kept as joined text.
      cell.number = t->number;
      cell.bold = cell.bold || t->font.bold;
      ++cell.items;
    }
    out += QStringLiteral(" <Row>");
    bool skipped = false;
    for (int c = 0; c < columns; ++c) {
      const Cell& cell = cells[std::size_t(c)];
      // Empty cells are not written; the next filled one then states its one-based position. With
      // texts in columns 0 and 3, the second cell carries ss:Index 4, and a cell right after it
      // needs none.
      if (cell.text.isEmpty()) {
        skipped = true;
        continue;
      }
      // Amounts (numbers with decimals) become numbers; codes such as "0002"
      // stay texts, as printed.
      const bool amount = cell.items == 1 && cell.number.contains(u'.');
      QString attrs = skipped ? QStringLiteral(" ss:Index=\"%1\"").arg(c + 1) : QString();
      skipped = false;
      if (amount)
        attrs += cell.bold ? QStringLiteral(" ss:StyleID=\"nb\"") : QStringLiteral(" ss:StyleID=\"n\"");
      else if (cell.bold)
        attrs += QStringLiteral(" ss:StyleID=\"b\"");
      // An amount is written from its raw number, not from the printed text, whose separators may
      // not form a valid Number; the style brings back grouping and two decimals.
      out += QStringLiteral("<Cell%1><Data ss:Type=\"%2\">%3</Data></Cell>")
                 .arg(attrs, amount ? QStringLiteral("Number") : QStringLiteral("String"),
                      xmlEscape(amount ? cell.number : cell.text));
    }
    out += QStringLiteral("</Row>\n");
  }
  put(m_file, out);
}

// Closes the single table that begin opened, so it must follow the last page.
void SpreadsheetWriter::finish() {
  put(m_file, QStringLiteral("</Table>\n</Worksheet>\n</Workbook>\n"));
  closeOut(m_file);
}

} // namespace ld::report
