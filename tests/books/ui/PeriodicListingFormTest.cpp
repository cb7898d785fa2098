// The two balance check listings' dialogs offscreen over the journal's test
// company: their controls, what they copy into the listing, a run from the
// print button. With LD_SCREENSHOT_DIR set, the Screenshot tests save
// pictures of both dialogs and of the first page of both templates.

#include "tests/books/db/PeriodicBalanceFixture.h"

#include "books/ui/BooksScreens.h"
#include "books/ui/RepListaAglutinacoes.h"
#include "books/ui/RepListaSaldosPeriodicos.h"
#include "framework/ui/shell/FormFactory.h"
#include "platform/report/PageDrawing.h"
#include "tests/support/QtTestApplication.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>

using namespace ld;
using books::PeriodicBalanceListing;
using books::TRepListaAglutinacoes;
using books::TRepListaSaldosPeriodicos;

namespace {

// Checks the two listing dialogs without a main window, on the movements that SetUp posts. Values
// go from the controls through copyToListing into the listing, which the tests then read; the
// print button takes the same road and also reads the rows. The screenshot helper grabs a dialog,
// while previewPicture leaves the dialogs out and draws a page straight from a listing. Both
// helpers skip the test when no picture folder is set.
class PeriodicListingFormTest : public test::PeriodicBalanceFixture {
protected:
  void SetUp() override {
    // Widgets need an application object, so it is ensured before the base set-up and before a
    // test builds its dialog.
    test::QtTestApplication::ensure();
    PeriodicBalanceFixture::SetUp();
    postMovements();
  }

  // GTEST_SKIP and a failed ASSERT return from this helper but not from its caller, so tests call
  // it as their last step.
  void screenshot(QWidget& form, const char* file) {
    const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
    // The fixed size keeps pictures of different runs comparable. Handling the pending events
    // after show lets the layout settle before the grab.
    form.resize(1000, 560);
    form.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form.grab().save(QDir(folder).filePath(QString::fromLatin1(file))));
  }

  // The first page of the listing's run with the source tree's template.
  void previewPicture(PeriodicBalanceListing& listing, const char* file) {
    const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
    report::Report& rep = listing.report();
    // The path must be set before LoadTemplate so that the source tree's file is the one loaded.
    // The name follows from the listing's kind, which lets one helper serve both listings.
    rep.setTemplateFileName(QStringLiteral(LD_TEST_SOURCE_DIR "/books/reports/") +
                            PeriodicBalanceListing::templateOf(listing.kind()));
    listing.LoadTemplate();
    rep.setFormatSettings(report::FormatSettings{});
    // The producer hands out pages one at a time. Just the first is drawn, and a run that yields
    // no page fails here.
    const auto producer = rep.start();
    report::PageDrawing page;
    ASSERT_TRUE(producer->nextPage(page));
    report::RenderContext render;
    ASSERT_TRUE(
        report::renderPageImage(page, 110, render).save(QDir(folder).filePath(QString::fromLatin1(file))));
  }
};

TEST_F(PeriodicListingFormTest, ControlsStartFromTheWorkingMonthAndReachTheListing) {
  // Both dialogs exist before the loop starts and are held by pointer, because widgets cannot be
  // copied. They share their comment captions and differ in the title and the two view names.
  const struct {
    std::unique_ptr<books::TPeriodicListingForm> form;
    const char* title;
    const char* item0;
    const char* item1;
  } cases[] = {
      {std::make_unique<TRepListaAglutinacoes>(session, modules),
       "Conferência Balanço e DRE (Códigos Aglutinação)", "Balanço Patrimonial Registro J100 do SPED",
       "Resultado Exercício Registro J150 do SPED"},
      {std::make_unique<TRepListaSaldosPeriodicos>(session, modules), "Conferência Saldos Periódicos",
       "Detalhes dos Saldos Periódicos Registro I155",
       "Detalhes dos Saldos das Contas de Resultado Registro I355"},
  };
  for (const auto& c : cases) {
    // A const unique_ptr still gives access to a mutable form, so the controls can be changed
    // through a const case.
    books::TPeriodicListingForm& form = *c.form;
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8(c.title));
    EXPECT_EQ(form.def_labComentario->text(),
              QString::fromUtf8("Impirme um Conferência dos Códigos de Aglutinação"));
    EXPECT_EQ(form.def_labDescComentario->text(),
              QString::fromUtf8(
                  "Imprime uma pré-visualização para o programa SPED. Lista Balanço Patrimonial e DRE."));
    EXPECT_EQ(form.rdgTipoListagem->button(0)->text(), QString::fromUtf8(c.item0));
    EXPECT_EQ(form.rdgTipoListagem->button(1)->text(), QString::fromUtf8(c.item1));
    EXPECT_EQ(form.rdgTipoListagem->checkedId(), 0);
    EXPECT_EQ(form.def_datInicial->date(), QDate(2024, 5, 1));
    EXPECT_EQ(form.def_datFinal->date(), QDate(2024, 5, 31));
    EXPECT_EQ(form.def_edtZodadInicial->value(), 1);

    // Each new value differs from the default checked above, so a control left out of the copy
    // would show: 6 and 20 May against 1 and 31 May, 12 against 1, the second view against the
    // first.
    form.def_datInicial->setDate(QDate(2024, 5, 6));
    form.def_datFinal->setDate(QDate(2024, 5, 20));
    form.def_edtZodadInicial->setValue(12);
    form.rdgTipoListagem->button(1)->click();
    // The listing keeps its own fields, so the checks below have to come after this copy.
    form.copyToListing();
    const PeriodicBalanceListing& l = form.listing();
    EXPECT_EQ(l.def_datInicial, QDate(2024, 5, 6));
    EXPECT_EQ(l.def_datFinal, QDate(2024, 5, 20));
    EXPECT_EQ(l.def_edtZodadInicial, 12);
    EXPECT_EQ(l.viewLabel(), QStringLiteral("Tipo: ") + QString::fromUtf8(c.item1));
  }
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('|').toStdString();
}

TEST_F(PeriodicListingFormTest, PrintButtonReadsTheChosenView) {
  TRepListaSaldosPeriodicos form(session, modules);
  form.listing().report().setTemplateFileName(
      QStringLiteral(LD_TEST_SOURCE_DIR "/books/reports/rbListaSaldosPeriodicos.rtm"));
  // The printer device with a chooser that cancels: the rows are read, nothing prints.
  form.setPrinterChooser([](QPrinter&, QWidget*) { return false; });
  // The cancelling chooser is already in place here, so the click below does not leave a print
  // dialog waiting for a user.
  form.selectDevice(report::Device::Printer);
  form.rdgTipoListagem->button(1)->click();
  form.def_btnPrinter->click();
  // Asserted because the next line follows the pointer. The second view gives two rows from the
  // fixture's movements, although the print itself was cancelled.
  ASSERT_NE(form.listing().rows(), nullptr);
  EXPECT_EQ(form.listing().rows()->rowCount(), 2);
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('|').toStdString();
}

TEST_F(PeriodicListingFormTest, TheCommandTableClassesAreRegistered) {
  books::registerBooksScreens();
  // Each name is unregistered right after its check, so that neither registration is left for a
  // later test.
  for (const char* name : {"TRepListaAglutinacoes", "TRepListaSaldosPeriodicos"}) {
    EXPECT_TRUE(fw::IsScreenClassRegistered(QLatin1String(name))) << name;
    fw::UnregisterScreenClass(QLatin1String(name));
  }
}

TEST_F(PeriodicListingFormTest, ScreenshotListaAglutinacoes) {
  TRepListaAglutinacoes form(session, modules);
  screenshot(form, "RepListaAglutinacoes.png");
}

TEST_F(PeriodicListingFormTest, ScreenshotListaSaldosPeriodicos) {
  TRepListaSaldosPeriodicos form(session, modules);
  screenshot(form, "RepListaSaldosPeriodicos.png");
}

TEST_F(PeriodicListingFormTest, ScreenshotListaAglutinacaoPreview) {
  // With no dialog around the listing, the test has to call FormCreate itself before the report is
  // run.
  PeriodicBalanceListing listing(books::PeriodicListingKind::Aggregation, session, modules);
  listing.FormCreate();
  previewPicture(listing, "rbListaAglutinacao.png");
}

TEST_F(PeriodicListingFormTest, ScreenshotListaSaldosPeriodicosPreview) {
  PeriodicBalanceListing listing(books::PeriodicListingKind::PeriodicBalances, session, modules);
  listing.FormCreate();
  previewPicture(listing, "rbListaSaldosPeriodicos.png");
}

} // namespace
