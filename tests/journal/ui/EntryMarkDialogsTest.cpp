// The LALUR and FCont dialogs offscreen: their texts, what they open with,
// the code edits beside the account lookups and what they return. With
// LD_SCREENSHOT_DIR set, Screenshot saves a picture of each there.

#include "tests/support/QStringPrinter.h"

#include "journal/ui/DlgConfiguracaoFCont.h"
#include "journal/ui/DlgParametroLalur.h"
#include "tests/support/QtTestApplication.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace ld;
using namespace ld::journal;

namespace {

// Drives the two mark dialogs without the entry page: each is built from start values, worked
// through its widgets, and then asked for its result with choice() or values(). The dialogs are
// shown but not run modally, so a test can go on reading them after OK has closed them. The FCont
// dialog needs an account list as well, which accounts() supplies, and it ties a code edit and a
// lookup together for each account.
class EntryMarkDialogsTest : public ::testing::Test {
protected:
  void SetUp() override { test::QtTestApplication::ensure(); }

  // The order counts: the lookups list the accounts in this sequence, so index 2 is CAPITAL SOCIAL
  // with id 1013, which a test below relies on.
  static std::vector<IdName> accounts() {
    return {{1005, QStringLiteral("CAIXA")},
            {1011, QStringLiteral("FORNECEDOR A")},
            {1013, QStringLiteral("CAPITAL SOCIAL")}};
  }
};

TEST_F(EntryMarkDialogsTest, TheLalurDialogShowsTheFourMarksAndReturnsTheChosenOne) {
  // Index -1 stands for an entry without a mark, so none of the four buttons may start checked.
  // The complement is still taken over.
  TsysDlgParametroLalur dialog(-1, QStringLiteral("antes"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Parametrização L.A.L.U.R."));
  EXPECT_EQ(dialog.def_labDescComentario->text(),
            QStringLiteral("Selecione a opção desejada em seguida clique no botão Ok."));
  EXPECT_EQ(dialog.rgLalur->title(), QStringLiteral("Parametrização do L.A.L.U.R."));
  const QStringList expected{QStringLiteral("A conta de DÉBITO entra como uma adição no L.A.L.U.R."),
                             QStringLiteral("A conta de DÉBITO entra como uma exclusão no L.A.L.U.R."),
                             QStringLiteral("A conta de CRÉDITO entra como uma adição no L.A.L.U.R."),
                             QStringLiteral("A conta de CRÉDITO entra como uma exclusão no L.A.L.U.R.")};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(dialog.item(i)->text(), expected.at(i));
    EXPECT_FALSE(dialog.item(i)->isChecked());
  }
  EXPECT_EQ(dialog.btnOk->text(), QStringLiteral("&OK"));
  EXPECT_EQ(dialog.edtHistoricoComplementar->maxLength(), 100);
  // Untouched, the dialog gives back exactly what it was opened with, -1 included.
  EXPECT_EQ(dialog.choice().index, -1);
  EXPECT_EQ(dialog.choice().complement, QStringLiteral("antes"));

  dialog.show();
  QTest::mouseClick(dialog.item(2), Qt::LeftButton);
  dialog.edtHistoricoComplementar->setText(QStringLiteral("X"));
  QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The index returned is the position of the button counted from 0: the third text, credit as an
  // addition, gives 2.
  EXPECT_EQ(dialog.choice().index, 2);
  EXPECT_EQ(dialog.choice().complement, QStringLiteral("X"));

  // The other direction: an entry already marked 3 opens with the fourth button checked and
  // returns 3 without a click.
  TsysDlgParametroLalur marked(3, QString());
  EXPECT_TRUE(marked.item(3)->isChecked());
  EXPECT_EQ(marked.choice().index, 3);
}

TEST_F(EntryMarkDialogsTest, TheFContDialogShowsItsValuesAndTheCodeEditsFollowTheLookups) {
  // 9999 is not an account of the lookup: it shows empty and returns 0.
  const FContValues shown{QDate(2024, 3, 4), 1011, 1005, QStringLiteral("PAGAMENTO"),
                          QDate(),           9999, 1013, QStringLiteral("ENCERRAMENTO")};
  TsysDlgConfiguracaoFCont dialog(accounts(), shown);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Configuração FCont"));
  EXPECT_EQ(dialog.def_labDescComentario->text(),
            QStringLiteral("Selecione a opção desejada em seguida clique no botão Ok."));
  EXPECT_EQ(dialog.grpFiscal->title(), QStringLiteral("    Lançamento Fiscal"));
  EXPECT_EQ(dialog.grpEncerramento->title(), QStringLiteral("    Lançamento de Encerramento Fiscal"));
  EXPECT_EQ(dialog.chkExpurgado->text(), QStringLiteral("Lancamento Expurgado"));
  // The box is ticked and locked, so the user can read the state but not change it here.
  EXPECT_TRUE(dialog.chkExpurgado->isChecked());
  EXPECT_FALSE(dialog.chkExpurgado->isEnabled());
  EXPECT_EQ(dialog.btnOk->text(), QStringLiteral("&OK"));
  EXPECT_EQ(dialog.def_btnCancelar->text(), QStringLiteral("&Fechar"));
  EXPECT_EQ(dialog.edtHistoricoF->maxLength(), 100);
  EXPECT_EQ(dialog.edtHistoricoEF->maxLength(), 100);

  EXPECT_EQ(dialog.debitoF.code->text(), QStringLiteral("1011"));
  EXPECT_EQ(dialog.debitoF.lookup->currentText(), QStringLiteral("FORNECEDOR A"));
  EXPECT_EQ(dialog.creditoF.lookup->currentText(), QStringLiteral("CAIXA"));
  // An account missing from the list clears both halves of the pair, the code as well as the
  // lookup, so 9999 is not left on view.
  EXPECT_EQ(dialog.debitoEF.code->text(), QString());
  EXPECT_EQ(dialog.debitoEF.lookup->currentIndex(), -1);
  // Only the unknown account changes on the way through, from 9999 to 0. The empty second date
  // comes back empty and is not replaced by today. The extra parentheses keep the commas inside
  // the braces from splitting the macro's arguments.
  EXPECT_EQ(dialog.values(), (FContValues{QDate(2024, 3, 4), 1011, 1005, QStringLiteral("PAGAMENTO"), QDate(),
                                          0, 1013, QStringLiteral("ENCERRAMENTO")}));

  dialog.show();
  dialog.activateWindow();
  // Focus events reach a widget only in the active window. Without this wait, leaving a code edit
  // below might trigger nothing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  // Leaving a code edit selects its account; an unknown code empties the
  // lookup.
  struct Case {
    const char* typed;
    int account;
  };
  // The sequence is deliberate: 77 follows a valid 1013, so it has to clear a selected account and
  // not merely leave an empty one. The last case shows that the edit recovers after two empty
  // results.
  for (const Case& c : {Case{"1013", 1013}, Case{"77", 0}, Case{"", 0}, Case{"1005", 1005}}) {
    SCOPED_TRACE(c.typed);
    dialog.debitoEF.code->setFocus();
    dialog.debitoEF.code->clear();
    QTest::keyClicks(dialog.debitoEF.code, QString::fromLatin1(c.typed));
    // Moving the focus to the history is what ends the code edit; nothing here presses Enter.
    dialog.edtHistoricoEF->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.values().debitEF, c.account);
  }
  // Letters do not reach a code edit.
  dialog.creditoEF.code->clear();
  // Typed key by key, so the filter sees each character: a, b and c are dropped and the digits 1,
  // 0, 1, 1 remain.
  QTest::keyClicks(dialog.creditoEF.code, QStringLiteral("1a0b1c1"));
  EXPECT_EQ(dialog.creditoEF.code->text(), QStringLiteral("1011"));
  // A choice in the lookup writes its id into the code edit.
  dialog.creditoF.lookup->setCurrentIndex(2);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the test
  // emits it itself.
  emit dialog.creditoF.lookup->activated(2);
  EXPECT_EQ(dialog.creditoF.code->text(), QStringLiteral("1013"));
  EXPECT_EQ(dialog.values().creditF, 1013);

  dialog.edtDataEF->setDate(QDate(2024, 12, 31));
  QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The date that was empty at the start now comes back as set, read after the dialog has closed.
  EXPECT_EQ(dialog.values().dateEF, QDate(2024, 12, 31));
}

TEST_F(EntryMarkDialogsTest, Screenshot) {
  const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  // An ASSERT inside the lambda leaves only the lambda. If the first picture cannot be saved, the
  // test fails but still tries the second.
  const auto save = [&folder](QWidget* w, const char* name) {
    w->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->grab().save(QDir(folder).filePath(QString::fromLatin1(name))));
  };
  {
    TsysDlgParametroLalur dialog(2, QStringLiteral("ADIÇÃO DE MULTA INDEDUTÍVEL"));
    save(&dialog, "dlg-parametro-lalur.png");
  }
  {
    // All eight values are filled and both accounts of each half are in the list, so no field of
    // the picture is blank.
    TsysDlgConfiguracaoFCont dialog(accounts(),
                                    {QDate(2024, 3, 4), 1011, 1005, QStringLiteral("PAGAMENTO FORNECEDOR"),
                                     QDate(2024, 12, 31), 1013, 1005, QStringLiteral("ENCERRAMENTO FISCAL")});
    save(&dialog, "dlg-configuracao-fcont.png");
  }
}

} // namespace
