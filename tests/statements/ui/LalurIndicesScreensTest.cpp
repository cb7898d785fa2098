// The LALUR book's dialog and the monetary-correction indices from their
// menu entries: docked, with their defaults and rights; the indices grid
// generating a year, refusing a browse-only user's change and a row
// deletion; and a screenshot of each (LD_SCREENSHOT_DIR).

#include "framework/report/ui/PrintPreview.h"
#include "framework/session/SysDataModules.h"
#include "framework/ui/shell/FormFactory.h"
#include "statements/ui/DlgCorrecaoMonetaria.h"
#include "statements/ui/RepDlgLALUR.h"
#include "statements/ui/StatementsScreens.h"
#include "tests/books/ui/ShellFixture.h"
#include "tests/journal/JournalTestChart.h"
#include "tests/support/TestDatabase.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace ld;

namespace {

// Drives two dialogs through the shell window over a test database and judges them by their
// widgets and by the messages the presenter collects. SetUp() has to connect, create the company
// and register the screens before a menu command can open one. Tests get a dialog either from
// open(), with the rights its menu entry brings, or from indicesWithAllRights(), which builds it
// by hand. The presenter's texts pile up through a test, so they are cleared between steps that
// compare the whole list.
class LalurIndicesScreensTest : public test::ShellFixture {
protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // Printing looks for its template in the fixture's own reports folder, so the source copy has
    // to be there before a test clicks the printer button.
    QFile::copy(test::sourceRoot() + QStringLiteral("/statements/reports/rbLALUR.rtm"),
                reportsFolder() + QStringLiteral("rbLALUR.rtm"));
    // The connection comes first: createCompany() works on the server taken from these same
    // modules.
    modules.setMainConnection(database.connect());
    test::journal::createCompany(modules.VantorServer(), company, false);
    ld::statements::registerStatementsScreens();
  }
  // The next test's SetUp() registers the screens again, so their names are withdrawn here, once
  // the shell's own teardown is over.
  void TearDown() override {
    ShellFixture::TearDown();
    fw::UnregisterScreenClass(QStringLiteral("TsysRepDlgLALUR"));
    fw::UnregisterScreenClass(QStringLiteral("TDlgCorrecaoMonetaria"));
  }

  // Creates the main window on first use, runs the command and takes whatever page is then in
  // front. If no page opened, or the one in front is another type, the cast gives null; callers
  // assert on that and print the presenter's texts, which may say why.
  template <class Form> Form* open(const char* command) {
    if (!window) mainWindow();
    runCommand(QString::fromLatin1(command));
    return qobject_cast<Form*>(window->pageControl()->currentWidget());
  }

  // The dialog with every right, outside the menu.
  std::unique_ptr<ld::statements::TDlgCorrecaoMonetaria> indicesWithAllRights() {
    // The year is set before the dialog is built, because its year combo starts from it. 2016 is a
    // leap year, which gives the grid 366 days.
    control.Ano = 2016;
    auto d = std::make_unique<ld::statements::TDlgCorrecaoMonetaria>(modules, control, presenter);
    // The unique_ptr owns the dialog. Left to delete itself on close, it would be deleted a second
    // time when the pointer goes.
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    d->setRightsItem(&allRights);
    d->show();
    return d;
  }

  // Members are destroyed from the last to the first, so the installed modules are withdrawn
  // before the modules go, and the modules go before the database they are connected to. Keep this
  // order.
  test::TestDatabase database;
  fw::TsysDataModules modules{control};
  fw::ScopedSysDataModules installModules{modules};
  fw::FixedRights allRights{fw::TSecurityOptions{fw::taBrowse, fw::taInsert, fw::taEdit, fw::taDelete}};
};

TEST_F(LalurIndicesScreensTest, LalurOpensOnTheWorkingYearAndQuarterAndPrintsPartA) {
  auto* form = open<ld::statements::TsysRepDlgLALUR>("PluginLALUR");
  ASSERT_NE(form, nullptr) << presenter.texts().join('|').toStdString();
  QTabWidget* pages = window->pageControl();
  EXPECT_EQ(pages->tabText(pages->currentIndex()),
            QStringLiteral("Imprimir Livro de Apuração do Lucro Real (LALUR)"));
  EXPECT_EQ(form->def_labComentario->text(), QStringLiteral("Imprimir Lalur"));
  EXPECT_EQ(form->cboAno->currentText(), QStringLiteral("2024"));
  EXPECT_EQ(form->trimestres->checkedId(), 0); // March: "Março"
  EXPECT_FALSE(form->chkTrimestral->isChecked());
  EXPECT_FALSE(form->rdgTrimestre->isEnabled());
  // Two clicks test both directions and leave the quarterly box unchecked again, which the printed
  // period below depends on.
  form->chkTrimestral->click();
  EXPECT_TRUE(form->rdgTrimestre->isEnabled());
  form->chkTrimestral->click();
  EXPECT_FALSE(form->rdgTrimestre->isEnabled());
  EXPECT_TRUE(form->chkImprimirA->isChecked());
  EXPECT_FALSE(form->chkImprimirB->isEnabled());
  EXPECT_FALSE(form->chkImprimirContSocial->isEnabled());
  // isHidden() tells whether the widget itself was hidden, whatever its parents do: text mode is
  // shown here, but cannot be chosen.
  EXPECT_FALSE(form->chkModoTexto->isHidden());
  EXPECT_FALSE(form->chkModoTexto->isEnabled());
  EXPECT_EQ(form->def_edtZodadInicial->value(), 1);

  form->def_btnPrinter->click();
  ASSERT_NE(form->preview(), nullptr) << presenter.texts().join('|').toStdString();
  // The preview goes on generating after the click returns, so the test waits for it before it
  // looks at the results.
  ASSERT_TRUE(test::waitUntil([&] { return !form->preview()->ppViewer1->isGenerating(); }));
  // With the quarterly box off the period runs to the end of the year, 31/12/2024, although
  // quarter 0, which ends in March, is still the checked one.
  EXPECT_EQ(form->lalur().currentPeriod.end, QDate(2024, 12, 31));
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('|').toStdString();
}

// The menu entry gives this user browsing alone, so both buttons that change the table are off,
// even though the year has no indices yet and generating would otherwise be possible.
TEST_F(LalurIndicesScreensTest, IndicesFromTheMenuFollowTheUsersBrowseRight) {
  auto* form = open<ld::statements::TDlgCorrecaoMonetaria>("PluginCorrecaoMonetaria");
  ASSERT_NE(form, nullptr) << presenter.texts().join('|').toStdString();
  EXPECT_EQ(form->cboAno->currentText(), QStringLiteral("2024"));
  EXPECT_EQ(form->cboAno->itemText(0), QStringLiteral("1995"));
  EXPECT_FALSE(form->btnGerarIndices->isEnabled());
  EXPECT_FALSE(form->btnExcluirIndices->isEnabled());
  EXPECT_FALSE(form->labProgresso->isVisible());
  // Browse only: no row to append through.
  EXPECT_EQ(form->dbgIndices->model()->rowCount(), 0);
}

// One dialog goes through a whole cycle: generate, edit, refuse, browse only, delete. The steps
// build on each other's rows, so moving one changes the row numbers and counts the later ones
// expect.
TEST_F(LalurIndicesScreensTest, GeneratingAYearFillsTheGridAndABrowseOnlyUserChangesNoCell) {
  auto d = indicesWithAllRights();
  EXPECT_EQ(d->cboAno->currentText(), QStringLiteral("2016"));
  EXPECT_EQ(d->def_btnCancelar->text(), QStringLiteral("&Fechar"));
  // The two buttons exclude each other: an empty year can be generated but not deleted. They swap
  // once the rows exist, and swap back after the deletion at the end.
  ASSERT_TRUE(d->btnGerarIndices->isEnabled());
  EXPECT_FALSE(d->btnExcluirIndices->isEnabled());
  QTest::mouseClick(d->btnGerarIndices, Qt::LeftButton);
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('|').toStdString();
  QAbstractItemModel* model = d->dbgIndices->model();
  EXPECT_EQ(model->rowCount(), 366 + 1); // the year and the row to append through
  // Rows count from 0: January's 31 days and February's 29 make 60, so row 59 is the leap day. In
  // a common year it would be 1 March.
  EXPECT_EQ(model->index(59, 0).data().toString(), QStringLiteral("29/02/2016"));
  EXPECT_EQ(model->index(59, 1).data().toString(), QStringLiteral("1.000"));
  EXPECT_FALSE(d->btnGerarIndices->isEnabled());
  EXPECT_TRUE(d->btnExcluirIndices->isEnabled());
  EXPECT_FALSE(d->prgProgresso->isVisible());

  // An edit through the grid reaches the table.
  EXPECT_TRUE(model->setData(model->index(0, 1), QStringLiteral("1,015")));
  // The value is typed with a decimal comma and shown with a point: "1,015" comes back as "1.015".
  EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("1.015"));
  // A text that is no number makes setData() return false, leaves the cell at 1.000 and is quoted
  // in the message just as typed.
  EXPECT_FALSE(model->setData(model->index(1, 1), QStringLiteral("1,0x")));
  EXPECT_EQ(model->index(1, 1).data().toString(), QStringLiteral("1.000"));
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Valor inválido: 1,0x")});
  presenter.clear();
  // The index keeps three decimals: a fourth is refused, not rounded away.
  EXPECT_FALSE(model->setData(model->index(1, 1), QStringLiteral("1,0005")));
  EXPECT_EQ(model->index(1, 1).data().toString(), QStringLiteral("1.000"));
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Valor inválido: 1,0005")});
  presenter.clear();

  // A new row on a day already held is refused and keeps what was typed.
  EXPECT_TRUE(model->setData(model->index(366, 0), QStringLiteral("02/01/2016")));
  // Rows 0 to 365 are the days, so 366 is the row to append through. Its date was accepted alone;
  // the clash with row 1, also 2 January, comes out when the value completes the row.
  EXPECT_FALSE(model->setData(model->index(366, 1), QStringLiteral("2,5")));
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Já existe um índice para o dia 02/01/2016 !!! ")});
  // The count is still 367, so nothing was added. The refused row keeps its date and its 2,5,
  // shown as "2.500", while the day already held stays at 1.000.
  EXPECT_EQ(model->rowCount(), 367);
  EXPECT_EQ(model->index(366, 0).data().toString(), QStringLiteral("02/01/2016"));
  EXPECT_EQ(model->index(366, 1).data().toString(), QStringLiteral("2.500"));
  EXPECT_EQ(model->index(1, 1).data().toString(), QStringLiteral("1.000"));
  presenter.clear();

  // The delete key keeps the row and says why.
  d->dbgIndices->setFocus();
  // Row 3 is a real day and not the append row, so a deletion would be possible here and its
  // refusal means something.
  d->dbgIndices->setCurrentIndex(model->index(3, 0));
  QTest::keyClick(d->dbgIndices, Qt::Key_Delete);
  EXPECT_EQ(presenter.texts(),
            QStringList{QStringLiteral("Você não pode excluir os índices desta forma !!! ")});
  EXPECT_EQ(model->rowCount(), 367);

  // Taking the other rights away from the open dialog removes the append row at once, 367 to 366,
  // and with it the refused entry still waiting there.
  fw::FixedRights browse{fw::TSecurityOptions{fw::taBrowse}};
  d->setRightsItem(&browse);
  EXPECT_EQ(model->rowCount(), 366);
  EXPECT_FALSE(model->flags(model->index(0, 1)).testFlag(Qt::ItemIsEditable));
  EXPECT_FALSE(model->flags(model->index(0, 0)).testFlag(Qt::ItemIsEditable));
  EXPECT_FALSE(d->btnExcluirIndices->isEnabled());

  // Deleting the year needs the wider rights back, since the browse-only set has just disabled its
  // button.
  d->setRightsItem(&allRights);
  presenter.clear();
  // The answer is prepared before the click, because the question is put while the click is being
  // handled.
  presenter.answerYes();
  QTest::mouseClick(d->btnExcluirIndices, Qt::LeftButton);
  // All 366 days are gone and the single row left is the one to append through.
  EXPECT_EQ(model->rowCount(), 1);
  EXPECT_TRUE(d->btnGerarIndices->isEnabled());
}

// Checks little beyond the forms and the preview opening: its product is the pictures, so it is
// skipped when no folder is given.
TEST_F(LalurIndicesScreensTest, Screenshot) {
  const QString shots = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (shots.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  auto* form = open<ld::statements::TsysRepDlgLALUR>("PluginLALUR");
  ASSERT_NE(form, nullptr);
  // Pending layout and paint events have to run before a grab, or the picture could show a
  // half-built window.
  QCoreApplication::processEvents();
  window->grab().save(QDir(shots).filePath(QStringLiteral("lalur.png")));
  form->def_btnPrinter->click();
  ASSERT_NE(form->preview(), nullptr) << presenter.texts().join('|').toStdString();
  ASSERT_TRUE(test::waitUntil([&] { return !form->preview()->ppViewer1->isGenerating(); }));
  form->preview()->spbPreviewWidthClick();
  QCoreApplication::processEvents();
  window->grab().save(QDir(shots).filePath(QStringLiteral("lalur-preview.png")));

  // This dialog stands outside the shell window, so it is grabbed itself. Building it moves the
  // working year to 2016, which is why it comes after the 2024 pictures.
  auto d = indicesWithAllRights();
  QTest::mouseClick(d->btnGerarIndices, Qt::LeftButton);
  d->resize(520, 560);
  QCoreApplication::processEvents();
  d->grab().save(QDir(shots).filePath(QStringLiteral("correcao-monetaria.png")));
}

} // namespace
