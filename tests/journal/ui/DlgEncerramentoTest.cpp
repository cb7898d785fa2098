// The closing dialog's wiring, offscreen: its texts and start values, a
// closing and an undo from its buttons, and the dialog that goes away
// without a head office. With LD_SCREENSHOT_DIR set it also saves a
// picture of the dialog there.

#include "journal/ui/DlgEncerramento.h"
#include "framework/ui/shell/FormFactory.h"
#include "journal/ui/JournalScreens.h"
#include "tests/journal/db/ClosingFixture.h"
#include "tests/support/QtTestApplication.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace ld;
using namespace ld::journal;
using namespace ld::test::journal;

namespace {

// Adds the dialog to ClosingDb, which supplies the session, modules and presenter used here along
// with the posting and reading helpers.
class DlgEncerramentoTest : public ClosingDb {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    ClosingDb::SetUp();
  }

  // The session is opened for the company before the dialog is built from it. Anything the dialog
  // reads while it is constructed, such as the head office, has to be in the database before this
  // call.
  std::unique_ptr<TsysDlgEncerramento> makeDialog(int company = 1) {
    openSession(company);
    auto dialog = std::make_unique<TsysDlgEncerramento>(modules, session, presenter);
    dialog->show();
    return dialog;
  }
};

TEST_F(DlgEncerramentoTest, StartsOnTheWorkingMonthWithTheTextsOfTheDialog) {
  const auto dialog = makeDialog();
  // Readiness depends on the company having a head office; the test without one gets false here.
  EXPECT_TRUE(dialog->isReady());
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Encerramento Rarorivu"));
  EXPECT_EQ(dialog->def_labComentario->text(),
            QStringLiteral("Efetua ou desfaz o encerramento contábil da empresa atual"));
  EXPECT_EQ(dialog->def_labDescComentario->text(), QStringLiteral("Selecione o período desejado"));
  EXPECT_EQ(dialog->btnEncerrar->text(), QStringLiteral("&Encerrar"));
  EXPECT_EQ(dialog->btnEncerrar->toolTip(), QStringLiteral("Efetua o encerramento do período"));
  EXPECT_EQ(dialog->btnDesfazer->text(), QStringLiteral("&Desfazer"));
  EXPECT_EQ(dialog->btnDesfazer->toolTip(),
            QStringLiteral("Desfaz o processo de encerramento do período selecionado"));
  EXPECT_EQ(dialog->def_btnCancelar->text(), QStringLiteral("&Fechar"));
  EXPECT_EQ(dialog->labAnimate->text(),
            QStringLiteral("Excluindo lancamentos de encerramento definitivamente ..."));
  EXPECT_FALSE(dialog->labAnimate->isVisible());
  EXPECT_FALSE(dialog->prgAnimate->isVisible());

  EXPECT_EQ(dialog->cboMesInicial->count(), 12);
  EXPECT_EQ(dialog->cboMesInicial->itemText(0), QStringLiteral("Janeiro"));
  EXPECT_EQ(dialog->cboMesFinal->itemText(11), QStringLiteral("Dezembro"));
  EXPECT_EQ(dialog->cboMesInicial->currentText(), QStringLiteral("Dezembro"));
  EXPECT_EQ(dialog->cboMesFinal->currentText(), QStringLiteral("Dezembro"));
  EXPECT_EQ(dialog->cboAno->itemText(0), QStringLiteral("1995"));
  // The upper end moves with the clock: 2030 up to the year 2029, afterwards the year that follows
  // the current one.
  EXPECT_EQ(dialog->cboAno->itemText(dialog->cboAno->count() - 1).toInt(),
            std::max(2030, QDate::currentDate().year() + 1));
  EXPECT_EQ(dialog->cboAno->currentText(), QStringLiteral("2024"));
  // Opening the dialog for a company with a head office raises no message.
  EXPECT_EQ(presenter.texts(), QStringList());
}

TEST_F(DlgEncerramentoTest, TheButtonsCloseAndUndoTheChosenPeriod) {
  postYear(1);
  const auto dialog = makeDialog();
  // Only the first month moves. The last one stays on December, so the period is the whole of
  // 2024.
  dialog->cboMesInicial->setCurrentIndex(0);
  bool shown = false;
  // One answer for each of the three runs below: two closings and one undo. They are queued up
  // front because the questions appear during the clicks.
  presenter.answerYes();
  presenter.answerYes();
  presenter.answerYes();
  // The bar is up while the earlier closing goes.
  QTimer probe;
  // The flag only ever goes from false to true, so one sighting of the bar is enough. The lambda
  // holds references to shown and dialog, and probe is declared after both, so it is gone before
  // they are.
  QObject::connect(&probe, &QTimer::timeout, [&] { shown = shown || dialog->prgAnimate->isVisible(); });
  // An interval of 0 fires whenever events are processed. The clicks return only when their run is
  // over, so the probe can fire only if the run itself lets events through.
  probe.start(0);
  dialog->btnEncerrar->click();
  EXPECT_EQ(closingItems(1).size(), 4);
  // Closing the same period again replaces the earlier closing: there are still 4 items, where
  // adding to them would give 8.
  dialog->btnEncerrar->click();
  EXPECT_EQ(closingItems(1).size(), 4);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(dialog->prgAnimate->isVisible());
  dialog->btnDesfazer->click();
  EXPECT_EQ(closingItems(1), QStringList());
  // Both closings ask the same question, and the undo has its own. The list is exact, so no
  // further message may appear.
  EXPECT_EQ(
      presenter.texts(),
      QStringList(
          {QStringLiteral("O sistema concluiu o Encerramento!!!\nDeja gravar definitivamente?"),
           QStringLiteral("O sistema concluiu o Encerramento!!!\nDeja gravar definitivamente?"),
           QStringLiteral("O sistema desfez o encerramento do período!!!\nDeja gravar definitivamente?")}));
  EXPECT_EQ(invariant(), QString());
}

TEST_F(DlgEncerramentoTest, WithoutAYearNothingRuns) {
  postYear(1);
  const auto dialog = makeDialog();
  // Index -1 leaves the year list without a choice, so no period can be formed from the months.
  dialog->cboAno->setCurrentIndex(-1);
  dialog->btnEncerrar->click();
  dialog->btnDesfazer->click();
  EXPECT_EQ(presenter.texts(),
            QStringList({QStringLiteral("Data Inválida !!!"), QStringLiteral("Data Inválida !!!")}));
  // The year has been posted and would give items to close, so an empty list shows that the
  // refused click wrote nothing.
  EXPECT_EQ(closingItems(1), QStringList());
}

TEST_F(DlgEncerramentoTest, WithoutAHeadOfficeTheDialogSaysSoAndCloses) {
  // Takes the head office mark from every branch of company 1. It has to happen before the dialog
  // is constructed, since isReady() is already false right after that.
  exec(QStringLiteral("update FILIAL set FL_MATRIZ = 'N' where ID_EMPRESA = 1"));
  openSession(1);
  // Built directly and not through makeDialog, because exec() below does the showing and runs the
  // dialog's own event loop.
  TsysDlgEncerramento dialog(modules, session, presenter);
  EXPECT_FALSE(dialog.isReady());
  // A guard, should the dialog stay open.
  QTimer::singleShot(5000, &dialog, [&] { dialog.done(42); });
  // The dialog rejects itself. The guard would end it with 42, which is neither Rejected (0) nor
  // Accepted (1), so a dialog that stays open fails this comparison after five seconds and doesn't
  // hang the run.
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_EQ(presenter.texts(MessageKind::Error),
            QStringList{QStringLiteral("Você precisa informar uma matriz !!! ")});
}

TEST_F(DlgEncerramentoTest, IsRegisteredForItsMenuEntry) {
  registerJournalScreens();
  EXPECT_TRUE(fw::IsScreenClassRegistered(QStringLiteral("TsysDlgEncerramento")));
  // Removes the class again so that the registration doesn't outlast the test.
  fw::UnregisterScreenClass(QStringLiteral("TsysDlgEncerramento"));
}

TEST_F(DlgEncerramentoTest, Screenshot) {
  const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  const auto dialog = makeDialog();
  dialog->cboMesInicial->setCurrentIndex(0);
  dialog->adjustSize();
  // Lets layout and painting catch up with adjustSize before the picture is taken.
  QCoreApplication::processEvents();
  ASSERT_TRUE(dialog->grab().save(QDir(folder).filePath(QStringLiteral("dlg-encerramento.png"))));
  // While closing items are being removed.
  dialog->prgAnimate->setMaximum(10);
  // Set by hand to 4 of 10, since no closing runs in this test.
  dialog->prgAnimate->setValue(4);
  dialog->prgAnimate->setVisible(true);
  dialog->labAnimate->setVisible(true);
  QCoreApplication::processEvents();
  ASSERT_TRUE(dialog->grab().save(QDir(folder).filePath(QStringLiteral("dlg-encerramento-running.png"))));
}

} // namespace
