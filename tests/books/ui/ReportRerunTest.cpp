#include "framework/report/ui/PrintPreview.h"
#include "framework/report/ui/SysFormReport.h"
#include "platform/report/DataSource.h"
#include "platform/report/ui/PageViewer.h"
#include "platform/report/ui/TemplateEditor.h"

#include "ShellFixture.h"

#include <QPointer>
#include <QPrinter>
#include <QTabWidget>
#include <QToolButton>

#include <memory>
#include <vector>

using namespace ld;
using namespace ld::fw;
using report::Device;

namespace {

// Rows that the report code may release when it reads its data again, as
// the reports do with the rows and statements of the previous run. A
// released source stays in memory here, so that a run still reading it is
// counted instead of reading freed memory.
class ReleasableRows : public report::MemoryDataSource {
public:
  ReleasableRows(int rows, int* readsAfterRelease)
      : MemoryDataSource({"ID_CUSTO", "CU_DESCRICAO", "CU_OBSERVACAO"}),
        m_readsAfterRelease(readsAfterRelease) {
    for (int i = 1; i <= rows; ++i)
      addRow({i, QStringLiteral("Centro %1").arg(i), QString()});
  }
  void release() { m_released = true; }
  bool first() override { return !released() && MemoryDataSource::first(); }
  bool next() override { return !released() && MemoryDataSource::next(); }
  db::Row row() const override { return released() ? db::Row() : MemoryDataSource::row(); }

private:
  bool released() const {
    if (m_released) ++*m_readsAfterRelease;
    return m_released;
  }
  bool m_released = false;
  int* m_readsAfterRelease;
};

// A report that opens its data on every "Imprimir" and "Visualizar" before
// running, dropping the rows of the run before. `failOpen` makes the open
// fail after it dropped them, showing its message (the event loop runs
// meanwhile, as under a message box).
class ReopeningListing : public ReportFormEditor {
public:
  explicit ReopeningListing(TsysControl& session) : ReportFormEditor(session) {
    rep.setTemplateFileName(QStringLiteral("rbCusto.rtm"));
    SetReport(rep);
  }
  void def_btnPrinterClick() override {
    if (OpenReportData()) ReportFormEditor::def_btnPrinterClick();
  }
  void def_btnVisualizarClick() override {
    if (OpenReportData()) ReportFormEditor::def_btnVisualizarClick();
  }
  bool OpenReportData() {
    ++opens;
    if (m_rows) {
      m_rows->release();
      m_released.push_back(std::move(m_rows));
    }
    rep.setDataSource(QStringLiteral("BDECusto"), nullptr);
    if (failOpen) {
      QCoreApplication::processEvents();
      return false;
    }
    m_rows = std::make_unique<ReleasableRows>(rows, &readsAfterRelease);
    rep.setDataSource(QStringLiteral("BDECusto"), m_rows.get());
    return true;
  }

  report::Report rep;
  int rows = 20000;
  bool failOpen = false;
  int opens = 0;
  int readsAfterRelease = 0;

private:
  std::unique_ptr<ReleasableRows> m_rows;
  std::vector<std::unique_ptr<ReleasableRows>> m_released;
};

class ReportRerunTest : public test::ShellFixture {
protected:
  TsysFormReport* newForm() {
    auto* form = new TsysFormReport(std::make_unique<ReopeningListing>(control));
    form->setAttribute(Qt::WA_DeleteOnClose);
    window->dockScreen(form);
    form->show();
    return form;
  }
  static ReopeningListing& listing(TsysFormReport* form) {
    return static_cast<ReopeningListing&>(form->editor());
  }
  // The form's preview of a long report, part way through its pages.
  static TrbPrintPreview* generatingPreview(TsysFormReport* form) {
    form->def_btnPrinter->click();
    TrbPrintPreview* preview = form->preview();
    if (!preview) return nullptr;
    EXPECT_TRUE(test::waitUntil([&] { return preview->ppViewer1->pageCount() >= 4; }));
    EXPECT_TRUE(preview->ppViewer1->isGenerating());
    return preview;
  }
  // Lets the generation go on for a while.
  static void runEvents() {
    for (int i = 0; i < 20; ++i)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
};

TEST_F(ReportRerunTest, ToTheScreenAgainWhileGeneratingRaisesThePreviewAndLeavesItsDataAlone) {
  mainWindow();
  for (const bool visualizar : {false, true}) {
    SCOPED_TRACE(visualizar ? "Visualizar" : "Imprimir");
    TsysFormReport* form = newForm();
    ReopeningListing& r = listing(form);
    TrbPrintPreview* preview = generatingPreview(form);
    ASSERT_NE(preview, nullptr);
    const int made = preview->ppViewer1->pageCount();

    window->pageControl()->setCurrentWidget(form);
    if (visualizar)
      form->def_btnVisualizarClick();
    else
      form->def_btnPrinter->click();
    runEvents();
    EXPECT_EQ(window->pageControl()->currentWidget(), preview);
    EXPECT_EQ(form->preview(), preview);
    EXPECT_EQ(r.opens, 1);
    EXPECT_EQ(r.readsAfterRelease, 0);
    // The pages go on from the data they started on.
    EXPECT_FALSE(preview->document()->isCancelled());
    EXPECT_GT(preview->ppViewer1->pageCount(), made);
    form->close();
    ASSERT_TRUE(test::waitUntil([&] { return window->pageControl()->count() == 0; }));
  }
}

TEST_F(ReportRerunTest, ToThePrinterWhileGeneratingStopsThePreviewBeforeTheDataIsReadAgain) {
  mainWindow();
  for (const bool failOpen : {false, true}) {
    SCOPED_TRACE(failOpen ? "failed open" : "printed");
    TsysFormReport* form = newForm();
    ReopeningListing& r = listing(form);
    const QString pdf = dir.filePath(QStringLiteral("rerun.pdf"));
    QFile::remove(pdf);
    form->setPrinterChooser([pdf](QPrinter& printer, QWidget*) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      return true;
    });
    TrbPrintPreview* preview = generatingPreview(form);
    ASSERT_NE(preview, nullptr);

    form->selectDevice(Device::Printer);
    r.rows = 10;
    r.failOpen = failOpen;
    form->def_btnPrinter->click();
    runEvents();
    EXPECT_EQ(r.opens, 2);
    EXPECT_EQ(r.readsAfterRelease, 0);
    // The preview keeps the pages it made.
    EXPECT_FALSE(preview->ppViewer1->isGenerating());
    EXPECT_TRUE(preview->document()->isCancelled());
    EXPECT_GT(preview->ppViewer1->pageCount(), 0);
    EXPECT_EQ(QFile::exists(pdf), !failOpen);
    form->close();
    ASSERT_TRUE(test::waitUntil([&] { return window->pageControl()->count() == 0; }));
  }
}

TEST_F(ReportRerunTest, ARunWhileTheDesignerPreviewsStopsTheDesignersPages) {
  mainWindow();
  TsysFormReport* form = newForm();
  ReopeningListing& r = listing(form);
  ASSERT_TRUE(r.OpenReportData());
  form->def_btnEdit->click();
  QPointer<report::ui::TemplateEditor> designer = form->designer();
  ASSERT_NE(designer, nullptr);
  report::ui::PageViewer* pages = designer->preview();
  ASSERT_TRUE(test::waitUntil([&] { return pages->pageCount() >= 4; }));
  ASSERT_TRUE(pages->isGenerating());

  r.rows = 10;
  form->def_btnPrinter->click(); // to the screen
  runEvents();
  ASSERT_NE(form->preview(), nullptr);
  EXPECT_EQ(r.opens, 2);
  EXPECT_EQ(r.readsAfterRelease, 0);
  EXPECT_FALSE(pages->isGenerating());
  ASSERT_TRUE(test::waitUntil([&] { return !form->preview()->ppViewer1->isGenerating(); }));
  EXPECT_EQ(form->preview()->ppViewer1->pageCount(), 1);
  designer->close();
  form->close();
  ASSERT_TRUE(test::waitUntil([&] { return window->pageControl()->count() == 0; }));
}

} // namespace
