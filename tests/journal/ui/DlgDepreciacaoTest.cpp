// The depreciation dialog's wiring, offscreen: its texts and start values,
// both buttons reaching the run and the undo, and the close without a head
// office. With LD_SCREENSHOT_DIR set it also saves a picture of the dialog.

#include "journal/ui/DlgDepreciacao.h"
#include "framework/ui/shell/FormFactory.h"
#include "journal/ui/JournalScreens.h"
#include "tests/journal/db/DepreciationFixture.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/RecordingPresenter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>

using namespace ld;
using namespace ld::journal;
using namespace ld::test::journal;

namespace {

// Runs the depreciation dialog against a database and checks that its controls reach the run and
// the undo. makeDialog builds and shows it on the fixture's session, and the recording presenter
// supplies answers and collects messages. Tests prepare assets or the head office before the
// dialog is built, then pick months, click and read the entries back through depreciationItems.
class DlgDepreciacaoTest : public DepreciationDb {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    DepreciationDb::SetUp();
  }

  std::unique_ptr<TsysDlgDepreciacao> makeDialog() {
    auto dialog = std::make_unique<TsysDlgDepreciacao>(modules, session, presenter);
    dialog->show();
    // Work queued while the dialog was being shown is done here, before a test looks at it.
    QCoreApplication::processEvents();
    return dialog;
  }

  // A member, so it outlives the dialogs, which are locals of the tests.
  test::RecordingPresenter presenter;
};

TEST_F(DlgDepreciacaoTest, StartsOnTheWorkingMonthWithCorrectionOff) {
  const auto dialog = makeDialog();
  EXPECT_TRUE(dialog->isOpen());
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Depreciação"));
  EXPECT_EQ(dialog->def_labComentario->text(),
            QStringLiteral("Efetua ou desfaz o processo de depreciação e correção "));
  EXPECT_EQ(dialog->def_labDescComentario->text(),
            QStringLiteral("Selecione um período em seguida clique em Depreciar"));
  EXPECT_EQ(dialog->btnDepreciar->text(), QStringLiteral("Depreciar / Corrigir"));
  EXPECT_EQ(dialog->btnDesfazer->text(), QStringLiteral("&Desfazer"));
  EXPECT_EQ(dialog->def_btnCancelar->text(), QStringLiteral("&Fechar"));
  EXPECT_EQ(dialog->chkCorrigir->text(), QStringLiteral("Correção monetária"));
  EXPECT_TRUE(dialog->chkCorrigir->isVisible());
  // Shown but disabled: the user sees the option and cannot tick it.
  EXPECT_FALSE(dialog->chkCorrigir->isEnabled());
  EXPECT_FALSE(dialog->chkCorrigir->isChecked());

  EXPECT_EQ(dialog->cboMesInicial->count(), 12);
  EXPECT_EQ(dialog->cboMesInicial->itemText(0), QStringLiteral("Janeiro"));
  EXPECT_EQ(dialog->cboMesFinal->itemText(11), QStringLiteral("Dezembro"));
  // Both month lists start on the session's month, so an untouched dialog covers a single month.
  EXPECT_EQ(dialog->cboMesInicial->currentText(), QStringLiteral("Março"));
  EXPECT_EQ(dialog->cboMesFinal->currentText(), QStringLiteral("Março"));
  EXPECT_EQ(dialog->cboAno->itemText(0), QStringLiteral("1995"));
  // The last year depends on the clock: in 2024 it is max(2030, 2025) = 2030, in 2035 it would be
  // 2036. A fixed number here would fail in later years.
  EXPECT_EQ(dialog->cboAno->itemText(dialog->cboAno->count() - 1).toInt(),
            std::max(2030, QDate::currentDate().year() + 1));
  EXPECT_EQ(dialog->cboAno->currentText(), QStringLiteral("2024"));
  EXPECT_EQ(presenter.texts(), QStringList());
}

TEST_F(DlgDepreciacaoTest, TheButtonsRunAndUndoTheChosenMonths) {
  boughtEarlier(1, "12000");
  const auto dialog = makeDialog();
  // Index 1 is February, as the list starts with January at 0; the final month stays on March, so
  // two months are run.
  dialog->cboMesInicial->setCurrentIndex(1);
  dialog->btnDepreciar->click();
  EXPECT_EQ(presenter.texts(), QStringList({"Operação concluída !!!"}));
  // One line for each month, dated on its last day; 2024 is a leap year, hence 29/02.
  EXPECT_EQ(depreciationItems(1), QStringList({"29/02 19 14/7 99,96", "31/03 19 14/7 99,96"}));

  presenter.clear();
  // The undo asks before it is made final, and the answer has to be ready when the button is
  // clicked.
  presenter.answerYes();
  // From March to March, so February lies outside the undo and its entry must survive.
  dialog->cboMesInicial->setCurrentIndex(2);
  dialog->btnDesfazer->click();
  EXPECT_EQ(
      presenter.texts(),
      QStringList({"O sistema desfez a depreciação/correção do período!!!\nDeja gravar definitivamente?"}));
  EXPECT_EQ(depreciationItems(1), QStringList({"29/02 19 14/7 99,96"}));
  EXPECT_TRUE(dialog->isVisible()); // open for another run
  EXPECT_EQ(invariant(), QString());
}

TEST_F(DlgDepreciacaoTest, WithoutAHeadOfficeItSaysSoAndCloses) {
  // Done before the dialog is built, because the head office is looked up while it opens.
  exec(QStringLiteral("update FILIAL set FL_MATRIZ = 'N' where ID_EMPRESA = 1"));
  const auto dialog = makeDialog();
  EXPECT_EQ(presenter.texts(), QStringList({"Você precisa informar uma matriz !!! "}));
  // Lets the pending close happen; the message comes first and the dialog disappears afterwards.
  QCoreApplication::processEvents();
  EXPECT_FALSE(dialog->isVisible());
  presenter.clear();
  // The widgets still exist after the close, so the button can be clicked; the cleared presenter
  // shows that the click reports nothing.
  dialog->btnDepreciar->click();
  EXPECT_EQ(presenter.texts(), QStringList());
}

TEST_F(DlgDepreciacaoTest, TheMainWindowFindsTheScreen) {
  registerJournalScreens();
  EXPECT_TRUE(fw::IsScreenClassRegistered(QStringLiteral("TsysDlgDepreciacao")));
  // The registry outlives the fixture, so the entry is taken out again.
  fw::UnregisterScreenClass(QStringLiteral("TsysDlgDepreciacao"));
}

TEST_F(DlgDepreciacaoTest, Screenshot) {
  const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  const auto dialog = makeDialog();
  // Fits the dialog to its contents, then lets the new layout settle before the grab.
  dialog->adjustSize();
  QCoreApplication::processEvents();
  ASSERT_TRUE(dialog->grab().save(QDir(folder).filePath(QStringLiteral("dlg-depreciacao.png"))));
}

} // namespace
