// The grouping page "Agrupar Lancamentos" and the grouping tool's dialog,
// offscreen: their start values and switches, and a run from each button.
// With LD_SCREENSHOT_DIR set, pictures of both go there.

#include "framework/ui/shell/FormFactory.h"
#include "journal/ui/AgruparPage.h"
#include "journal/ui/DlgAgruparLancamento.h"
#include "journal/ui/JournalScreens.h"
#include "tests/journal/JournalUser.h"
#include "tests/journal/db/EntryGroupsFixture.h"
#include "tests/support/QtTestApplication.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

using namespace ld;
using namespace ld::journal;
using namespace ld::test::journal;

namespace {

// Opens the grouping page and the grouping dialog over the journal database of EntryGroupsDb and
// checks both what they show and what they write. SetUp fixes the working month and the user's
// rights, importedBatch lays down entries that still lack a group, and groupedEntries counts the
// ones that have gained one. A run is driven by a button click, with the answer to its question
// given to the presenter beforehand. The start values have to be read before a test changes the
// period, because page and dialog keep what was set.
class EntryGroupsScreensTest : public EntryGroupsDb {
protected:
  // The Qt application comes first, since no widget can be built without one. Year and month are
  // set before a test builds its dialog, because the dialog takes its start period from the
  // session: 2024 and 3 give 1 to 31 March.
  void SetUp() override {
    test::QtTestApplication::ensure();
    EntryGroupsDb::SetUp();
    session.Ano = 2024;
    session.Mes = 3;
    giveJournalUser(*conn, kAna, {}, {2});
  }

  // Batch 7 with two imported entries of March, without groups of their own.
  void importedBatch() {
    // The batch is committed in its own transaction before the loop adds the entries that name it.
    // Both days, the 4th and the 9th, lie inside March, so a run over that month meets both
    // entries.
    db::TransactionGuard tx(*conn);
    insertBatch(*tx, 2, 7);
    tx.commit();
    for (const int day : {4, 9}) {
      const Posted p = entry(7, QDate(2024, 3, day), "10", {account(2, 5)}, {account(2, 11)});
      imported(p);
      ungroup(p);
    }
  }

  // Goes to the table and not to the screens, so it proves the grouping was written. After
  // importedBatch it gives 0, and after a full run over March it gives 2.
  qint64 groupedEntries() {
    return count(QStringLiteral("select count(*) from ITEM_LANCAMENTO where ID_EMPRESA = 2 and "
                                "ID_ITEM_GRUPO is not null"));
  }
};

TEST_F(EntryGroupsScreensTest, TheDialogStartsOnTheWorkingMonthAndGroupsFromItsButton) {
  TsysDlgAgruparLancamento dialog(modules, session, presenter);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Agrupar de Lançamentos"));
  EXPECT_EQ(dialog.def_labDescComentario->text(), QStringLiteral("Selecione o período desejado"));
  EXPECT_EQ(dialog.btnAgrupar->text(), QStringLiteral("&Agrupar"));
  EXPECT_EQ(dialog.def_btnCancelar->text(), QStringLiteral("&Fechar"));
  EXPECT_EQ(dialog.chkPartidaSimples->text(), QStringLiteral("Agrupar lançamentos de partida simples?"));
  EXPECT_EQ(dialog.cboMesInicial->count(), 12);
  EXPECT_EQ(dialog.cboMesInicial->currentText(), QStringLiteral("Março"));
  EXPECT_EQ(dialog.cboMesFinal->currentText(), QStringLiteral("Março"));
  EXPECT_EQ(dialog.cboAno->itemText(0), QStringLiteral("1995"));
  // The list ends at next year but not before 2020: a clock in 2015 gives max(2020, 2016) = 2020,
  // one in 2024 gives 2025.
  EXPECT_EQ(dialog.cboAno->itemText(dialog.cboAno->count() - 1).toInt(),
            std::max(2020, QDate::currentDate().year() + 1));
  EXPECT_EQ(dialog.cboAno->currentText(), QStringLiteral("2024"));
  EXPECT_EQ(dialog.dtDataInicial->date(), QDate(2024, 3, 1));
  EXPECT_EQ(dialog.dtDataFinal->date(), QDate(2024, 3, 31));
  // The pickers show the period from the start but stay locked while the month lists decide it.
  EXPECT_FALSE(dialog.dtDataInicial->isEnabled());
  EXPECT_TRUE(dialog.cboAno->isEnabled());
  EXPECT_FALSE(dialog.prgAnimate->isVisible());

  // Months of the year: first day of the first to last day of the last.
  dialog.cboMesInicial->setCurrentIndex(1);
  // The list index counts from 0, so 1 is February and 3 is April. The period must then end on the
  // 30th, the real last day of April.
  dialog.cboMesFinal->setCurrentIndex(3);
  EXPECT_EQ(dialog.period()->first, QDate(2024, 2, 1));
  EXPECT_EQ(dialog.period()->last, QDate(2024, 4, 30));
  // "Informar Data" takes the two pickers instead.
  dialog.chkInformarData->click();
  EXPECT_TRUE(dialog.dtDataInicial->isEnabled());
  EXPECT_FALSE(dialog.cboMesInicial->isEnabled());
  EXPECT_FALSE(dialog.cboAno->isEnabled());
  // The month lists still say February to April here. The pickers kept March, which shows that
  // changing the lists does not move them.
  EXPECT_EQ(dialog.period()->first, QDate(2024, 3, 1));
  EXPECT_EQ(dialog.period()->last, QDate(2024, 3, 31));

  importedBatch();
  // The answer has to be waiting before the click, because the question comes up while the click
  // is still being handled.
  presenter.answerYes();
  dialog.btnAgrupar->click();
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral(
                                   "O sistema concluiu o processamento!!!\nDeseja gravar definitivamente?")});
  EXPECT_EQ(groupedEntries(), 2);
  // The progress bar is hidden again once the run is over, as it was before it.
  EXPECT_FALSE(dialog.prgAnimate->isVisible());

  registerJournalScreens();
  EXPECT_TRUE(fw::IsScreenClassRegistered(QStringLiteral("TsysDlgAgruparLancamento")));
}

TEST_F(EntryGroupsScreensTest, TheToolNeedsTheEditRightOfTheJournal) {
  importedBatch();
  // Only the edit right is taken away. Insert and remove stay granted, so the refusal below can
  // come from nothing else.
  giveJournalUser(*conn, kAna, {.insert = true, .edit = false, .remove = true});
  TsysDlgAgruparLancamento dialog(modules, session, presenter);
  dialog.btnAgrupar->click();
  EXPECT_EQ(presenter.texts(),
            QStringList{QStringLiteral("Usuário não tem acesso para alterar Lancamentos Contábeis !!!")});
  // The refusal comes before any work: both imported entries still have no group.
  EXPECT_EQ(groupedEntries(), 0);

  // The right is asked when the tool runs, not when it opens.
  giveJournalUser(*conn, kAna);
  presenter.clear();
  presenter.answerYes();
  dialog.btnAgrupar->click();
  EXPECT_EQ(groupedEntries(), 2);
}

TEST_F(EntryGroupsScreensTest, ThePageListsTheBatchesItGroups) {
  AgruparPage page(modules, context);
  page.show();
  EXPECT_EQ(page.lb_status_sincronizar->text(), QStringLiteral("Agrupando Lote : 0000"));
  EXPECT_EQ(page.btn_grp->text(), QStringLiteral("Sincronizar e Agrupar Lancamentos"));
  EXPECT_EQ(page.dbg_lotes->horizontalHeaderItem(0)->text(), QStringLiteral("Empresa"));
  EXPECT_EQ(page.dbg_lotes->horizontalHeaderItem(1)->text(), QStringLiteral("Número do Lote"));
  // No dates until the user gives them.
  EXPECT_FALSE(page.firstDate().isValid());
  EXPECT_FALSE(page.lastDate().isValid());
  // A click on an empty picker starts it from today.
  QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // The event goes to the line edit inside the date picker, which is the child a real click on the
  // text would hit. sendEvent returns after delivery, so the date can be read on the next line.
  QApplication::sendEvent(page.edt_data_fim->findChild<QLineEdit*>(), &click);
  EXPECT_EQ(page.lastDate(), QDate::currentDate());
  // The click fills only the picker it landed on; the first date stays empty.
  EXPECT_FALSE(page.firstDate().isValid());

  importedBatch();
  // Replaces the end date that the click above had set to today.
  page.setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 31));
  int grouped = 0;
  QObject::connect(&page, &AgruparPage::grouped, [&] { ++grouped; });
  presenter.answerYes();
  page.btn_grp->click();
  // The order matters: first the question that the prepared yes answers, then the report at the
  // end of the run.
  EXPECT_EQ(presenter.texts(),
            QStringList({QStringLiteral("Deseja Sincronizar todos os lotes desse periodo?"),
                         QStringLiteral("Lançamentos Agrupados")}));
  // Must stop the test on a wrong count, since item(0, 0) is null in an empty table and the next
  // lines read through it.
  ASSERT_EQ(page.dbg_lotes->rowCount(), 1);
  EXPECT_EQ(page.dbg_lotes->item(0, 0)->text(), QStringLiteral("2"));
  EXPECT_EQ(page.dbg_lotes->item(0, 1)->text(), QStringLiteral("7"));
  EXPECT_EQ(page.lb_status_sincronizar->text(), QStringLiteral("Agrupando Lote: 7"));
  EXPECT_EQ(groupedEntries(), 2);
  // The signal comes once for the whole run, not once for each entry: two entries were grouped.
  EXPECT_EQ(grouped, 1);
}

TEST_F(EntryGroupsScreensTest, Screenshot) {
  const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  // Without a target folder the test counts as skipped, not as passed, and touches no data.
  if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  importedBatch();

  TsysDlgAgruparLancamento dialog(modules, session, presenter);
  dialog.show();
  dialog.adjustSize();
  // Lets the pending show and layout events run, so that the picture has the final sizes.
  QCoreApplication::processEvents();
  ASSERT_TRUE(dialog.grab().save(QDir(folder).filePath(QStringLiteral("dlg-agrupar-lancamento.png"))));

  AgruparPage page(modules, context);
  page.resize(900, 420);
  page.show();
  page.setPeriod(QDate(2024, 3, 1), QDate(2024, 3, 31));
  presenter.answerYes();
  // The dialog above was only shown, so the batch is still ungrouped here and the page has a row
  // to list in its picture.
  page.btn_grp->click();
  QCoreApplication::processEvents();
  ASSERT_TRUE(page.grab().save(QDir(folder).filePath(QStringLiteral("agrupar-lancamentos-page.png"))));
}

} // namespace
