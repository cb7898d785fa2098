/*
 * Prints small listings through TextPrinter and checks what comes out as stored text items, plain
 * text lines, page drawings, a preview image and a written text file. TextListing drives the
 * longer listings: its page-start hook prints the header and resets the line counter, which run()
 * then advances row by row until the next page is due. The tests close the printer before they
 * read its pages. When the pages stream to a preview instead, the printer's own page list ends up
 * empty.
 */
#include "platform/report/TextPrinter.h"
#include "platform/report/PreviewDocument.h"

#include "ReportTestSupport.h"
#include "tests/support/Golden.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ld;
using namespace ld::report;

namespace {

// A text-mode listing as a report form prints it: the form keeps the page
// number and the current line; the header hook prints the standard header and
// moves to line 7; rows go to a new page after line 60.
struct TextListing {
  TextPrinter printer;
  int pageNumber = 7; // "first page" typed by the user
  int textLine = 0;

  explicit TextListing(TextPrinterOptions options = {}) : printer(std::move(options)) {
    // The hook captures this and changes both counters, so a copied or moved listing would still
    // update the object it was built in.
    printer.setPageStartHook([this](TextPrinter& p) {
      TextPageHeader header;
      header.title = QString::fromUtf8("BALANCETE DE VERIFICAÇÃO");
      header.pageNumber = pageNumber;
      header.companyCode = 1;
      header.companyName = QString::fromUtf8("Comércio São João Ltda");
      header.printedAt = QDateTime(QDate(2024, 5, 17), QTime(14, 30, 5));
      printStandardHeader(p, header);
      ++pageNumber;
      textLine = 7;
    });
    printer.setBeforeNewPageHook([](TextPrinter& p) { printStandardFooter(p); });
  }

  void run(int rows) {
    printer.open();
    for (int i = 1; i <= rows; ++i) {
      if (textLine > 60) printer.newPage();
      printer.print(textLine, 4, QString::number(i).rightJustified(4, u'0'));
      printer.print(textLine, 10, QString::fromUtf8("Conta nº %1 - Depreciação").arg(i), Pitch::Cpi17);
      printer.printRight(textLine, 80, QString::fromUtf8("%1,00").arg(i * 1000), Pitch::Cpi10);
      ++textLine;
    }
    printer.close();
  }
};

TEST(TextPrinter, StandardHeaderAndFooterLayoutGolden) {
  TextListing listing;
  listing.run(60); // 54 rows on the first page (lines 7 to 60), 6 on the second
  const auto& pages = listing.printer.pages();
  ASSERT_EQ(pages.size(), 2u);
  const TextPrinterOptions& options = listing.printer.options();
  const QString first = toPlainText(pages[0], options);
  const QString second = toPlainText(pages[1], options);
  EXPECT_EQ(ld::test::compareWithGolden("tests/report/golden/text_page_00007.txt", first), QString());
  EXPECT_EQ(ld::test::compareWithGolden("tests/report/golden/text_page_00008.txt", second), QString());

  const QStringList lines = first.split(u'\n');
  ASSERT_EQ(lines.size(), 67);                                // 66 lines and the final line break
  EXPECT_EQ(lines[1].mid(3, 24), "BALANCETE DE VERIFICACAO"); // line 2, column 4 (accents transliterated)
  EXPECT_EQ(lines[1].mid(69), "Pag.: 00007");                 // line 2, column 70
  EXPECT_EQ(lines[2], QString(3, u' ') + QString(124, u'=')); // line 3
  EXPECT_EQ(lines[3].mid(3, 29), "0001 - Comercio Sao Joao Ltda");
  EXPECT_EQ(lines[3].mid(64), "17/05/2024 14:30:05");
  EXPECT_EQ(lines[6].left(4), "   0");                         // the body starts on line 7
  EXPECT_EQ(lines[61], QString(3, u' ') + QString(124, u'=')); // footer before the new page
  EXPECT_EQ(lines[62].mid(59), "Vantor Doravive Voravuveduva");
  EXPECT_TRUE(second.split(u'\n')[1].endsWith("Pag.: 00008"));
  EXPECT_EQ(second.split(u'\n')[61], QString()); // the last page has no page after it
}

TEST(TextPrinter, RightAlignedTextEndsBeforeTheColumnOnPaperAndInText) {
  TextPrinter printer;
  printer.open();
  // Column 80 is the first one left free: 80 - 11 = 69 is where the text starts, on paper and in
  // plain text alike.
  printer.printRight(5, 80, "Moeda: Real"); // 11 characters at 10 cpi
  // At 17 cpi the two positions differ. Plain text gives each character a full column, 78 - 20 =
  // 58, while on paper 20 characters take 20 * 10 / 17 = 11.76 columns and start at about 66.24.
  printer.printRight(6, 78, QString(20, u'_'), Pitch::Cpi17);
  printer.close();
  const TextItem& moeda = printer.pages()[0].items[0];
  EXPECT_EQ(moeda.column, 69);
  EXPECT_DOUBLE_EQ(moeda.physicalColumn, 69.0);
  const TextItem& rule = printer.pages()[0].items[1];
  EXPECT_EQ(rule.column, 58);
  EXPECT_NEAR(rule.physicalColumn, 78 - 20 * 10.0 / 17, 1e-9);
  const PageDrawing drawing = textPageDrawing(printer.pages()[0], printer.options());
  const auto& text = std::get<DrawText>(drawing.ops[0]);
  EXPECT_NEAR(text.rect.right(), 6.35 + 79 * 2.54, 1e-6); // ends at the left edge of column 80
  EXPECT_NEAR(std::get<DrawText>(drawing.ops[1]).rect.right(), 6.35 + 77 * 2.54, 1e-6);
}

// An underscore printed over text fills blanks and leaves other characters alone, while any other
// later character replaces what was there: "xy" at column 3 turns "ABCDEF" into "ABxyEF".
TEST(TextPrinter, OverprintKeepsTextUnderRulesAndBlanks) {
  TextPrinter printer;
  printer.open();
  printer.print(1, 1, "CONTA: Caixa");
  printer.print(1, 1, QString(20, u'_'));
  printer.print(2, 1, "    LANC. |  DATA");
  printer.print(2, 1, QString(18, u'_'));
  printer.print(3, 1, "ABCDEF");
  printer.print(3, 3, "xy");
  printer.close();
  const QStringList lines = toPlainText(printer.pages()[0], printer.options()).split(u'\n');
  EXPECT_EQ(lines[0], "CONTA:_Caixa________");
  EXPECT_EQ(lines[1], "____LANC._|__DATA_");
  EXPECT_EQ(lines[2], "ABxyEF");
}

TEST(TextPrinter, PagesStreamToAPreviewAndToATextFile) {
  TextPrinterOptions options;
  options.title = "Balancete";
  TextListing listing(options);
  PreviewDocument preview(textDocumentInfo(listing.printer.options()));
  // Connected before run(), so that the first page already goes to the preview.
  sendPagesTo(listing.printer, preview);
  // At 54 rows a page, 200 rows fill three pages (162 rows) and leave 38 for a fourth.
  listing.run(200);
  preview.setComplete();
  EXPECT_TRUE(listing.printer.pages().empty()); // nothing kept besides the preview's spool
  ASSERT_EQ(preview.pageCount(), 4);
  EXPECT_EQ(preview.info().title, "Balancete");
  const QImage image = preview.pageImage(0, 96);
  if (!qEnvironmentVariableIsEmpty("LD_KEEP_REPORT_OUTPUT"))
    image.save(qEnvironmentVariable("LD_KEEP_REPORT_OUTPUT") + "/text-page1.png");
  EXPECT_EQ(image.width(), 816);   // 8.5 inches
  EXPECT_EQ(image.height(), 1056); // 11 inches

  // A second listing is needed because the first one handed its pages to the preview and has none
  // left to write.
  TextListing again;
  again.run(60);
  QTemporaryDir dir;
  const QString file = dir.filePath("balancete.txt");
  writeTextFile(file, again.printer.pages(), again.printer.options());
  // Opened without the Text flag, which would turn "\r\n" into "\n" on reading and make the
  // line-ending check below fail.
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // Two pages give one form feed: it separates pages and does not follow the last one.
  EXPECT_EQ(bytes.count('\f'), 1);
  EXPECT_TRUE(bytes.contains("   BALANCETE DE VERIFICACAO"));
  EXPECT_TRUE(bytes.contains("\r\n"));
}

TEST(TextPrinter, AccentsStayWhenTransliterationIsOff) {
  TextPrinterOptions options;
  options.transliterate = false;
  TextPrinter printer(options);
  // There is no open() here: the first print starts the page by itself.
  printer.print(1, 1, QString::fromUtf8("Relatório Ação"));
  printer.close();
  EXPECT_EQ(toPlainText(printer.pages()[0], printer.options()).split(u'\n')[0],
            QString::fromUtf8("Relatório Ação"));
  EXPECT_EQ(transliterate(QString::fromUtf8("ÁÉÍÓÚ âêô ãõ ç Ç nº 1ª")), "AEIOU aeo ao c C no 1a");
}

} // namespace
