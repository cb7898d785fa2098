/*
 * Runs one real report template over 80 known rows and exports it to each file device, then reads
 * the files back to see that they hold the same listing. The fixture prepares the folder, the
 * rows, the report and, beside them, the list of rows a reader should find. Each test exports
 * through exportTo, which starts a new run, and most bring the result down to plain text for
 * listedRows to compare with that list. The PDF and LibreOffice tests start outside programs, and
 * fail when these are not installed.
 */
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExport.h"

#include "ReportTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace ld;
using namespace ld::report;

namespace {

// The cost-centre listing over 80 rows (two pages), in a reports folder of its own.
class CostCentreListing : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    // Setting this variable to anything not empty leaves the folder on disk, so the files can be
    // looked at after the run.
    if (!qEnvironmentVariableIsEmpty("LD_KEEP_REPORT_OUTPUT")) m_dir.setAutoRemove(false);
    m_reports = m_dir.path() + QStringLiteral("/Reports");
    QDir().mkpath(m_reports);
    m_template = m_reports + QStringLiteral("/rbCusto.rtm");
    // The report works on a copy, because exports land beside the template and must not end up in
    // the test data.
    ASSERT_TRUE(QFile::copy(ld::report::test::testDataRoot().filePath("data/rbCusto.rtm"), m_template));
    const char* names[] = {"Administração", "Produção", "Comercialização", "Manutenção", "Logística"};
    for (int i = 1; i <= 80; ++i) {
      // The name follows the remainder by 5, so row 5 is "Administração 5" and row 7
      // "Comercialização 7". The number makes each description unique, so a swapped or lost row
      // shows.
      const QString description = QString::fromUtf8(names[i % 5]) + QStringLiteral(" %1").arg(i);
      // Rows 7, 14 and so on up to 77 have notes, eleven in all; the rest pass a null text.
      const bool notes = i % 7 == 0;
      m_rows.addRow({i, description,
                     notes
                         ? QString::fromUtf8("Observação longa do centro de custo que não cabe numa linha só "
                                             "e continua na seguinte")
                         : QString()});
      // As printed: the code in four digits, the notes wrapped after "numa".
      m_listed << QStringLiteral("%1|").arg(i, 4, 10, QLatin1Char('0')) + description +
                      (notes ? QString::fromUtf8("|Observação longa do centro de custo que não cabe numa")
                             : QString());
    }
    m_report.setTemplateFileName(m_template);
    m_report.loadTemplate();
    // The report is given the address of m_rows, which the fixture keeps alive for as long as the
    // report.
    m_report.setDataSource("BDECusto", &m_rows);
    // A fixed moment instead of the clock, so that the PDF test can look for "17/05/2024 14:30".
    m_report.setPrintDateTime(QDateTime(QDate(2024, 5, 17), QTime(14, 30)));
    // The hook runs before the band is printed and fills in the texts that do not come from the
    // rows.
    m_report.hooks().onBandBeforePrint("ppHeaderBand1", [](ReportContext& c) {
      c.component("def_NomeEmpresa").setText(QString::fromUtf8("00001 - Comércio e Indústria São João Ltda"));
      c.component("rblabCNPJ").setText("CNPJ : 12.345.678/0001-90");
    });
    m_report.hooks().onBandBeforePrint("ppSummaryBand1", [this](ReportContext& c) {
      // The row count is read when the summary band prints, not when the hook is set. The captured
      // fixture outlives the call, since the report is one of its members.
      c.component("ppTotal").setText(QString::number(m_rows.rowCount()));
    });
  }

  QString exportTo(Device device) {
    QString file = exportFileName(m_reports, m_template, device);
    // Each export takes a run of its own, so one test can export to several devices in turn from
    // the same report.
    auto run = m_report.start();
    ExportOptions options;
    // Passed for every device, though only the PDF test looks for these values in the file.
    options.pdf.creator = "Equipe Vantor";
    options.pdf.author = "Vantor - Doravive Voravuveduva";
    options.pdf.subject = "Vantor";
    exportReport(*run, device, file, options);
    return file;
  }

  QTemporaryDir m_dir;
  QString m_reports;
  QString m_template;
  // Declared before m_report and so destroyed after it: the report never holds the address of a
  // source that is gone.
  MemoryDataSource m_rows{{"ID_CUSTO", "CU_DESCRICAO", "CU_OBSERVACAO"}};
  QStringList m_listed; // every row of the listing, as listedRows() reads it
  Report m_report;
};

// A program the test runs on the files; tools/setup.sh --test installs them.
QString requiredTool(const char* name, const char* package) {
  QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
  // ADD_FAILURE records the failure without leaving the function, which has to return a value. The
  // caller gets an empty path and must stop with its own ASSERT.
  if (path.isEmpty())
    ADD_FAILURE() << name << " is not installed (package " << package
                  << "; tools/setup.sh --test installs it)";
  return path;
}

// The detail rows of the listing as a reader of one of its renderings finds
// them, in order: "code|description", plus "|notes" (their first printed
// line) when the row has notes. The rendering is read as cells (lines, tabs,
// commas, '|' and wide spaces part them); a row starts at a four-digit code.
QStringList listedRows(const QString& text) {
  // A single blank does not part cells, so "Administração 5" stays whole. Two or more do, which
  // suits text laid out in columns. A comma always parts, so descriptions must not contain one.
  static const QRegularExpression separators(QStringLiteral("[\\r\\n\\t,|]|\\s{2,}"));
  static const QRegularExpression code(QStringLiteral("^\\d{4}$"));
  QStringList cells;
  for (const QString& cell : text.split(separators)) {
    // Empty cells are dropped, so a row without notes reads the same whether the rendering leaves
    // an empty cell or nothing.
    if (!cell.trimmed().isEmpty()) cells << cell.trimmed();
  }
  QStringList rows;
  // Stops one short of the end because a code needs a description after it.
  for (qsizetype i = 0; i + 1 < cells.size(); ++i) {
    if (!code.match(cells[i]).hasMatch()) continue;
    QString row = cells[i] + u'|' + cells[i + 1];
    // Without notes, the cell after the description belongs to whatever follows, often the next
    // code, so it is taken only if it begins like the notes. Cells "0007", "Comercialização 7" and
    // "Observação longa..." make one row of three parts. The wrapped rest of the notes is a cell
    // of its own that is not a code, and is passed over.
    if (i + 2 < cells.size() && cells[i + 2].startsWith(QString::fromUtf8("Observação")))
      row += u'|' + cells[i + 2];
    rows << row;
  }
  return rows;
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  // A missing file reads as empty, so the checks on its contents fail instead of the reading.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rows of a SpreadsheetML file as "cell|cell|..." (skipped columns as empty cells).
QStringList spreadsheetRows(const QString& path) {
  QStringList rows;
  QXmlStreamReader xml(readAll(path));
  QStringList cells;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == u"Row") cells.clear();
    if (xml.isStartElement() && xml.name() == u"Cell") {
      // The index counts from 1 and is written only where columns were skipped. With one cell read
      // and an index of 4, two empty cells are added so that the next lands fourth. A cell without
      // the attribute gives 0 and adds nothing.
      const int index = xml.attributes().value("ss:Index").toInt();
      while (index > 0 && cells.size() < index - 1)
        cells << QString();
    }
    // Reads on to the end of the Data element. A cell that has no Data adds nothing to the row.
    if (xml.isStartElement() && xml.name() == u"Data") cells << xml.readElementText();
    if (xml.isEndElement() && xml.name() == u"Row") rows << cells.join(u'|');
  }
  // A malformed file also ends the loop, so without this check its rows up to the error would pass
  // for the whole file.
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return rows;
}

TEST_F(CostCentreListing, EveryFileDeviceWritesItsFileBesideTheTemplate) {
  const struct {
    Device device;
    const char* name;
  } expected[] = {
      {Device::RTF, "rbCusto.RTF"},     {Device::HTML, "rbCusto.HTML"}, {Device::CSS2, "rbCusto.HTM"},
      {Device::BMP, "rbCusto.BMP"},     {Device::JPEG, "rbCusto.JPG"},  {Device::Lotus, "rbCusto.WK1"},
      {Device::Quattro, "rbCusto.WQ1"}, {Device::Excel, "rbCusto.XLS"}, {Device::PDF, "rbCusto.PDF"}};
  for (const auto& e : expected) {
    const QString file = exportTo(e.device);
    // The file takes the template's folder and base name, with the device's own extension.
    EXPECT_EQ(file, m_reports + u'/' + QString::fromLatin1(e.name));
    EXPECT_GT(QFileInfo(file).size(), 500) << e.name;
  }
  EXPECT_TRUE(QFileInfo::exists(m_reports + QStringLiteral("/rbCusto_2.BMP"))); // one image per page
  EXPECT_TRUE(QFileInfo::exists(m_reports + QStringLiteral("/rbCusto_2.JPG")));
  EXPECT_FALSE(QFileInfo::exists(m_reports + QStringLiteral("/rbCusto_3.BMP")));
}

TEST_F(CostCentreListing, TextFilesKeepRowsAndAccents) {
  const QByteArray rtf = readAll(exportTo(Device::RTF));
  EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
  EXPECT_TRUE(rtf.contains("Administra\\'e7\\'e3o 5")); // Windows-1252 escapes
  EXPECT_TRUE(rtf.contains("\\page"));
  // Page breaks stand between pages, so two pages have one.
  EXPECT_EQ(rtf.count("\\page"), 1); // two pages

  const QString html = QString::fromUtf8(readAll(exportTo(Device::HTML)));
  // Row 5 has no notes, yet its third cell must be there, empty, to keep the columns in line.
  EXPECT_TRUE(html.contains(QString::fromUtf8("<tr><td>0005</td><td>Administração 5</td><td></td></tr>")));
  EXPECT_EQ(
      listedRows(QString(html).replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral("\n"))),
      m_listed);
  EXPECT_TRUE(html.contains(QString::fromUtf8("<td class=\"n\">Folha 1 / 2</td>")));
  // The two links lead to the first and the second page by their anchors.
  EXPECT_TRUE(html.contains("<a href=\"#p1\">&lt;&lt;</a>"));
  EXPECT_TRUE(html.contains("<a href=\"#p2\">&gt;&gt;</a>"));

  const QString css = QString::fromUtf8(readAll(exportTo(Device::CSS2)));
  EXPECT_TRUE(css.contains(QString::fromUtf8(">Relatório de Centro de Custo</div>")));
  EXPECT_TRUE(css.contains("border-top:"));

  for (Device d : {Device::Excel, Device::Lotus, Device::Quattro}) {
    const QStringList rows = spreadsheetRows(exportTo(d));
    EXPECT_TRUE(rows.contains(QString::fromUtf8("Código|Descrição|Observação")));
    // Both '|' and the line break part cells in listedRows, so the joined rows need no further
    // treatment.
    EXPECT_EQ(listedRows(rows.join(u'\n')), m_listed) << deviceInfo(d).extension.toStdString();
  }
}

TEST_F(CostCentreListing, ImagesAreWholePagesAndBmpIs8Bit) {
  const QString bmp = exportTo(Device::BMP);
  QImageReader reader(bmp);
  const QImage page = reader.read();
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(page.width(), 1240); // 210 mm at 150 dpi
  // 297 mm at 150 dpi is 297 / 25.4 * 150 = 1753.9 pixels, rounded to 1754.
  EXPECT_EQ(page.height(), 1754);
  EXPECT_EQ(page.depth(), 8);
  // Something is printed in the title's area, nothing in the right margin.
  const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
  // QRect's right and bottom are the last pixels inside the area, hence the loops that include
  // them.
  auto darkPixels = [&](QRect area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        n += qGray(gray.pixel(x, y)) < 128;
    return n;
  };
  EXPECT_GT(darkPixels(QRect(300, 140, 640, 40)), 200);
  // The last 40 columns, 1200 to 1239, over the full height of the page.
  EXPECT_EQ(darkPixels(QRect(1200, 0, 40, 1754)), 0);
  EXPECT_FALSE(QImage(exportTo(Device::JPEG)).isNull());
}

TEST_F(CostCentreListing, PdfHoldsTheTextsWithAccents) {
  const QString pdf = exportTo(Device::PDF);
  const QByteArray bytes = readAll(pdf);
  ASSERT_TRUE(bytes.startsWith("%PDF"));
  // The two bytes are the byte order mark. The length is given explicitly, and each character
  // follows as a zero byte and its code, which holds for this text because it is plain ASCII.
  QByteArray creator("\xfe\xff", 2); // PDF text strings in UTF-16BE
  for (QChar c : QStringLiteral("Equipe Vantor"))
    creator += char(0), creator += char(c.unicode());
  EXPECT_TRUE(bytes.contains(creator));
  // The same options must also appear in the XMP metadata: the author as dc:creator and the
  // subject as dc:description.
  EXPECT_TRUE(bytes.contains("<dc:creator><rdf:Seq><rdf:li>Vantor - Doravive Voravuveduva</rdf:li>"));
  EXPECT_TRUE(bytes.contains("<rdf:li xml:lang=\"x-default\">Vantor</rdf:li></rdf:Alt></dc:description>"));
  const QString pdftotext = requiredTool("pdftotext", "poppler-utils");
  ASSERT_FALSE(pdftotext.isEmpty());
  QProcess p;
  // The layout option keeps the columns apart with wide spaces, which listedRows needs to tell the
  // cells from one another. The final "-" sends the text to standard output.
  p.start(pdftotext, {"-layout", "-enc", "UTF-8", pdf, "-"});
  // False on a timeout and also when the program could not be started.
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(text.contains(QString::fromUtf8("Relatório de Centro de Custo")));
  EXPECT_TRUE(text.contains(QString::fromUtf8("00001 - Comércio e Indústria São João Ltda")));
  EXPECT_EQ(listedRows(text), m_listed);
  EXPECT_TRUE(text.contains("17/05/2024 14:30"));
  EXPECT_TRUE(text.contains(QRegularExpression("Folha\\s+2\\s*/\\s*2"))); // the page count, known at the end
  // pdftotext ends each page with a form feed, the last one included, so the count is the number
  // of pages.
  EXPECT_EQ(text.count(u'\f'), 2);
}

// Another reader draws the PDF's pages as the image devices draw them: two
// A4 pages whose printed lines sit at the same heights.
TEST_F(CostCentreListing, PdfPagesDrawLikeTheImagePages) {
  const QString pdftoppm = requiredTool("pdftoppm", "poppler-utils");
  ASSERT_FALSE(pdftoppm.isEmpty());
  const QString pdf = exportTo(Device::PDF);
  exportTo(Device::BMP);
  QProcess p;
  // Drawn at 150 dpi like the BMP pages, so pixel rows of the two can be compared without scaling.
  p.start(pdftoppm, {"-r", "150", "-gray", "-png", pdf, m_dir.path() + QStringLiteral("/drawn")});
  ASSERT_TRUE(p.waitForFinished(60000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_FALSE(QFileInfo::exists(m_dir.path() + QStringLiteral("/drawn-3.png")));
  // The heights (pixel rows) where a page has ink.
  auto inkedRows = [](const QImage& page) {
    // One byte per pixel in this format, which is what lets the scan line be indexed by x.
    const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
    QList<int> rows;
    for (int y = 0; y < gray.height(); ++y) {
      const uchar* line = gray.constScanLine(y);
      for (int x = 0; x < gray.width(); ++x)
        if (line[x] < 128) {
          rows << y;
          // One dark pixel settles the row, so each height is listed once at most.
          break;
        }
    }
    return rows;
  };
  // Rows of `a` with no ink within 3 pixels (half a millimetre) in `b`.
  auto unmatched = [](const QList<int>& a, const QList<int>& b) {
    int n = 0;
    // Adds 1 for each row without a partner. A row at 100 is matched by ink anywhere from 97 to
    // 103.
    for (int y : a)
      n += std::none_of(b.begin(), b.end(), [y](int other) { return std::abs(other - y) <= 3; });
    return n;
  };
  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE(page);
    const QImage drawn(m_dir.path() + QStringLiteral("/drawn-%1.png").arg(page));
    const QImage image(m_reports +
                       (page == 1 ? QStringLiteral("/rbCusto.BMP") : QStringLiteral("/rbCusto_2.BMP")));
    ASSERT_FALSE(drawn.isNull());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(drawn.width(), image.width());
    EXPECT_NEAR(drawn.height(), image.height(), 1); // 297 mm is 1754.3 pixels
    const QList<int> drawnRows = inkedRows(drawn);
    const QList<int> imageRows = inkedRows(image);
    // Two nearly blank pages would match each other perfectly, so a good amount of ink is required
    // first.
    EXPECT_GT(drawnRows.size(), 500);
    // Compared in both directions: the first finds lines that only the PDF has, the second lines
    // that only the image has. Five stray rows are allowed each way.
    EXPECT_LE(unmatched(drawnRows, imageRows), 5);
    EXPECT_LE(unmatched(imageRows, drawnRows), 5);
  }
}

// LibreOffice opens the files of the text devices and finds the same rows.
TEST_F(CostCentreListing, LibreOfficeOpensTheFiles) {
  const QString office = requiredTool("libreoffice", "libreoffice-writer-nogui, libreoffice-calc-nogui");
  ASSERT_FALSE(office.isEmpty());
  const QString out = m_dir.path() + QStringLiteral("/converted");
  const struct {
    Device device;
    const char* to;
  } cases[] = {{Device::RTF, "txt:Text (encoded):UTF8"},
               {Device::HTML, "txt:Text (encoded):UTF8"},
               {Device::Excel, "csv:Text - txt - csv (StarCalc):44,34,76"},
               {Device::Lotus, "csv:Text - txt - csv (StarCalc):44,34,76"},
               {Device::Quattro, "csv:Text - txt - csv (StarCalc):44,34,76"}};
  for (const auto& c : cases) {
    const QString file = exportTo(c.device);
    // Removes the result of the previous device; otherwise the count of one file below would fail
    // from the second round on.
    QDir(out).removeRecursively();
    QProcess p;
    // A profile of its own: another LibreOffice running on the machine would
    // otherwise take the job over (or refuse it) through the shared profile.
    const QString profile = QUrl::fromLocalFile(m_dir.path() + QStringLiteral("/office-profile")).toString();
    p.start(office, {"-env:UserInstallation=" + profile, "--headless", "--convert-to",
                     QString::fromLatin1(c.to), "--outdir", out, file});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QStringList produced = QDir(out).entryList(QDir::Files);
    // The name of the converted file is not assumed: whatever single file turns up is the one that
    // is read.
    ASSERT_EQ(produced.size(), 1) << file.toStdString();
    const QString text = QString::fromUtf8(readAll(out + u'/' + produced.first()));
    // The converted text goes through the same reader as the other renderings. Line breaks, tabs
    // and the commas of the CSV all part cells there, so one expected list serves all five
    // devices.
    EXPECT_EQ(listedRows(text), m_listed) << file.toStdString();
  }
}

} // namespace
