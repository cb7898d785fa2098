/*
 * Drives the report form's editor without a window or a printer. A recording output takes the
 * form's place and keeps what the editor asks of it, while a small text-mode report prints
 * numbered rows through the editor's own text printer. The tests hand over a report or an output
 * first, then choose a device or text mode, and read the outcome from captions, enabled states and
 * file names. The last test follows whole runs: a click makes the report fill its pages, which
 * then reach the output either as printed pages or as a preview document.
 */
#include "framework/report/ReportFormEditor.h"
#include "framework/session/SysControl.h"
#include "platform/report/TextPrinter.h"
#include "tests/support/Golden.h"
#include "tests/support/QStringPrinter.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ld;
using namespace ld::fw;
using report::Device;

namespace {

// Records what the editor asks of its form.
struct RecordingOutput : ReportFormOutput {
  // Plays the part of an open preview window: showPreview sets it, and only a test clears it.
  bool previewOpen = false;
  int previews = 0;
  int raises = 0;
  int designers = 0;
  // Shared ownership keeps the document readable after the editor's call has returned.
  std::shared_ptr<report::PreviewDocument> document;
  QString caption;
  bool modal = false;
  // Holds the pages of the latest printText call only; an earlier run's pages are overwritten.
  std::vector<report::TextPage> printed;

  // The answer tells the editor whether a preview is already there; true makes a print click to
  // the screen stop before the report runs again. A call with nothing open is not counted as a
  // raise.
  bool raisePreview() override {
    if (previewOpen) ++raises;
    return previewOpen;
  }
  void showPreview(std::shared_ptr<report::PreviewDocument> doc, const QString& title,
                   bool isModal) override {
    ++previews;
    previewOpen = true;
    document = std::move(doc);
    caption = title;
    modal = isModal;
  }
  void stopPreviewGeneration() override {}
  void printReport(report::PageProducer&) override {}
  // The options are not kept, so the test reads them from the editor's def_TextPrint instead.
  void printText(const std::vector<report::TextPage>& pages, const report::TextPrinterOptions&) override {
    printed = pages;
  }
  void openDesigner() override { ++designers; }
};

// A report printed in text mode the way the account-range reports do it:
// rows from line 7, a new page after line 60.
class TextReport : public ReportFormEditor {
public:
  using ReportFormEditor::ReportFormEditor;
  int rows = 60;
  // Counts real runs of the report, which tells a reprint from a click that only raised the
  // preview.
  int runs = 0;

  void PrintTextMode() override {
    ++runs;
    TextTitle = QString::fromUtf8("BALANCETE DE VERIFICAÇÃO");
    TextCompany = QString::fromUtf8("Comércio São João Ltda");
    PageNumber = 7; // the first page the user typed
    def_TextPrint.open();
    for (int i = 1; i <= rows; ++i) {
      if (TextLine > 60) def_TextPrint.newPage();
      def_TextPrint.print(TextLine, 4, QString::number(i).rightJustified(4, u'0'));
      def_TextPrint.print(TextLine, 10, QString::fromUtf8("Conta nº %1 - Depreciação").arg(i),
                          report::Pitch::Cpi17);
      def_TextPrint.printRight(TextLine, 80, QStringLiteral("%1,00").arg(i * 1000));
      ++TextLine;
    }
    def_TextPrint.close();
  }
};

// The install root is a temporary folder, so an empty reports setting resolves below it and not in
// a real installation.
class ReportFormEditorTest : public ::testing::Test {
protected:
  void SetUp() override {
    session.setInstallRoot(root.path());
    session.Empresa = 1;
  }
  QTemporaryDir root;
  TsysControl session;
};

// Only the base name of the stored template survives, even when it is a Windows path with
// backslashes; the folder comes from the session. A setting without a final slash, such as
// /srv/rel, gets one.
TEST_F(ReportFormEditorTest, TemplateAndExportFilesLiveInTheReportsFolder) {
  const QString installed = QDir::toNativeSeparators(root.path() + QStringLiteral("/KeldaRovevozo/Reports/"));
  struct Case {
    QString reports;  // the session's setting
    QString stored;   // the name the report form stores
    QString expected; // the template file read
  } cases[] = {
      {QString(), QStringLiteral("rbLivroRazao.rtm"), installed + QStringLiteral("rbLivroRazao.rtm")},
      {QStringLiteral("/srv/vantor/7Reports/"), QStringLiteral("C:\\Vantor\\Reports\\rbPais.rtm"),
       QStringLiteral("/srv/vantor/7Reports/rbPais.rtm")},
      {QStringLiteral("/srv/rel"), QStringLiteral("/old/place/rbCusto.rtm"),
       QStringLiteral("/srv/rel/rbCusto.rtm")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    session.Reports = c.reports;
    ReportFormEditor editor(session);
    report::Report rep;
    rep.setTemplateFileName(c.stored);
    editor.SetReport(rep);
    EXPECT_EQ(rep.templateFileName(), c.expected);
    EXPECT_EQ(editor.device(), Device::Screen);
    EXPECT_EQ(editor.deviceButtonCaption(), QString::fromUtf8("Imprimir para o 'Vídeo'"));
    EXPECT_EQ(editor.deviceHint(), QStringLiteral("Screen"));
  }
  // The empty setting became the installation's folder.
  session.Reports = QString();
  // The loop left /srv/rel in the session; the setting had to be emptied first, or this editor
  // would take its folder from there.
  ReportFormEditor editor(session);
  report::Report ledger;
  ledger.setTemplateFileName(QStringLiteral("rbLivroRazao.rtm"));
  editor.SetReport(ledger);
  EXPECT_EQ(QString(session.Reports), installed);
  // The export name is the template's with its extension swapped: rbLivroRazao.rtm becomes
  // rbLivroRazao.XLS.
  editor.selectDevice(Device::Excel);
  EXPECT_EQ(editor.TextFileName, installed + QStringLiteral("rbLivroRazao.XLS"));
}

// BMP and JPEG share the hint GraphicFile, so only the caption and the extension tell them apart.
// HTML and CSS2 write .HTML and .HTM, which keeps the two exports of one report from overwriting
// each other.
TEST_F(ReportFormEditorTest, EveryFileDeviceNamesItsFileCaptionAndDevice) {
  session.Reports = QStringLiteral("/rel/");
  ReportFormEditor editor(session);
  report::Report rep;
  rep.setTemplateFileName(QStringLiteral("rbCusto.rtm"));
  editor.SetReport(rep);
  struct Case {
    Device device;
    const char* file;
    const char* caption;
    const char* hint;
  } cases[] = {
      {Device::RTF, "/rel/rbCusto.RTF", "Imprimir para 'RTF'", "RTFFile"},
      {Device::HTML, "/rel/rbCusto.HTML", "Imprimir para 'HTML'", "HTMLFile"},
      {Device::CSS2, "/rel/rbCusto.HTM", "Imprimir para 'HTM'", "CSS2File"},
      {Device::BMP, "/rel/rbCusto.BMP", "Imprimir para 'BMP'", "GraphicFile"},
      {Device::JPEG, "/rel/rbCusto.JPG", "Imprimir para 'JPG'", "GraphicFile"},
      {Device::Lotus, "/rel/rbCusto.WK1", "Imprimir para o 'Lotus'", "LotusFile"},
      {Device::Quattro, "/rel/rbCusto.WQ1", "Imprimir para o 'Quattro Pro'", "QuattroFile"},
      {Device::Excel, "/rel/rbCusto.XLS", "Imprimir para o 'Excel'", "ExcelFile"},
      {Device::PDF, "/rel/rbCusto.PDF", "Imprimir para 'PDF'", "PDFFile"},
  };
  // One editor goes through all the devices, so each selection has to replace the previous
  // extension and not append to it.
  for (const Case& c : cases) {
    editor.selectDevice(c.device);
    EXPECT_EQ(editor.TextFileName, QDir::toNativeSeparators(QString::fromLatin1(c.file)));
    EXPECT_EQ(editor.deviceButtonCaption(), QString::fromLatin1(c.caption));
    EXPECT_EQ(editor.deviceHint(), QString::fromLatin1(c.hint));
    EXPECT_FALSE(editor.isTextModeEnabled());
  }
  editor.selectDevice(Device::Printer);
  EXPECT_EQ(editor.deviceButtonCaption(), QStringLiteral("Imprimir para 'Impressora'"));
  EXPECT_TRUE(editor.isTextModeEnabled());
}

TEST_F(ReportFormEditorTest, TextModeAndFileDevicesExcludeEachOther) {
  ReportFormEditor editor(session);
  report::Report rep;
  rep.setTemplateFileName(QStringLiteral("rbCusto.rtm"));
  editor.SetReport(rep);
  EXPECT_TRUE(editor.isDesignerEnabled());
  EXPECT_FALSE(editor.isPrinterModelMenuEnabled());
  EXPECT_EQ(editor.printerModelMenuCaption(), QStringLiteral("&Modo texto para [Epson]"));

  editor.setTextMode(true);
  EXPECT_FALSE(editor.isDesignerEnabled());
  EXPECT_FALSE(editor.areFileDevicesEnabled());
  EXPECT_TRUE(editor.isPrinterModelMenuEnabled());
  editor.selectDevice(Device::PDF); // its item is disabled: nothing changes
  EXPECT_EQ(editor.device(), Device::Screen);
  // One choice must reach both the menu caption and the printer options, or the menu would name a
  // model other than the one printing.
  editor.selectPrinterModel(report::TextPrinterModel::Grafico);
  EXPECT_EQ(editor.printerModelMenuCaption(), QString::fromUtf8("&Modo texto para [Gráfico]"));
  EXPECT_EQ(editor.def_TextPrint.options().model, report::TextPrinterModel::Grafico);

  // Text mode has to go off first; only then is the PDF selection refused above accepted.
  editor.setTextMode(false);
  EXPECT_TRUE(editor.isDesignerEnabled());
  EXPECT_TRUE(editor.areFileDevicesEnabled());
  editor.selectDevice(Device::PDF);
  EXPECT_FALSE(editor.isTextModeEnabled());
  editor.setTextMode(true); // "Modo Texto" is disabled with a file device
  EXPECT_FALSE(editor.isTextMode());
}

TEST_F(ReportFormEditorTest, TextModePagesCarryTheStandardHeaderFooterAndNextPageNumber) {
  TextReport editor(session);
  RecordingOutput output;
  editor.setOutput(&output);
  editor.setCaption(QStringLiteral("Balancete"));
  // A fixed clock keeps the page text the same on each run, which the comparison with stored pages
  // needs.
  editor.setClock([] { return QDateTime(QDate(2024, 5, 17), QTime(14, 30, 5)); });
  editor.setTextMode(true);

  // The printer: the pages go straight to it.
  editor.selectDevice(Device::Printer);
  editor.def_btnPrinterClick();
  ASSERT_EQ(output.printed.size(), 2u);
  EXPECT_EQ(output.previews, 0);
  EXPECT_FALSE(editor.textPreview());
  const report::TextPrinterOptions& options = editor.def_TextPrint.options();
  EXPECT_EQ(options.title, QStringLiteral("Balancete"));
  // compareWithGolden returns an empty string when the texts match, otherwise a text that shows up
  // in the failure.
  EXPECT_EQ(ld::test::compareWithGolden(QStringLiteral("tests/report/golden/text_page_00007.txt"),
                                        report::toPlainText(output.printed[0], options)),
            QString());
  EXPECT_EQ(ld::test::compareWithGolden(QStringLiteral("tests/report/golden/text_page_00008.txt"),
                                        report::toPlainText(output.printed[1], options)),
            QString());
  // Pages 7 and 8 were printed, so 9 is the next number. The next run still starts at 7, because
  // PrintTextMode sets it again.
  EXPECT_EQ(editor.PageNumber, 9);
  EXPECT_EQ(editor.TextLine, 7 + 6); // six rows on the second page

  // The screen: a preview titled with the dialog's caption; while it is open
  // a second run prints nothing.
  editor.selectDevice(Device::Screen);
  editor.def_btnPrinterClick();
  ASSERT_EQ(output.previews, 1);
  EXPECT_TRUE(editor.textPreview());
  EXPECT_EQ(output.caption, QStringLiteral("Balancete"));
  EXPECT_EQ(output.document->pageCount(), 2);
  EXPECT_TRUE(output.document->isComplete());
  // Third click, but only the second run: the output reports an open preview, so raises goes to 1
  // while previews and runs stay put.
  editor.def_btnPrinterClick();
  EXPECT_EQ(output.previews, 1);
  EXPECT_EQ(output.raises, 1);
  EXPECT_EQ(editor.runs, 2);

  // "Visualizar" always previews, also with the printer chosen.
  output.previewOpen = false;
  editor.selectDevice(Device::Printer);
  editor.ModalPreview = true;
  editor.def_btnVisualizarClick();
  EXPECT_EQ(output.previews, 2);
  EXPECT_TRUE(output.modal);
}

} // namespace
