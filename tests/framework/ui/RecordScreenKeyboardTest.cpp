// A record screen docked among other controls, offscreen: its action keys
// work while the cursor is in one of its fields, Tab goes round its own
// controls, the focus given to it reaches its first field, a number field
// takes only numbers, its pages scroll in a small window, and the first
// search lists the records. With LD_SCREENSHOT_DIR set it also saves a
// picture of the screen at 640x480 there.

#include "tests/framework/db/RecordEditorFixture.h"
#include "tests/support/ClaimsKey.h"
#include "tests/support/QtTestApplication.h"

#include "framework/ui/record/DlgDefault.h"
#include "framework/ui/record/DlgDefaultDbEdit.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

using namespace ld;
using namespace ld::fw;

namespace {

class RecordScreenKeyboardTest : public test::RecordEditorFixture {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    RecordEditorFixture::SetUp();
    editor->defTable.fieldByName("ID_PEDIDO").setDisplayLabel(QStringLiteral("Número"));
    editor->defTable.fieldByName("PE_NOME").setDisplayLabel(QStringLiteral("Nome"));
    exec(QStringLiteral("insert into TST_PEDIDO (ID_PEDIDO, PE_NOME) values (1, 'PRIMEIRO')"));
    exec(QStringLiteral("insert into TST_PEDIDO (ID_PEDIDO, PE_NOME) values (2, 'SEGUNDO')"));

    // The main window's own controls beside the docked screen.
    host = std::make_unique<QWidget>();
    auto* layout = new QHBoxLayout(host.get());
    outside = new QLineEdit(host.get());
    outside->setObjectName(QStringLiteral("outside"));
    layout->addWidget(outside);
    e = editor.get();
    form = new TDlgDefault(std::move(editor), &rights, host.get());
    layout->addWidget(form, 1);
    auto* fields = new QFormLayout(form->tabMain);
    edtNumero = form->addFieldEdit(QStringLiteral("ID_PEDIDO"));
    edtNome = form->addFieldEdit(QStringLiteral("PE_NOME"));
    fields->addRow(QStringLiteral("Número:"), edtNumero);
    fields->addRow(QStringLiteral("Nome:"), edtNome);
    host->resize(900, 500);
    host->show();
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
  }

  void TearDown() override { host.reset(); }

  void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::ControlModifier) { QTest::keyClick(w, k, m); }
  QStringList stored() {
    return rows(QStringLiteral("select ID_PEDIDO, PE_NOME from TST_PEDIDO order by 1"));
  }

  std::unique_ptr<QWidget> host;
  QLineEdit* outside = nullptr;
  test::TestEditor* e = nullptr;
  TDlgDefault* form = nullptr;
  TDBEdit* edtNumero = nullptr;
  TDBEdit* edtNome = nullptr;
};

TEST_F(RecordScreenKeyboardTest, ActionKeysWorkWhileTheCursorIsInAField) {
  // One key per action, shown the same in the pop-up menu and the tool tip.
  EXPECT_EQ(form->acDelete->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
  EXPECT_EQ(form->acDelete->toolTip(), QStringLiteral("Excluir (Ctrl+E)"));
  for (QAction* a : {form->acNew, form->acEdit, form->acSave, form->acCancel, form->acDelete, form->acLocate,
                     form->acExecuteLocate}) {
    const auto* twin = form->defPopupMenu->findChild<QAction*>(a->objectName() + QLatin1Char('2'));
    ASSERT_NE(twin, nullptr) << a->objectName().toStdString();
    EXPECT_EQ(twin->shortcut(), a->shortcut()) << a->objectName().toStdString();
    EXPECT_TRUE(a->toolTip().endsWith(QStringLiteral(" (%1)").arg(a->shortcut().toString())));
  }

  test::EditorSteps::load(*e, QStringLiteral("ID_PEDIDO"), 1);
  new test::ClaimsKey(edtNome, QKeyCombination(Qt::ControlModifier, Qt::Key_E));
  edtNome->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), edtNome);

  presenter.answerNo();
  key(edtNome, Qt::Key_E); // a line edit's "end of line" otherwise
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Confirma exclusão deste registro ?")});
  EXPECT_EQ(stored().size(), 2);

  key(edtNome, Qt::Key_D);
  EXPECT_EQ(e->defTable.state(), TDataSetState::Edit);
  edtNome->end(false);
  QTest::keyClicks(edtNome, QStringLiteral(" A"));
  key(edtNome, Qt::Key_S);
  EXPECT_EQ(stored(), (QStringList{"1|PRIMEIRO A", "2|SEGUNDO"}));
  EXPECT_EQ(e->defTable.state(), TDataSetState::Browse);

  // The search: opened from the field, run from the search text; the code
  // range left as it came lists every record.
  edtNome->setFocus();
  key(edtNome, Qt::Key_L);
  ASSERT_TRUE(e->locateOpen());
  EXPECT_EQ(QApplication::focusWidget(), form->EditLocate);
  EXPECT_EQ(form->cboFieldLocate->currentText(), QStringLiteral("Número"));
  EXPECT_TRUE(form->edtValorInteiroInicial->text().isEmpty());
  EXPECT_TRUE(form->edtValorInteiroFinal->text().isEmpty());
  key(form->EditLocate, Qt::Key_F9);
  EXPECT_EQ(form->gridLocate->model()->rowCount(), 2);
  // A start typed narrows it from there; the end stays open.
  form->edtValorInteiroInicial->setText(QStringLiteral("2"));
  QTest::keyClick(form->edtValorInteiroInicial, Qt::Key_Return);
  EXPECT_EQ(form->gridLocate->model()->rowCount(), 1);
  key(form->gridLocate, Qt::Key_L);
  EXPECT_FALSE(e->locateOpen());

  edtNome->setFocus();
  key(edtNome, Qt::Key_N);
  EXPECT_EQ(e->defTable.state(), TDataSetState::Insert);
}

TEST_F(RecordScreenKeyboardTest, TabGoesRoundTheScreenAndItsFocusReachesTheFirstField) {
  // The code is typed only into a new record: looking at records, the
  // screen's focus goes to the name; inserting, to the code.
  outside->setFocus();
  form->setFocus();
  EXPECT_EQ(QApplication::focusWidget(), edtNome);
  ASSERT_TRUE(e->acNew());
  outside->setFocus();
  form->setFocus();
  EXPECT_EQ(QApplication::focusWidget(), edtNumero);

  // From the last field Tab comes back round to the first, never leaving
  // the screen; Shift+Tab goes round the other way.
  for (const bool forward : {true, false}) {
    SCOPED_TRACE(forward ? "Tab" : "Shift+Tab");
    QWidget* from = forward ? edtNome : edtNumero;
    QWidget* to = forward ? edtNumero : edtNome;
    from->setFocus();
    QList<QWidget*> visited;
    for (int i = 0; i < 10 && QApplication::focusWidget() != to; ++i) {
      QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                      forward ? Qt::NoModifier : Qt::ShiftModifier);
      visited << QApplication::focusWidget();
    }
    EXPECT_EQ(QApplication::focusWidget(), to);
    for (QWidget* w : visited)
      EXPECT_TRUE(form->isAncestorOf(w)) << w->metaObject()->className();
  }

  // Ctrl+S still reaches the screen after going round.
  QTest::keyClicks(edtNumero, QStringLiteral("3"));
  QTest::keyClicks(edtNome, QStringLiteral("TERCEIRO"));
  QTest::keyClick(edtNome, Qt::Key_Tab);
  ASSERT_TRUE(form->isAncestorOf(QApplication::focusWidget()));
  key(QApplication::focusWidget(), Qt::Key_S);
  EXPECT_EQ(stored().last(), QStringLiteral("3|TERCEIRO"));

  // With the search view open the focus goes to the search text.
  e->defTable.cancel();
  e->acLocate(true);
  form->cboFieldLocate->setCurrentIndex(form->cboFieldLocate->findText(QStringLiteral("Nome")));
  outside->setFocus();
  form->setFocus();
  EXPECT_EQ(QApplication::focusWidget(), form->EditLocate);
}

TEST_F(RecordScreenKeyboardTest, ANumberFieldTakesOnlyNumbersAndNamesWhatItCannotRead) {
  QSignalSpy refused(edtNumero, &TDBEdit::inputRefused);
  e->acNew();
  edtNumero->setFocus();
  QTest::keyClicks(edtNumero, QStringLiteral("1a2"));
  EXPECT_EQ(edtNumero->text(), QStringLiteral("12"));
  ASSERT_EQ(refused.count(), 1);
  EXPECT_EQ(
      refused.first().first().toString(),
      QStringLiteral("O campo [Número] aceita somente números inteiros de [-2147483648] a [2147483647]"));
  edtNumero->selectAll();
  edtNumero->insert(QStringLiteral("R$ 5")); // as a paste does
  EXPECT_EQ(edtNumero->text(), QStringLiteral("12"));
  EXPECT_EQ(e->defTable.fieldByName("ID_PEDIDO").asInteger(), 12);

  // What may still become a number is taken as typed; it never reads, so
  // the save stops and names the field.
  edtNumero->clear();
  QTest::keyClicks(edtNumero, QStringLiteral("-"));
  QTest::keyClicks(edtNome, QStringLiteral("SEM NÚMERO"));
  form->acSave->trigger();
  ASSERT_EQ(form->ListViewErrors->topLevelItemCount(), 1);
  EXPECT_EQ(form->ListViewErrors->topLevelItem(0)->text(0),
            QStringLiteral("O valor digitado no campo [Número] não é válido: [-]"));
  EXPECT_EQ(edtNumero->text(), QStringLiteral("-"));
  EXPECT_EQ(stored().size(), 2);
  // "Posicionar no controle" from the message list (a window of its own on
  // a narrow screen) brings the field back to the keyboard.
  form->ListViewErrors->setCurrentItem(form->ListViewErrors->topLevelItem(0));
  form->focusSelectedError();
  EXPECT_EQ(QApplication::focusWidget(), edtNumero);

  QTest::keyClicks(edtNumero, QStringLiteral("9"));
  form->acSave->trigger();
  EXPECT_EQ(stored().first(), QStringLiteral("-9|SEM NÚMERO"));
}

TEST_F(RecordScreenKeyboardTest, PagesScrollInASmallWindowInsteadOfSqueezingTheirFields) {
  auto* tall = new QWidget(form->tabMain);
  tall->setMinimumHeight(700);
  static_cast<QFormLayout*>(form->tabMain->layout())->addRow(QStringLiteral("Outros:"), tall);
  host->resize(640, 480);
  QCoreApplication::processEvents();
  EXPECT_LE(host->height(), 480);
  EXPECT_TRUE(form->PageScroll->verticalScrollBar()->isVisible());
  EXPECT_GE(edtNome->height(), edtNome->sizeHint().height());
  // Whatever its page holds, the screen asks little height of the window:
  // the message list that appears below does not push it off the screen.
  EXPECT_LT(form->minimumSizeHint().height(), 300);
  e->acNew();
  form->acSave->trigger(); // nothing typed: the message list shows
  QCoreApplication::processEvents();
  EXPECT_GT(form->ListViewErrors->topLevelItemCount(), 0);
  EXPECT_LT(form->minimumSizeHint().height(), 300);
  EXPECT_LE(host->height(), 480);

  const QString shots = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (!shots.isEmpty()) {
    EXPECT_TRUE(host->grab().save(QDir(shots).filePath(QStringLiteral("record_640x480.png"))));
  }
}

} // namespace
