// The undo-of-imports dialog's wiring, offscreen: its start values, the
// system choice and the switches, and a run from the button. With
// LD_SCREENSHOT_DIR set it also saves a picture of the dialog there.

#include "journal/ui/DlgDesfazerImport.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/ui/shell/FormFactory.h"
#include "journal/ui/JournalScreens.h"
#include "tests/journal/JournalUser.h"
#include "tests/journal/db/JournalFixture.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/RecordingPresenter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using namespace ld;
using namespace ld::journal;
using namespace ld::test::journal;

namespace {

// Fixture for the dialog of company 2 in March 2024. Tests that need another session change it
// before they call makeDialog, since the start values and visible switches follow from the session
// the dialog is built with.
class DlgDesfazerImportTest : public JournalDb {
protected:
  // The application object comes first because Qt widgets can't be built without one.
  // JournalDb::SetUp has to run before database and conn are used below.
  void SetUp() override {
    test::QtTestApplication::ensure();
    JournalDb::SetUp();
    session.setWriteBackOnDestroy(false);
    session.Empresa = 2;
    session.UserId = 1;
    // Year and month decide what the dialog starts on: 2024 and 3 give "Março", "2024" and the
    // dates 1 to 31 March.
    session.Ano = 2024;
    session.Mes = 3;
    // The value S makes this a company by batch, which is what brings the period switch into view.
    session.CompanyProperties.add(QStringLiteral("PR_USAR_LOTE"), QStringLiteral("S"));
    modules.setMainConnection(database.connect());
    giveJournalUser(*conn, 1, {}, {2});
  }

  // The dialog is shown at once because a child of a hidden window reports isVisible() as false,
  // which would make the visibility checks meaningless. The caller owns the dialog, so it goes
  // before the session, modules and presenter it was given.
  std::unique_ptr<TsysDlgDesfazerImport> makeDialog() {
    auto dialog = std::make_unique<TsysDlgDesfazerImport>(modules, session, presenter);
    dialog->show();
    return dialog;
  }

  // Members are built in this order and destroyed in reverse: modules is constructed from session,
  // so session has to stay declared above it.
  fw::TsysControl session;
  fw::TsysDataModules modules{session};
  test::RecordingPresenter presenter;
};

TEST_F(DlgDesfazerImportTest, StartsOnTheWorkingMonthWithNoSystemChosen) {
  const auto dialog = makeDialog();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Desfazer Importação"));
  EXPECT_EQ(dialog->def_labComentario->text(), QStringLiteral("Desfaz Importação de Lançamentos"));
  EXPECT_EQ(dialog->def_labDescComentario->text(), QStringLiteral("Selecione o período desejado"));
  EXPECT_EQ(dialog->btnDesfazer->text(), QStringLiteral("&Desfazer"));
  EXPECT_EQ(dialog->def_btnCancelar->text(), QStringLiteral("&Fechar"));
  // QButtonGroup answers -1 while no button is checked, so the user has to choose a system before
  // the undo can run.
  EXPECT_EQ(dialog->RD_SISTEMA_IMPORT->checkedId(), -1);
  QStringList systems;
  for (QAbstractButton* b : dialog->RD_SISTEMA_IMPORT->buttons())
    systems << b->text();
  EXPECT_EQ(systems, QStringList({"AUTOMAÇÃO", "ROVEVOZO", "FISCAL", "ZODAD", "OUTROS", "OFX"}));

  EXPECT_EQ(dialog->cboMesInicial->count(), 12);
  EXPECT_EQ(dialog->cboMesInicial->itemText(0), QStringLiteral("Janeiro"));
  EXPECT_EQ(dialog->cboMesFinal->itemText(11), QStringLiteral("Dezembro"));
  EXPECT_EQ(dialog->cboMesInicial->currentText(), QStringLiteral("Março"));
  EXPECT_EQ(dialog->cboMesFinal->currentText(), QStringLiteral("Março"));
  EXPECT_EQ(dialog->cboAno->itemText(0), QStringLiteral("1995"));
  // The last year depends on the clock: 2030 while the current year is 2029 or earlier, and next
  // year from then on, so 2031 in 2030. It is read from the end because the length of the list
  // grows with it.
  EXPECT_EQ(dialog->cboAno->itemText(dialog->cboAno->count() - 1).toInt(),
            std::max(2030, QDate::currentDate().year() + 1));
  EXPECT_EQ(dialog->cboAno->currentText(), QStringLiteral("2024"));
  EXPECT_EQ(dialog->dtDataInicial->date(), QDate(2024, 3, 1));
  // The end date is the last day of the final month, here 31 for March.
  EXPECT_EQ(dialog->dtDataFinal->date(), QDate(2024, 3, 31));

  // A company by batch sees the period switch; it starts checked.
  EXPECT_TRUE(dialog->chkFiltrarPeriodo->isVisible());
  EXPECT_TRUE(dialog->chkFiltrarPeriodo->isChecked());
  EXPECT_FALSE(dialog->chkAutomacao->isVisible());
  // Months and year in use, dates and batches not; no progress shown.
  EXPECT_TRUE(dialog->cboAno->isEnabled());
  EXPECT_FALSE(dialog->dtDataInicial->isEnabled());
  EXPECT_FALSE(dialog->edtLoteInicial->isEnabled());
  EXPECT_FALSE(dialog->prgAnimate->isVisible());
  EXPECT_FALSE(dialog->labAnimate->isVisible());
  EXPECT_EQ(dialog->labAnimate->text(),
            QStringLiteral("Excluindo lancamentos de importação definitivamente ..."));
}

TEST_F(DlgDesfazerImportTest, TheChoicesSetTheHiddenBoxesAndTheSwitchesTheControls) {
  // This has to come before makeDialog, as the company is then built into the dialog without its
  // batch property.
  session.CompanyProperties.clear(); // a company without batches
  const auto dialog = makeDialog();
  EXPECT_FALSE(dialog->chkFiltrarPeriodo->isVisible());
  // The switch is hidden but keeps its checked state, so hiding it doesn't change what it says.
  EXPECT_TRUE(dialog->chkFiltrarPeriodo->isChecked());

  const QList<QCheckBox*> boxes = {dialog->chkAutomacao, dialog->chkRovevozo, dialog->chkFiscal,
                                   dialog->chkZodad, dialog->chkOutros};
  // Index is the button id, value is the position in boxes. Ids 4 (OUTROS) and 5 (OFX) share the
  // last box, so the boxes alone can't tell these two apart.
  const QList<int> expected = {0, 1, 2, 3, 4, 4};
  for (int id = 0; id < 6; ++id) {
    dialog->RD_SISTEMA_IMPORT->button(id)->click();
    // All boxes are looked at after each click, so a box left over from the previous choice fails
    // too. For id 2 only box 2, chkFiscal, may be checked.
    for (int box = 0; box < boxes.size(); ++box)
      EXPECT_EQ(boxes[box]->isChecked(), box == expected[id]) << "choice " << id << " box " << box;
  }
  // The loop ended on id 5. The request names Ofx although the checked box is chkOutros; going
  // back to id 4 below leaves the same box checked and changes only the system.
  EXPECT_EQ(dialog->request()->system, ImportSystem::Ofx);
  dialog->RD_SISTEMA_IMPORT->button(4)->click();
  EXPECT_EQ(dialog->request()->system, ImportSystem::Outros);

  // Each click toggles between the two ways of giving a period: dates on and months off, then back
  // again.
  dialog->chkInformarData->click();
  EXPECT_TRUE(dialog->dtDataInicial->isEnabled());
  EXPECT_FALSE(dialog->cboMesInicial->isEnabled());
  EXPECT_FALSE(dialog->cboAno->isEnabled());
  // February differs from the working month, so the request can't pass by returning the start
  // values.
  dialog->dtDataInicial->setDate(QDate(2024, 2, 10));
  dialog->dtDataFinal->setDate(QDate(2024, 2, 20));
  EXPECT_EQ(dialog->request()->first, QDate(2024, 2, 10));
  EXPECT_EQ(dialog->request()->last, QDate(2024, 2, 20));
  dialog->chkInformarData->click();
  // Indexes count from 0, so this is January to February of 2024. The first day is 1 January and
  // the last is 29 February, because 2024 is a leap year; the dates typed before no longer count.
  dialog->cboMesInicial->setCurrentIndex(0);
  dialog->cboMesFinal->setCurrentIndex(1);
  EXPECT_EQ(dialog->request()->first, QDate(2024, 1, 1));
  EXPECT_EQ(dialog->request()->last, QDate(2024, 2, 29));

  dialog->chkFiltrarLote->click();
  EXPECT_TRUE(dialog->edtLoteInicial->isEnabled());
  EXPECT_TRUE(dialog->edtLoteFinal->isEnabled());
}

TEST_F(DlgDesfazerImportTest, TheButtonRefusesBadInputAndRunsTheUndo) {
  const auto dialog = makeDialog();
  // No system is chosen yet, so the run stops at a single message and asks nothing.
  dialog->btnDesfazer->click();
  EXPECT_EQ(presenter.texts(), QStringList({"Selecione o sistema exportador?"}));

  // An imported fiscal entry of March goes.
  const int batch = newBatch(2);
  Entry e;
  e.company = 2;
  e.byBatch = true;
  e.batch = batch;
  e.debit = {account(2, 5)};
  e.credit = {account(2, 11)};
  e.amount = money("8");
  e.date = QDate(2024, 3, 12);
  e.type = QStringLiteral("I");
  post(e);
  // The exporter mark is set directly in the table after posting. The entry is the company's only
  // one, as the count of 0 at the end shows, so the broad where clause touches nothing else.
  exec(QStringLiteral("update ITEM_LANCAMENTO set IT_SISTEMA_EXPORTADOR = '0' where ID_EMPRESA = 2"));

  // The texts are compared as a whole list, so earlier messages have to go first.
  presenter.clear();
  dialog->RD_SISTEMA_IMPORT->button(2)->click();
  dialog->chkFiltrarLote->click();
  dialog->edtLoteInicial->setValue(batch);
  // The range runs from the new batch to 0 and is refused. The text is the same as for a missing
  // system, although one is chosen by now.
  dialog->btnDesfazer->click(); // final batch 0
  EXPECT_EQ(presenter.texts(), QStringList({"Selecione o sistema exportador?"}));

  presenter.clear();
  // The answer has to be waiting before the click, because the question comes up while the click
  // is still being handled.
  presenter.answerYes();
  dialog->edtLoteFinal->setValue(batch);
  dialog->btnDesfazer->click();
  // The order matters: first the question whether to keep the result, then the report with the
  // number removed, 1 for the one entry posted above.
  EXPECT_EQ(presenter.texts(),
            QStringList({"O sistema desfez a importação do período!!!\nDeja gravar definitivamente?",
                         "1 lançamento(s) importado(s) excluído(s)."}));
  EXPECT_EQ(count(QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = 2")), 0);
  EXPECT_EQ(invariant(), QString());
  EXPECT_TRUE(dialog->isVisible()); // open for another run
  EXPECT_FALSE(dialog->prgAnimate->isVisible());
}

// The registration isn't tied to the fixture, so the test takes its class out again when it is
// done.
TEST_F(DlgDesfazerImportTest, TheMainWindowFindsTheScreen) {
  registerJournalScreens();
  EXPECT_TRUE(fw::IsScreenClassRegistered(QStringLiteral("TsysDlgDesfazerImport")));
  fw::UnregisterScreenClass(QStringLiteral("TsysDlgDesfazerImport"));
}

TEST_F(DlgDesfazerImportTest, Screenshot) {
  const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  const auto dialog = makeDialog();
  dialog->RD_SISTEMA_IMPORT->button(2)->click();
  dialog->adjustSize();
  // Pending layout and paint events are handled before the picture is taken. The folder has to
  // exist already, since saving a pixmap doesn't create it.
  QCoreApplication::processEvents();
  ASSERT_TRUE(dialog->grab().save(QDir(folder).filePath(QStringLiteral("dlg-desfazer-import.png"))));
  // While entries are being removed.
  dialog->prgAnimate->setMaximum(10);
  // The bar stands at 4 of 10. No undo runs here; the running look is set by hand.
  dialog->prgAnimate->setValue(4);
  // The casts give the list one element type, which the loop over a braced list needs.
  for (QWidget* w : {static_cast<QWidget*>(dialog->prgAnimate), static_cast<QWidget*>(dialog->labAnimate),
                     static_cast<QWidget*>(dialog->Animate1)})
    w->setVisible(true);
  QCoreApplication::processEvents();
  ASSERT_TRUE(dialog->grab().save(QDir(folder).filePath(QStringLiteral("dlg-desfazer-import-running.png"))));
}

} // namespace
