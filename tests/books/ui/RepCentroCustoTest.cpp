/*
 * Drives the cost-centre listing from its menu command through preview and file output, then reads
 * the files back and compares their rows. The fixture fills a fresh database with three cost
 * centres for company 12 and one for company 13, so a listing that mixes companies shows an extra
 * row. PDF text and spreadsheet XML take separate routes into lines of cells joined by '|', and
 * detailRows brings both to one sorted form that can be compared with company12Rows. The screens
 * have to be registered before the menu command runs.
 */
#include "books/ui/RepCentroCusto.h"
#include "books/CostCentreListing.h"
#include "books/ui/BooksScreens.h"
#include "framework/report/ui/PrintPreview.h"
#include "framework/session/SysDataModules.h"
#include "framework/ui/shell/FormFactory.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDatabase.h"

#include "ShellFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>
#include <QXmlStreamReader>

using namespace ld;
using namespace ld::fw;
using report::Device;

namespace {

// The detail rows among a listing's lines (cells joined by '|'): those that
// start with a four-digit code, empty trailing cells dropped, sorted.
QStringList detailRows(const QStringList& lines) {
  // The code must be followed by a separator or the end of the line. "0001|Administração" passes,
  // while the heading "00012 - COMÉRCIO..." does not, because its fifth character is another
  // digit.
  static const QRegularExpression code(QStringLiteral("^\\d{4}(\\||$)"));
  static const QRegularExpression trailing(QStringLiteral("\\|+$"));
  QStringList rows;
  for (QString line : lines) {
    // Trailing separators go before the match, so "0001|Administração||" and "0001|Administração"
    // become the same row. The loop works on a copy of each line because remove() changes it in
    // place.
    line.remove(trailing);
    if (code.match(line).hasMatch()) rows << line;
  }
  // The codes have a fixed width and stand first, so sorting as text also sorts by code.
  rows.sort();
  return rows;
}

// The lines of `pdftotext -layout`, columns (two or more blanks apart) as cells.
QStringList layoutLines(const QString& text) {
  QStringList lines;
  // Trimming first keeps the page margin from turning into an empty first cell. Single blanks
  // stay, so "Produção e Logística" remains one cell.
  for (const QString& line : text.split(u'\n'))
    lines << line.trimmed().replace(QRegularExpression(QStringLiteral("\\s{2,}")), QStringLiteral("|"));
  return lines;
}

// The rows of a SpreadsheetML file, cells joined by '|' (skipped cells empty).
QStringList spreadsheetLines(const QString& path) {
  QFile file(path);
  // A file that cannot be opened gives no rows, and the caller's comparison then fails with the
  // expected rows missing.
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList rows;
  QStringList cells;
  QXmlStreamReader xml(&file);
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == u"Row") cells.clear();
    if (xml.isStartElement() && xml.name() == u"Cell") {
      // ss:Index is the cell's column counted from 1, and a cell without it reads as 0 and simply
      // follows the last one. With one cell collected and an index of 3, one empty cell is added,
      // so the text lands in the third place.
      const int index = xml.attributes().value(QStringLiteral("ss:Index")).toInt();
      while (index > 0 && cells.size() < index - 1)
        cells << QString();
    }
    // readElementText() reads on to the closing Data tag, so the loop continues behind it.
    if (xml.isStartElement() && xml.name() == u"Data") cells << xml.readElementText();
    if (xml.isEndElement() && xml.name() == u"Row") rows << cells.join(u'|');
  }
  // A parse error also makes atEnd() true, so without this check a broken file would look like a
  // shorter one.
  EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
  return rows;
}

// The cost-centre listing from its menu entry, over a fresh database.
class RepCentroCustoTest : public test::ShellFixture {
protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The connection has to be in place before the first addCostCentre, which reaches the database
    // through these modules.
    modules.setMainConnection(database.connect());
    addCostCentre(12, QString::fromUtf8("Administração"), QString());
    addCostCentre(12, QString::fromUtf8("Produção e Logística"), QString::fromUtf8("Fábrica de Itabuna"));
    addCostCentre(12, QString::fromUtf8("Comercialização São Paulo"), QString::fromUtf8("Ação de vendas"));
    // This row belongs to another company and must not turn up in a listing.
    addCostCentre(13, QString::fromUtf8("Outra empresa"), QString());
    books::registerBooksScreens();
  }
  void TearDown() override {
    ShellFixture::TearDown();
    // Undoes the registration made in SetUp, which would otherwise outlive the test.
    UnregisterScreenClass(QStringLiteral("TRepCentroCusto"));
  }

  // Inserts one cost centre in a transaction of its own and commits it, so that a listing reading
  // in another transaction can see it. The tests expect the codes to follow the order of these
  // calls within a company, starting at 0001.
  void addCostCentre(int empresa, const QString& description, const QString& notes) {
    db::TransactionGuard tx(modules.VantorServer());
    db::StoredProc sp(modules.VantorServer(), QStringLiteral("SP_INSERT_CUSTO"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), empresa);
    sp.setParam(QStringLiteral("PCU_DESCRICAO"), description);
    // Without notes the parameter is left unset instead of being sent as empty text.
    if (!notes.isEmpty()) sp.setParam(QStringLiteral("PCU_OBSERVACAO"), notes);
    sp.setParam(QStringLiteral("PID_USUARIO"), 7);
    sp.execute(*tx);
    tx.commit();
  }

  // The listing's dialog, opened from "Relatórios / Listagem / Centro de Custo".
  books::TRepCentroCusto* openListing() {
    mainWindow();
    runCommand(QStringLiteral("PluginRepCentroCusto"));
    // The cast gives null when the page in front is some other widget, so callers assert the
    // result before using it.
    return qobject_cast<books::TRepCentroCusto*>(window->pageControl()->currentWidget());
  }

  // Company 12's cost centres as the listing prints them, "code|description|notes"
  // (the query is unordered, so they are compared sorted).
  static QStringList company12Rows() {
    // The first row has no notes and therefore no third cell, matching what detailRows leaves
    // after dropping trailing separators.
    return {QString::fromUtf8("0001|Administração"),
            QString::fromUtf8("0002|Produção e Logística|Fábrica de Itabuna"),
            QString::fromUtf8("0003|Comercialização São Paulo|Ação de vendas")};
  }

  // Members are destroyed in reverse order, so the installed modules are withdrawn first, then the
  // modules go, and the database they are connected to goes last.
  test::TestDatabase database;
  TsysDataModules modules{control};
  ScopedSysDataModules installModules{modules};
};

// One dialog goes through the preview, a repeated preview and a PDF, in that order. The message
// check after the PDF depends on it: it also shows that the two preview runs said nothing.
TEST_F(RepCentroCustoTest, PreviewsDockedOnceAndItsPdfShowsCompanyTitleAndRows) {
  books::TRepCentroCusto* form = openListing();
  ASSERT_NE(form, nullptr) << presenter.texts().join('|').toStdString();
  QTabWidget* pages = window->pageControl();
  EXPECT_EQ(pages->tabText(0), QStringLiteral("Centro Custo"));
  EXPECT_EQ(form->def_labComentario->text(), QString::fromUtf8("Imprimir Relatório "));
  EXPECT_EQ(form->def_labDescComentario->text(), QString::fromUtf8("Relatório de Centro de Custo"));
  EXPECT_EQ(form->listing().report().templateFileName(),
            QDir::toNativeSeparators(reportsFolder() + "rbCusto.rtm"));

  form->def_btnPrinter->click();
  ASSERT_EQ(pages->count(), 2) << presenter.texts().join('|').toStdString();
  TrbPrintPreview* preview = form->preview();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(pages->currentWidget(), preview);
  // The pages may still be in the making when the click returns, so the page count and status text
  // are read after generation has ended.
  ASSERT_TRUE(test::waitUntil([&] { return !preview->ppViewer1->isGenerating(); }));
  EXPECT_EQ(preview->ppViewer1->pageCount(), 1);
  EXPECT_EQ(preview->ppViewer1->statusText(), QString::fromUtf8("Página 1 de 1"));

  // Sending it again opens no second page.
  pages->setCurrentWidget(form);
  form->def_btnPrinter->click();
  EXPECT_EQ(pages->count(), 2);
  EXPECT_EQ(pages->currentWidget(), preview);

  const QString shots = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  // The pictures are taken here because the preview is still docked and the device is still the
  // screen.
  if (!shots.isEmpty()) {
    pages->setCurrentWidget(form);
    QCoreApplication::processEvents();
    form->grab().save(QDir(shots).filePath(QStringLiteral("report-dialog.png")));
    window->grab().save(QDir(shots).filePath(QStringLiteral("report-dialog-docked.png")));
    pages->setCurrentWidget(preview);
    preview->spbPreviewWidthClick();
    QCoreApplication::processEvents();
    window->grab().save(QDir(shots).filePath(QStringLiteral("report-preview-docked.png")));
  }

  // PDF: beside the template, with the company, the title and the rows.
  form->mnuPDF->trigger();
  // Choosing PDF changes the device button's text and disables text mode.
  EXPECT_EQ(form->mnuDevice->text(), QStringLiteral("Imprimir para 'PDF'"));
  EXPECT_FALSE(form->chkModoTexto->isEnabled());
  form->def_btnPrinter->click();
  const QString pdf = reportsFolder() + "rbCusto.PDF";
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Arquivo gravado: ") + pdf});
  ASSERT_TRUE(QFile::exists(pdf));
  const QString text = test::pdfText(pdf);
  for (const QString& expected :
       {QString::fromUtf8("00012 - COMÉRCIO E INDÚSTRIA SÃO JOÃO LTDA"),
        QStringLiteral("CNPJ : 12.345.678/0001-95"), QString::fromUtf8("Relatório de Centro de Custo")})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
  // Every row of the company, and no other company's.
  EXPECT_EQ(detailRows(layoutLines(text)), company12Rows()) << text.toStdString();

  // Closing the dialog closes its preview.
  form->def_btnCancelar->click();
  // The pages are waited for, since they need not be gone by the time click() returns.
  ASSERT_TRUE(test::waitUntil([&] { return pages->count() == 0; }));
}

TEST_F(RepCentroCustoTest, EveryFileDeviceWritesBesideTheTemplate) {
  books::TRepCentroCusto* form = openListing();
  ASSERT_NE(form, nullptr);
  // The extensions differ from one another, also for the two HTML devices ("HTML" and "HTM"), so
  // no run overwrites the file of an earlier one.
  struct Case {
    QAction* item;
    const char* extension;
  } cases[] = {{form->mnuRTF, "RTF"},     {form->mnuHTML, "HTML"}, {form->mnuCSS2, "HTM"},
               {form->mnuBMP, "BMP"},     {form->mnuJPEG, "JPG"},  {form->mnuLotus, "WK1"},
               {form->mnuQuattro, "WQ1"}, {form->mnuExcel, "XLS"}, {form->mnuPDF, "PDF"}};
  for (const Case& c : cases) {
    c.item->trigger();
    form->def_btnPrinter->click();
    const QString file = reportsFolder() + QStringLiteral("rbCusto.") + QLatin1String(c.extension);
    // QFileInfo gives size 0 for a file that does not exist, so this catches a missing file as
    // well as an empty one.
    EXPECT_GT(QFileInfo(file).size(), 0) << file.toStdString();
  }
  // One message for each of the nine cases; a device that wrote nothing or reported twice would
  // change the count.
  EXPECT_EQ(presenter.texts(MessageKind::Information).size(), 9);
  EXPECT_TRUE(presenter.texts(MessageKind::Error).isEmpty())
      << presenter.texts(MessageKind::Error).join('|').toStdString();
  EXPECT_EQ(window->pageControl()->count(), 1); // no preview for files
  EXPECT_FALSE(QImage(reportsFolder() + "rbCusto.BMP").isNull());
  EXPECT_FALSE(QImage(reportsFolder() + "rbCusto.JPG").isNull());
  // The spreadsheet files hold every row of the company, accents kept.
  for (const char* extension : {"XLS", "WK1", "WQ1"}) {
    const QString file = reportsFolder() + QStringLiteral("rbCusto.") + QLatin1String(extension);
    EXPECT_EQ(detailRows(spreadsheetLines(file)), company12Rows()) << extension;
  }
}

// The dialog stays open between the two runs, so a result kept from the first one would lack the
// new row.
TEST_F(RepCentroCustoTest, EachRunReadsTheCostCentresSavedSince) {
  books::TRepCentroCusto* form = openListing();
  ASSERT_NE(form, nullptr);
  form->mnuExcel->trigger();
  form->def_btnPrinter->click();
  addCostCentre(12, QString::fromUtf8("Manutenção"), QString());
  // This run writes to the same file name as the first, and the check below reads what it left
  // there.
  form->def_btnPrinter->click();
  EXPECT_EQ(detailRows(spreadsheetLines(reportsFolder() + "rbCusto.XLS")),
            company12Rows() << QString::fromUtf8("0004|Manutenção"));
  // The listing never holds the main transaction.
  EXPECT_FALSE(modules.inTransaction());
}

} // namespace
