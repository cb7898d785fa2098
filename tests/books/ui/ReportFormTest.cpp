/*
 * Runs the report dialog and its print preview as docked tab pages and checks what a user would
 * see: enabled controls, captions, page counts, printed files and messages. MemoryListing feeds
 * the dialog rows from memory, and a click on the print button takes them to a preview, a printer
 * or an export file. Each test calls mainWindow() before it creates a form, because forms are
 * docked into that window. Template pages are generated, and closed pages removed, while events
 * run, so tests wait on a condition before they check the outcome. Printer output goes to PDF
 * files whose pages are counted, and messages are read back from the presenter.
 */
#include "framework/report/ui/PrintPreview.h"
#include "framework/report/ui/SysFormReport.h"
#include "platform/report/DataSource.h"
#include "platform/report/ui/TemplateEditor.h"

#include "ShellFixture.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

using namespace ld;
using namespace ld::fw;
using report::Device;

namespace {

// A report over rows in memory with the cost-centre template; in text mode
// it prints the rows from line 7 and a new page after line 60.
class MemoryListing : public ReportFormEditor {
public:
  // The counter behind afterPrints belongs to the caller and must outlive the form. Null means
  // that nobody counts.
  MemoryListing(TsysControl& session, int rows, int* afterPrints = nullptr)
      : ReportFormEditor(session), m_afterPrints(afterPrints) {
    // Codes run from 1 to rows, so zero rows give an empty report. Values follow the column order
    // given to data: code, description, and a null note.
    for (int i = 1; i <= rows; ++i)
      data.addRow({i, QString::fromUtf8("Centro nº %1 - Produção").arg(i), QString()});
    rep.setTemplateFileName(QStringLiteral("rbCusto.rtm"));
    rep.setDataSource(QStringLiteral("BDECusto"), &data);
    SetReport(rep);
  }
  void AfterPreviewPrint() override {
    if (m_afterPrints) ++*m_afterPrints;
  }
  void PrintTextMode() override {
    TextTitle = QString::fromUtf8("LISTAGEM DE CENTROS DE CUSTO");
    TextCompany = test::kCompanyName;
    def_TextPrint.open();
    for (int i = 1; i <= data.rowCount(); ++i) {
      if (TextLine > 60) def_TextPrint.newPage();
      def_TextPrint.print(TextLine++, 4, QString::fromUtf8("Centro nº %1").arg(i));
    }
    def_TextPrint.close();
  }

  report::Report rep;
  report::MemoryDataSource data{{"ID_CUSTO", "CU_DESCRICAO", "CU_OBSERVACAO"}};

private:
  int* m_afterPrints;
};

// Prints to a PDF file instead of asking.
report::ui::PrinterChooser pdfChooser(const QString& file) {
  // The file name is captured by value because the chooser is kept by the preview and called after
  // pdfChooser has returned. Returning true lets the print go ahead; false stands for a cancelled
  // dialog.
  return [file](QPrinter& printer, QWidget*) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return true;
  };
}

// Counts page objects by searching the raw bytes. The character after "/Page" has to be a line end
// or a space, so the "/Type /Pages" node of the page tree is not counted. A file that cannot be
// opened gives -1, which no expected count equals, so a print that wrote nothing fails the test.
int pdfPages(const QString& file) {
  QFile pdf(file);
  if (!pdf.open(QIODevice::ReadOnly)) return -1;
  const QByteArray bytes = pdf.readAll();
  return int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "));
}

class ReportFormTest : public test::ShellFixture {
protected:
  // Builds a form that owns its listing, docks it and shows it. Forms made with the default
  // caption share the title "Teste"; a test that needs to tell reports apart passes its own.
  TsysFormReport* newForm(int rows, int* afterPrints = nullptr,
                          const QString& caption = QStringLiteral("Teste")) {
    auto* form = new TsysFormReport(std::make_unique<MemoryListing>(control, rows, afterPrints));
    form->setWindowTitle(caption);
    // Closing the form also deletes it, through the event loop. A form pointer must not be used
    // after its close has been processed.
    form->setAttribute(Qt::WA_DeleteOnClose);
    window->dockScreen(form);
    form->show();
    return form;
  }
  QTabWidget* pages() const { return window->pageControl(); }
};

// Text mode and the file devices exclude each other, and the test goes through both directions:
// text mode disables the file devices and the designer, then a file device disables the text mode
// box.
TEST_F(ReportFormTest, ModoTextoDisablesTheDesignerAndTheFileDevices) {
  mainWindow();
  TsysFormReport* form = newForm(3);
  EXPECT_FALSE(form->isTextModeVisible()); // only reports that print in text mode show it
  form->setTextModeVisible(true);
  // The button caption names the device in Portuguese, and the tooltip holds its internal name.
  // The wording differs by device: "para o 'Vídeo'" and "para o 'Excel'", but "para 'Impressora'"
  // without the article.
  EXPECT_EQ(form->mnuDevice->text(), QString::fromUtf8("Imprimir para o 'Vídeo'"));
  EXPECT_EQ(form->mnuDevice->toolTip(), QStringLiteral("Screen"));
  EXPECT_FALSE(form->mnuTipoImpressora->menuAction()->isEnabled());

  form->chkModoTexto->click();
  EXPECT_TRUE(form->editor().isTextMode());
  EXPECT_FALSE(form->def_btnEdit->isEnabled());
  for (QAction* item : form->fileDeviceItems())
    EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
  EXPECT_TRUE(form->mnuScreen->isEnabled());
  EXPECT_TRUE(form->mnuPrinter->isEnabled());
  EXPECT_TRUE(form->mnuTipoImpressora->menuAction()->isEnabled());
  // The printer model menu is usable only now that text mode is on. The fifth entry is Rima, and
  // choosing it must change both the menu title and the editor's model.
  form->printerModelItems.at(4)->trigger();
  EXPECT_EQ(form->mnuTipoImpressora->title(), QStringLiteral("&Modo texto para [Rima]"));
  EXPECT_EQ(form->editor().printerModel(), report::TextPrinterModel::Rima);
  // Pictures are saved only when this variable names a folder; without it the checks run the same.
  // The menu is popped up so that it is laid out for the grab, then hidden again before the test
  // goes on.
  const QString shots = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (!shots.isEmpty()) {
    QCoreApplication::processEvents();
    form->grab().save(QDir(shots).filePath(QStringLiteral("report-dialog-text-mode.png")));
    form->popmnuDevice->popup(form->mapToGlobal(QPoint(260, 100)));
    QCoreApplication::processEvents();
    form->popmnuDevice->grab().save(QDir(shots).filePath(QStringLiteral("report-device-menu-text-mode.png")));
    form->popmnuDevice->hide();
  }

  form->chkModoTexto->click();
  EXPECT_TRUE(form->def_btnEdit->isEnabled());
  for (QAction* item : form->fileDeviceItems())
    EXPECT_TRUE(item->isEnabled());
  EXPECT_FALSE(form->mnuTipoImpressora->menuAction()->isEnabled());

  // A file device, once chosen, greys out "Modo Texto".
  form->mnuExcel->trigger();
  EXPECT_TRUE(form->mnuExcel->isChecked());
  EXPECT_FALSE(form->mnuScreen->isChecked());
  EXPECT_FALSE(form->chkModoTexto->isEnabled());
  EXPECT_EQ(form->mnuDevice->text(), QStringLiteral("Imprimir para o 'Excel'"));
  EXPECT_EQ(form->mnuDevice->toolTip(), QStringLiteral("ExcelFile"));
  // The export name is built from the template's: rbCusto.rtm in the reports folder becomes
  // rbCusto.XLS there, with the separators of the platform.
  EXPECT_EQ(form->editor().TextFileName, QDir::toNativeSeparators(reportsFolder() + "rbCusto.XLS"));
  // Leaving the file device for the printer must give the text mode box back.
  form->mnuPrinter->trigger();
  EXPECT_TRUE(form->chkModoTexto->isEnabled());
  EXPECT_EQ(form->mnuDevice->text(), QStringLiteral("Imprimir para 'Impressora'"));
}

TEST_F(ReportFormTest, PreviewDocksOncePagesZoomsAndClosesWithItsForm) {
  mainWindow();
  TsysFormReport* form = newForm(120); // three pages
  ASSERT_EQ(pages()->count(), 1);
  form->def_btnPrinter->click();
  ASSERT_EQ(pages()->count(), 2);
  TrbPrintPreview* preview = form->preview();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(pages()->currentWidget(), preview);
  EXPECT_EQ(pages()->tabText(1), QString::fromUtf8("Relatório de Centro de Custo"));
  // Pages arrive while events run, so the total of 3 holds only once generation has ended.
  ASSERT_TRUE(test::waitUntil([&] { return !preview->ppViewer1->isGenerating(); }));
  EXPECT_EQ(preview->ppViewer1->pageCount(), 3);
  EXPECT_EQ(preview->mskPreviewPage->text(), QStringLiteral("1"));
  EXPECT_EQ(preview->mskPreviewPercentage->text(), QStringLiteral("100%"));
  EXPECT_TRUE(preview->spbPreview100Percent->isChecked());
  EXPECT_EQ(preview->spbPreviewClose->text(), QStringLiteral("Fechar"));

  // Sending it again opens no second page; it brings the preview forward.
  pages()->setCurrentWidget(form);
  form->def_btnPrinter->click();
  EXPECT_EQ(pages()->count(), 2);
  EXPECT_EQ(pages()->currentWidget(), preview);

  // The typed page, then the keys, also while the page edit has the focus.
  preview->mskPreviewPage->setText(QStringLiteral("3"));
  // Setting the text alone moves nothing; Return in the edit applies it.
  QTest::keyClick(preview->mskPreviewPage, Qt::Key_Return);
  EXPECT_EQ(preview->ppViewer1->currentPage(), 3);
  QTest::keyClick(preview->mskPreviewPage, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(preview->ppViewer1->currentPage(), 1);
  EXPECT_EQ(preview->mskPreviewPage->text(), QStringLiteral("1"));
  // This key goes to the preview itself and not to the page edit, to show that the shortcuts work
  // from either place.
  QTest::keyClick(preview, Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(preview->ppViewer1->currentPage(), 2);
  preview->spbPreviewLast->click();
  EXPECT_EQ(preview->ppViewer1->currentPage(), 3);

  // A typed percentage releases the zoom buttons; one that is not a number is 100.
  preview->mskPreviewPercentage->setText(QStringLiteral("250%"));
  QTest::keyClick(preview->mskPreviewPercentage, Qt::Key_Return);
  EXPECT_EQ(preview->ppViewer1->zoomPercent(), 250);
  EXPECT_EQ(preview->mskPreviewPercentage->text(), QStringLiteral("250%"));
  EXPECT_FALSE(preview->spbPreviewWhole->isChecked() || preview->spbPreviewWidth->isChecked() ||
               preview->spbPreview100Percent->isChecked());
  // Without its percent sign nothing is left to read as a number, so the zoom falls back to 100.
  preview->mskPreviewPercentage->setText(QStringLiteral("%"));
  QTest::keyClick(preview->mskPreviewPercentage, Qt::Key_Return);
  EXPECT_EQ(preview->ppViewer1->zoomPercent(), 100);
  preview->spbPreviewWhole->click();
  EXPECT_TRUE(preview->spbPreviewWhole->isChecked());
  // The whole-page zoom depends on the size of the window, so the text is compared with the
  // viewer's own figure. The one fixed expectation is that a whole page needs less than 100%.
  EXPECT_EQ(preview->mskPreviewPercentage->text(),
            QString::number(preview->ppViewer1->zoomPercent()) + QLatin1Char('%'));
  EXPECT_LT(preview->ppViewer1->zoomPercent(), 100);

  // Closing the dialog removes its preview page too.
  form->def_btnCancelar->click();
  // Both pages go, the dialog's and the preview's, so the tab control ends empty. From here on
  // form and preview are dangling.
  ASSERT_TRUE(test::waitUntil([&] { return pages()->count() == 0; }));
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('|').toStdString();
}

// The preview's button has two roles. While pages are being made it reads "Cancelar" and stops the
// run but keeps the pages; afterwards it reads "Fechar" and closes the preview.
TEST_F(ReportFormTest, CloseButtonCancelsTheGenerationAndKeepsThePages) {
  mainWindow();
  TsysFormReport* form = newForm(20000);
  form->def_btnPrinter->click();
  TrbPrintPreview* preview = form->preview();
  ASSERT_NE(preview, nullptr);
  // Four pages make sure there is something to keep, and the next check makes sure the run has not
  // ended yet. With fewer rows it could finish first, and the click would close the preview
  // instead of cancelling.
  ASSERT_TRUE(test::waitUntil([&] { return preview->ppViewer1->pageCount() >= 4; }));
  ASSERT_TRUE(preview->ppViewer1->isGenerating());
  EXPECT_EQ(preview->spbPreviewClose->text(), QStringLiteral("Cancelar"));
  EXPECT_EQ(preview->cursor().shape(), Qt::WaitCursor);

  preview->spbPreviewClose->click();
  EXPECT_FALSE(preview->ppViewer1->isGenerating());
  EXPECT_TRUE(preview->document()->isCancelled());
  EXPECT_EQ(preview->spbPreviewClose->text(), QStringLiteral("Fechar"));
  EXPECT_EQ(preview->cursor().shape(), Qt::ArrowCursor);
  const int made = preview->ppViewer1->pageCount();
  EXPECT_GT(made, 0);
  // Shows that the run stopped short. At forty rows a page, the rate of 120 rows on three pages,
  // 20000 rows would come to 500 pages.
  EXPECT_LT(made, 400);
  // Lets queued events run, so that a close wrongly set off by the first click would show before
  // the next checks.
  QCoreApplication::processEvents();
  EXPECT_EQ(form->preview(), preview); // still open
  EXPECT_EQ(pages()->count(), 2);

  preview->spbPreviewClose->click();
  ASSERT_TRUE(test::waitUntil([&] { return pages()->count() == 1; }));
  EXPECT_EQ(form->preview(), nullptr);
}

TEST_F(ReportFormTest, PreviewPrintRunsTheHookOfTheFormThatOwnsIt) {
  mainWindow();
  int firstHooks = 0;
  int secondHooks = 0;
  TsysFormReport* first = newForm(10, &firstHooks, QStringLiteral("Primeiro"));
  TsysFormReport* second = newForm(10, &secondHooks, QStringLiteral("Segundo"));
  first->def_btnPrinter->click();
  second->def_btnPrinter->click();
  // Two dialogs and a preview for each.
  ASSERT_EQ(pages()->count(), 4);
  // QPointer turns null when its preview is deleted, which lets the test watch the second one go
  // without touching a dead object.
  QPointer<TrbPrintPreview> firstPreview = first->preview();
  QPointer<TrbPrintPreview> secondPreview = second->preview();
  ASSERT_NE(firstPreview, secondPreview);

  const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
  firstPreview->setPrinterChooser(pdfChooser(pdf));
  ASSERT_TRUE(firstPreview->spbPreviewPrintClick());
  EXPECT_EQ(pdfPages(pdf), 1);
  EXPECT_EQ(firstHooks, 1);
  EXPECT_EQ(secondHooks, 0);

  // A cancelled print dialog prints nothing and runs no hook.
  secondPreview->setPrinterChooser([](QPrinter&, QWidget*) { return false; });
  EXPECT_FALSE(secondPreview->spbPreviewPrintClick());
  EXPECT_EQ(secondHooks, 0);

  // The form created last goes, with its preview; the other preview still
  // prints for its own form.
  second->close();
  ASSERT_TRUE(test::waitUntil([&] { return secondPreview.isNull() && pages()->count() == 2; }));
  // The chooser set earlier is still in place, so this prints to the same PDF, and the first
  // form's counter goes from 1 to 2.
  ASSERT_TRUE(firstPreview->spbPreviewPrintClick());
  EXPECT_EQ(firstHooks, 2);
}

// A second dialog of a report already previewed (its menu entry run again)
// previews into the page of the first dialog's preview, in its place among
// the tabs, and prints for the second dialog; the first dialog stays,
// without preview. Another report keeps a page of its own.
TEST_F(ReportFormTest, APreviewOfAReportAlreadyPreviewedTakesItsPage) {
  mainWindow();
  int firstHooks = 0;
  int secondHooks = 0;
  TsysFormReport* first = newForm(10, &firstHooks);
  first->def_btnPrinter->click();
  const QPointer<TrbPrintPreview> firstPreview = first->preview();
  ASSERT_NE(firstPreview, nullptr);
  // Same class, row count and template as the first dialog; its own caption sets this report
  // apart.
  TsysFormReport* other = newForm(10, nullptr, QStringLiteral("Outro relatório"));
  other->def_btnPrinter->click();
  ASSERT_EQ(pages()->count(), 4);
  // The tabs now stand as first dialog 0, its preview 1, other dialog 2, other preview 3. The
  // second dialog will be added as 4, and its preview must take position 1 rather than become a
  // sixth page.
  ASSERT_EQ(pages()->indexOf(other->preview()), 3);

  TsysFormReport* second = newForm(10, &secondHooks);
  second->def_btnPrinter->click();
  // Deletes at once what was marked with deleteLater. A plain processEvents() leaves such
  // deletions pending, and firstPreview might still be set.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(firstPreview.isNull());
  EXPECT_EQ(first->preview(), nullptr);
  TrbPrintPreview* preview = second->preview();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(pages()->count(), 5);
  EXPECT_EQ(pages()->indexOf(preview), 1);
  EXPECT_EQ(pages()->currentWidget(), preview);
  EXPECT_EQ(pages()->indexOf(other->preview()), 3);
  EXPECT_EQ(pages()->indexOf(first), 0);

  const QString pdf = dir.filePath(QStringLiteral("again.pdf"));
  preview->setPrinterChooser(pdfChooser(pdf));
  ASSERT_TRUE(preview->spbPreviewPrintClick());
  EXPECT_EQ(pdfPages(pdf), 1);
  EXPECT_EQ(secondHooks, 1);
  EXPECT_EQ(firstHooks, 0);
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('|').toStdString();
}

// The same text listing goes to two devices: first into a docked preview that takes the form's
// caption, then to the printer without opening another preview.
TEST_F(ReportFormTest, TextModeToTheScreenAndStraightToThePrinter) {
  mainWindow();
  TsysFormReport* form = newForm(70, nullptr, QStringLiteral("Listagem de Centros"));
  form->setTextModeVisible(true);
  form->chkModoTexto->click();
  form->def_btnPrinter->click();
  TrbPrintPreview* preview = form->preview();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->windowTitle(), QStringLiteral("Listagem de Centros"));
  EXPECT_EQ(pages()->tabText(pages()->indexOf(preview)), QStringLiteral("Listagem de Centros"));
  // 70 rows at 54 to a page: 54 on the first and 16 on the second.
  EXPECT_EQ(preview->ppViewer1->pageCount(), 2);
  // After two pages the counter stands one past the last page, not at the page count.
  EXPECT_EQ(form->editor().PageNumber, 3);
  const QString shots = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (!shots.isEmpty()) {
    preview->spbPreviewWidthClick();
    QCoreApplication::processEvents();
    window->grab().save(QDir(shots).filePath(QStringLiteral("report-text-preview-docked.png")));
  }

  const QString pdf = dir.filePath(QStringLiteral("text.pdf"));
  // Unlike a printer chooser, this setup returns nothing and so cannot refuse the print. It
  // captures pdf by reference, which holds because the click below happens within this test.
  form->setDirectPrinterSetup([&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
  });
  form->mnuPrinter->trigger();
  form->def_btnPrinter->click();
  EXPECT_EQ(pdfPages(pdf), 2);
  EXPECT_EQ(pages()->count(), 2); // no second preview
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('|').toStdString();
}

TEST_F(ReportFormTest, MissingTemplateIsReportedAndTheDialogStays) {
  mainWindow();
  // The template has to be gone before the print click. The failure must then give one error
  // message, no preview, and a dialog that is still docked.
  QFile::remove(reportsFolder() + "rbCusto.rtm");
  TsysFormReport* form = newForm(3);
  form->def_btnPrinter->click();
  ASSERT_EQ(presenter.texts().size(), 1);
  EXPECT_EQ(presenter.last().kind, MessageKind::Error);
  EXPECT_TRUE(presenter.texts().value(0).contains(QString::fromUtf8("arquivo de relatório não encontrado")))
      << presenter.texts().value(0).toStdString();
  EXPECT_EQ(form->preview(), nullptr);
  EXPECT_EQ(pages()->count(), 1);
}

TEST_F(ReportFormTest, ShownItPresetsCompanyAndBranchAndFixesClientFiles) {
  mainWindow();
  control.Estabelecimento = 2;
  control.MultiAliasWeb = true;
  // Built by hand instead of with newForm(), which shows the form at once. The fields have to be
  // in the client area before show(), because showing is what presets them.
  auto* form = new TsysFormReport(std::make_unique<MemoryListing>(control, 1));
  auto* companyBox = new QComboBox(form->clientArea());
  companyBox->setObjectName(QStringLiteral("cboCodEmpresa"));
  auto* branch = new QComboBox(form->clientArea());
  branch->setObjectName(QStringLiteral("cboNomeFilial"));
  // A combo box selects its first item by itself, here code 1. The expected codes 12 and 2 are
  // both further down, so a box that was left alone fails the test.
  for (int code : {1, 2, 12}) {
    companyBox->addItem(QStringLiteral("Empresa %1").arg(code), code);
    branch->addItem(QStringLiteral("Filial %1").arg(code), code);
  }
  auto* file = new QLineEdit(form->clientArea());
  // This property is what marks an edit as a file name. The plain edit below has no such mark and
  // must stay enabled.
  file->setProperty("fileNameEdit", true);
  auto* other = new QLineEdit(form->clientArea());
  window->dockScreen(form);
  form->show();
  EXPECT_EQ(companyBox->currentData().toInt(), 12);
  EXPECT_EQ(branch->currentData().toInt(), 2);
  EXPECT_FALSE(file->isEnabled());
  EXPECT_TRUE(other->isEnabled());
}

TEST_F(ReportFormTest, DesignerOpensOnTheReportsTemplateNamedAfterTheProgramAtAUsableSize) {
  mainWindow();
  TsysFormReport* form = newForm(3);
  form->def_btnEdit->click();
  report::ui::TemplateEditor* designer = form->designer();
  ASSERT_NE(designer, nullptr);
  EXPECT_TRUE(designer->isWindow());
  EXPECT_EQ(designer->windowTitle(), QString::fromUtf8("KeldaContábil - Editar Impressão"));
  EXPECT_EQ(designer->fileName(), reportsFolder() + "rbCusto.rtm");
  // Selecting an object by name succeeds only if the template's contents were loaded, not just its
  // file name.
  EXPECT_TRUE(designer->select(QStringLiteral("ppTitulo")));
  // Most of the screen, at least 800 by 600 where the screen has room, and
  // all of it on the screen.
  const QRect available = designer->screen()->availableGeometry();
  const QRect shown = designer->geometry();
  // The larger of two minimums counts: 800 pixels, or the full width if the screen has less, and
  // three quarters of the width. A width of 1920 asks for 1440, 1000 asks for 800 and 640 asks for
  // 640. Height works the same way with 600.
  EXPECT_GE(shown.width(), std::max(std::min(800, available.width()), available.width() * 3 / 4));
  EXPECT_GE(shown.height(), std::max(std::min(600, available.height()), available.height() * 3 / 4));
  EXPECT_TRUE(available.contains(shown))
      << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
  const QString shots = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (!shots.isEmpty()) {
    QCoreApplication::processEvents();
    designer->grab().save(QDir(shots).filePath(QStringLiteral("report-template-editor.png")));
  }
}

TEST_F(ReportFormTest, AnExportSaysTheFullPathOfWhatItWrote) {
  mainWindow();
  TsysFormReport* form = newForm(120); // three pages
  form->mnuPDF->trigger();
  form->def_btnPrinter->click();
  const QString pdf = QDir(reportsFolder()).absoluteFilePath(QStringLiteral("rbCusto.PDF"));
  ASSERT_EQ(presenter.calls().size(), 1u);
  EXPECT_EQ(presenter.last().kind, MessageKind::Information);
  EXPECT_EQ(presenter.last().text, QStringLiteral("Arquivo gravado: ") + pdf);
  EXPECT_EQ(pdfPages(pdf), 3);

  // One image per page: the first and the last are named.
  presenter.clear();
  form->mnuBMP->trigger();
  form->def_btnPrinter->click();
  const QString folder = QDir(reportsFolder()).absolutePath();
  // One arg() call fills both %1 markers with the folder. The first image has no number and the
  // third page ends in _3.
  EXPECT_EQ(presenter.texts(),
            QStringList{QStringLiteral("Arquivos gravados: %1/rbCusto.BMP a %1/rbCusto_3.BMP").arg(folder)});

  // A file that cannot be replaced is an error, and no path is announced.
  presenter.clear();
  // A folder that already has the export's name keeps the file from being put in place, which
  // forces the error.
  QDir(reportsFolder()).mkdir(QStringLiteral("rbCusto.HTML"));
  form->mnuHTML->trigger();
  form->def_btnPrinter->click();
  ASSERT_EQ(presenter.calls().size(), 1u);
  EXPECT_EQ(presenter.last().kind, MessageKind::Error);
  EXPECT_TRUE(presenter.last().text.contains(QStringLiteral("rbCusto.HTML")))
      << presenter.last().text.toStdString();
  EXPECT_TRUE(QFileInfo(reportsFolder() + "rbCusto.HTML").isDir());
  // The failed export must not leave a temporary file behind.
  EXPECT_EQ(QDir(reportsFolder()).entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList());
}

TEST_F(ReportFormTest, ChoosingADeviceLeavesTheToolbarWhereItWas) {
  mainWindow();
  TsysFormReport* form = newForm(3);
  form->setTextModeVisible(true);
  // The device button itself and the controls whose place could shift if a longer or shorter
  // caption changed its width.
  const QList<QWidget*> after = {form->mnuDevice, form->chkModoTexto, form->def_btnHelp,
                                 form->def_btnCancelar};
  // Events run first because Qt applies layout changes later, when it handles the layout request;
  // geometry read straight after a trigger could still be the old one.
  auto positions = [&] {
    QCoreApplication::processEvents();
    QList<QRect> out;
    for (QWidget* w : after)
      out << w->geometry();
    return out;
  };
  const QList<QRect> start = positions();
  const QString shots = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (!shots.isEmpty())
    form->def_Toolbar3->grab().save(QDir(shots).filePath(QStringLiteral("report-toolbar-video.png")));
  // Goes through every device in the group and compares with the positions taken at the start, not
  // with the previous step, so small shifts cannot add up unnoticed.
  for (QAction* item : form->deviceGroup->actions()) {
    SCOPED_TRACE(item->objectName().toStdString());
    item->trigger();
    EXPECT_EQ(positions(), start);
    // The whole caption shows.
    EXPECT_GE(form->mnuDevice->width(),
              form->mnuDevice->fontMetrics().horizontalAdvance(form->mnuDevice->text()));
    if (!shots.isEmpty() && item == form->mnuQuattro)
      form->def_Toolbar3->grab().save(QDir(shots).filePath(QStringLiteral("report-toolbar-quattro.png")));
  }
}

} // namespace
