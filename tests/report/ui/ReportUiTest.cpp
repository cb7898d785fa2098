/*
 * Drives the report widgets without a user: the page viewer, printing and the template editor. The
 * tests share one listing, whose report run produces pages step by step into a PreviewDocument.
 * The viewer advances that run from the event loop, so tests must process events or finish the
 * generation explicitly before they count pages. Printing goes to PDF files through a callback
 * that stands in for the print dialog. The editor works on a copy of the template and previews it
 * with the listing's rows.
 */
#include "platform/report/ReportEngine.h"
#include "platform/report/TemplateIo.h"
#include "platform/report/TextPrinter.h"
#include "platform/report/ui/PageViewer.h"
#include "platform/report/ui/ReportPrinting.h"
#include "platform/report/ui/TemplateEditor.h"
#include "tests/support/QStringPrinter.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace ld;
using namespace ld::report;
using namespace ld::report::ui;

namespace {

class ApplicationEnvironment : public ::testing::Environment {
public:
  // A full QApplication is needed here because the tests create widgets. It is never deleted, so
  // it outlives them.
  void SetUp() override {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "report_ui_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
};
[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

QString sourceFile(const QString& relative) {
  // The environment variable lets the tests find their data when the source tree is not where it
  // was at build time.
  return qEnvironmentVariable("LD_SOURCE_DIR", QStringLiteral(LD_TEST_SOURCE_DIR)) +
         QStringLiteral("/tests/report/") + relative;
}

// The cost-centre listing with `rows` rows.
struct Listing {
  Report report;
  MemoryDataSource rows{{"ID_CUSTO", "CU_DESCRICAO", "CU_OBSERVACAO"}};
  explicit Listing(int count) {
    for (int i = 1; i <= count; ++i)
      rows.addRow({i, QString::fromUtf8("Centro de custo nº %1").arg(i), QString()});
    report.setTemplateFileName(sourceFile("data/rbCusto.rtm"));
    report.loadTemplate();
    // The report gets a pointer to the member, so a Listing must outlive the runs started from it.
    // The tests therefore declare it before the viewer or editor.
    report.setDataSource("BDECusto", &rows);
    // A fixed time keeps the printed pages independent of the clock.
    report.setPrintDateTime(QDateTime(QDate(2024, 5, 17), QTime(14, 30)));
    report.hooks().onBandBeforePrint("ppHeaderBand1", [](ReportContext& c) {
      c.component("def_NomeEmpresa").setText(QString::fromUtf8("00001 - Comércio e Indústria São João Ltda"));
    });
  }
};

// Generation advances only while events are processed, so a plain sleep would never see it finish.
// The condition is asked once more at the end, so success just at the time limit still counts.
bool waitUntil(const std::function<bool()>& done, int ms = 20000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return done();
}

TEST(PageViewer, GeneratesInStepsPagesAndZooms) {
  Listing listing(120); // 3 pages
  PageViewer viewer;
  viewer.resize(900, 700);
  viewer.show();
  // Connected before the document is set, so no page change is missed.
  QSignalSpy pages(&viewer, &PageViewer::pageChanged);
  viewer.setDocument(std::make_shared<PreviewDocument>(listing.report.start()));
  EXPECT_TRUE(viewer.isGenerating());
  ASSERT_TRUE(waitUntil([&] { return !viewer.isGenerating(); }));
  EXPECT_EQ(viewer.pageCount(), 3);
  EXPECT_EQ(viewer.currentPage(), 1);
  EXPECT_EQ(viewer.statusText(), QString::fromUtf8("Página 1 de 3"));
  EXPECT_FALSE(viewer.currentImage().isNull());
  if (!qEnvironmentVariableIsEmpty("LD_KEEP_REPORT_OUTPUT"))
    viewer.grab().save(qEnvironmentVariable("LD_KEEP_REPORT_OUTPUT") + "/viewer-page1.png");

  QTest::keyClick(&viewer, Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(viewer.currentPage(), 2);
  QTest::keyClick(&viewer, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(viewer.currentPage(), 3);
  EXPECT_EQ(viewer.statusText(), QString::fromUtf8("Página 3 de 3"));
  QTest::keyClick(&viewer, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(viewer.currentPage(), 1);
  // A number past the end is limited to the last page, 3.
  viewer.goToPage(99);
  EXPECT_EQ(viewer.currentPage(), 3);
  // The moves to pages 2, 3, 1 and 3 account for four signals; a lower bound leaves room for
  // further ones, such as at loading.
  EXPECT_GE(pages.count(), 4);

  viewer.setZoomPercent(200);
  EXPECT_EQ(viewer.zoomPercent(), 200);
  // An A4 page is 210 mm wide: 210 / 25.4 * 96 * 2 is about 1587 logical pixels at 200 %. Dividing
  // by the device pixel ratio makes the check hold on high-density screens, and the tolerance
  // covers rounding.
  EXPECT_NEAR(viewer.currentImage().width() / viewer.currentImage().devicePixelRatio(), 210 / 25.4 * 96 * 2,
              2);
  viewer.setZoomMode(PageViewer::ZoomMode::WholePage);
  const int whole = viewer.zoomPercent();
  viewer.setZoomMode(PageViewer::ZoomMode::PageWidth);
  EXPECT_GT(viewer.zoomPercent(), whole); // a portrait page is taller than it is wide
  EXPECT_TRUE(viewer.handleNavigationKey(Qt::Key_Down, Qt::NoModifier)); // scrolls, same page
  EXPECT_EQ(viewer.currentPage(), 3);
}

TEST(PageViewer, CancelStopsGenerationAndKeepsThePagesMade) {
  // 120 rows fill 3 pages, so 20000 rows need well over 300. Stopping below that bound shows that
  // the run was cut short.
  Listing listing(20000);
  PageViewer viewer;
  auto document = std::make_shared<PreviewDocument>(listing.report.start());
  viewer.setDocument(document);
  ASSERT_TRUE(waitUntil([&] { return viewer.pageCount() >= 8; }));
  viewer.cancelGeneration();
  EXPECT_FALSE(viewer.isGenerating());
  EXPECT_TRUE(document->isCancelled());
  const int made = viewer.pageCount();
  EXPECT_LT(made, 300);
  // Gives a step still waiting in the event queue its chance to run; it must not add a page after
  // the cancel.
  QCoreApplication::processEvents();
  EXPECT_EQ(viewer.pageCount(), made);
  viewer.lastPage();
  EXPECT_EQ(viewer.currentPage(), made);
}

TEST(ReportPrinting, PrintsThroughTheChosenPrinterAndItsPageRange) {
  QTemporaryDir dir;
  Listing listing(120);
  auto document = std::make_shared<PreviewDocument>(listing.report.start());
  // Completes the run without the event loop, so the page total is known when the dialog is asked.
  document->generateAll();
  // A cancelled dialog prints nothing.
  EXPECT_FALSE(printDocument(*document, nullptr, [](QPrinter&, QWidget*) { return false; }));
  const QString file = dir.filePath("printed.pdf");
  EXPECT_TRUE(printDocument(*document, nullptr, [&](QPrinter& printer, QWidget*) {
    // The printer arrives with the range already set to the document's 3 pages. Returning true
    // accepts whatever the callback changed, here pages 2 to 3.
    EXPECT_EQ(printer.toPage(), 3);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    return true;
  }));
  QFile pdf(file);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  // The character after "/Page" matters: it keeps the "/Type /Pages" tree node out of the count,
  // leaving the two printed pages.
  EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2);

  // Text mode prints its pages in a monospaced font, straight to the printer.
  TextPrinter text;
  text.open();
  text.print(2, 4, QString::fromUtf8("RELATÓRIO"));
  // Starts a second page, which is left empty but still counts in the total of 2 below.
  text.newPage();
  text.close();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("text.pdf"));
  EXPECT_EQ(printTextPages(text.pages(), text.options(), printer), 2);
  // Changes the options passed to the next call: of two pages only the second remains, hence 1.
  text.options().firstPage = 2;
  printer.setOutputFileName(dir.filePath("text2.pdf"));
  EXPECT_EQ(printTextPages(text.pages(), text.options(), printer), 1);
}

TEST(TemplateEditor, EditsPropertiesComponentsAndSaves) {
  QTemporaryDir dir;
  const QString file = dir.filePath("rbCusto.rtm");
  // A copy, because save() below overwrites the file that was opened.
  ASSERT_TRUE(QFile::copy(sourceFile("data/rbCusto.rtm"), file));
  Listing listing(10);
  TemplateEditor editor;
  editor.resize(1200, 800);
  editor.show();
  ASSERT_TRUE(editor.openFile(file));
  // The preview combines the edited template with the listing's data. The lambda refers to
  // listing, which is declared before the editor and so outlives it.
  editor.setPreviewFactory([&](const ReportTemplate& t) { return listing.report.start(t); });

  QStringList top;
  const QTreeWidgetItem* root = editor.tree()->topLevelItem(0);
  for (int i = 0; i < root->childCount(); ++i)
    top << root->child(i)->text(0);
  EXPECT_EQ(top, (QStringList{"ppHeaderBand1 (pageHeader)", "ppDetailBand1 (detail)",
                              "ppSummaryBand1 (summary)", "ppFooterBand1 (pageFooter)"}));
  EXPECT_EQ(root->child(1)->childCount(), 3);

  // Editing in the grid changes the template and the preview.
  ASSERT_TRUE(editor.select("ppTitulo"));
  QTableWidget* grid = editor.propertyGrid();
  // The row is looked up by property name, so the test does not depend on the grid's order.
  int textRow = -1;
  for (int r = 0; r < grid->rowCount(); ++r)
    if (grid->item(r, 0)->text() == "text") textRow = r;
  ASSERT_GE(textRow, 0);
  EXPECT_EQ(grid->item(textRow, 1)->text(), QString::fromUtf8("Relatório de Centro de Custo"));
  grid->item(textRow, 1)->setText("Centros de Custo");
  // Component 5 of the first band is ppTitulo in the data file; reordering that file's header
  // breaks this index.
  EXPECT_EQ(editor.reportTemplate().body.bands[0].components[5].text, "Centros de Custo");
  EXPECT_TRUE(editor.isModified());
  editor.refreshPreview();
  // Runs the preview to its end at once instead of waiting on events; ten rows fit on one page.
  editor.preview()->finishGeneration();
  EXPECT_EQ(editor.preview()->pageCount(), 1);
  if (!qEnvironmentVariableIsEmpty("LD_KEEP_REPORT_OUTPUT")) {
    editor.grab().save(qEnvironmentVariable("LD_KEEP_REPORT_OUTPUT") + "/editor.png");
  }

  // A rect takes four numbers. The refusal is reported by the result and lastError(), and the
  // editor stays usable: the font set next still goes to ppTitulo.
  EXPECT_FALSE(editor.setProperty("rect", "1 2 3"));
  EXPECT_EQ(editor.lastError(), QString::fromUtf8("Valor inválido para rect: 1 2 3"));
  EXPECT_TRUE(editor.setProperty("font", "Times New Roman 16 bold"));

  ASSERT_TRUE(editor.select("ppDetailBand1"));
  // The new component goes into the selected band under the next free name and becomes the
  // selection, so the two properties set below apply to it.
  const QString added = editor.addComponent(ComponentKind::Field);
  EXPECT_EQ(added, "ppDBText4");
  EXPECT_TRUE(editor.setProperty("field", "CU_DESCRICAO"));
  EXPECT_TRUE(editor.setProperty("rect", "150 0.5 40 4"));
  ASSERT_TRUE(editor.select("ppLabel8"));
  EXPECT_TRUE(editor.removeSelected());
  QCoreApplication::processEvents();

  ASSERT_TRUE(editor.save());
  // Read back from disk, so the comparison covers both the saving and the parsing of each edit.
  const ReportTemplate saved = loadTemplate(file);
  EXPECT_EQ(templateToText(saved), templateToText(editor.reportTemplate()));
  EXPECT_EQ(const_cast<ReportTemplate&>(saved).findComponent("ppTitulo")->font.family, "Times New Roman");
  EXPECT_TRUE(const_cast<ReportTemplate&>(saved).findComponent("ppDBText4"));
  EXPECT_FALSE(const_cast<ReportTemplate&>(saved).findComponent("ppLabel8"));

  // A name used twice is refused at saving; the file keeps its last good state.
  ASSERT_TRUE(editor.select("ppDBText4"));
  // The editor accepts the duplicate name for the moment; only save() checks that names are
  // unique.
  EXPECT_TRUE(editor.setProperty("name", "ppDBText1"));
  EXPECT_FALSE(editor.save());
  EXPECT_TRUE(editor.lastError().contains("Nome repetido: ppDBText1"));
  EXPECT_TRUE(const_cast<ReportTemplate&>(saved).findComponent("ppDBText4"));
}

} // namespace
