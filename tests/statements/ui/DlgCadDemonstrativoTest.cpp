// The statement form, offscreen, on a fresh database: the located
// statement's tree with its lazy expand buttons and hints, the actions and
// the duplicate button of a browse-only user, the type combo choosing the
// template, the question before unsaved line edits are dropped. With
// LD_SCREENSHOT_DIR set it also saves a picture of the tree page there.

#include "tests/statements/db/StatementFixture.h"
#include "tests/support/QtTestApplication.h"

#include "statements/ui/DlgCadDemonstrativo.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

using namespace ld;
using namespace ld::fw;
using ld::statements::StatementEditor;
using ld::statements::TDlgCadDemonstrativo;

namespace {

// Seeds statement 7 with a small two-level tree, shows the form on it and works it through its
// widgets, actions and message answers. The form is built around an editor that is already open
// and carries the user's rights; the statement is then located and the pending events run, so a
// test starts with a filled tree. What happened is read from the widgets, from the questions the
// presenter recorded and, for the dropped edit, from the database. An answer has to be queued
// before the action that asks for it.
class DlgCadDemonstrativoTest : public test::StatementFixture {
protected:
  void SetUp() override {
    // Widgets need a running application object, so it is ensured before anything else is set up.
    test::QtTestApplication::ensure();
    StatementFixture::SetUp();
    addStatement(1, 7, QStringLiteral("DRE PRÓPRIA"));
    addLine(1, 7, 1, db::Value(), QStringLiteral("01"), QStringLiteral("RECEITA OPERACIONAL BRUTA"));
    addLine(1, 7, 2, 1, QStringLiteral("01.01"), QStringLiteral("VENDAS DE MERCADORIAS"),
            QStringLiteral("1"));
    addLine(1, 7, 3, 1, QStringLiteral("01.02"), QStringLiteral("PRESTAÇÃO DE SERVIÇOS"),
            QStringLiteral("1"));
    addLine(1, 7, 4, db::Value(), QStringLiteral("02"), QStringLiteral("DEDUÇÕES DA RECEITA"));
    addFormula(1, 7, 2, 1, QStringLiteral("( C(15) + C(16) )"), QDate(2024, 1, 1));
    addFormula(1, 7, 3, 1, QStringLiteral("( C(17) - I(2) )"), QDate(2023, 3, 1));
  }

  std::unique_ptr<TDlgCadDemonstrativo> makeForm(TSecurityOptions options = {taBrowse, taInsert, taEdit,
                                                                             taDelete}) {
    // The rights item belongs to the fixture and is overwritten by each call. Editor and form keep
    // a pointer to it, so it must outlive them.
    rights.setOptions(options);
    auto editor = std::make_unique<StatementEditor>(modules, control, presenter);
    // Replaces the editor's sleeper with one that returns at once, so a test never spends time in
    // it.
    editor->setSleeper([](int) {});
    editor->setMenuItem(&rights);
    editor->open();
    // Ownership of the editor passes to the form; from here on it is reached through the form's
    // statements().
    auto form = std::make_unique<TDlgCadDemonstrativo>(std::move(editor), &rights);
    form->resize(1000, 640);
    form->show();
    load(form->statements(), QStringLiteral("ID_DEMONSTRATIVO"), 7);
    QCoreApplication::processEvents();
    return form;
  }
};

TEST_F(DlgCadDemonstrativoTest, LocatedStatementShowsItsTreeLazilyWithHints) {
  auto f = makeForm();
  QTreeWidget* tree = f->TreeViewDemo;
  EXPECT_EQ(f->windowTitle(), QStringLiteral("Demonstrativo"));
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("RECEITA OPERACIONAL BRUTA"));
  // Not read yet: one placeholder child.
  ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("NewChild"));
  tree->expandItem(tree->topLevelItem(0));
  QCoreApplication::processEvents();
  ASSERT_EQ(tree->topLevelItem(0)->childCount(), 2);
  EXPECT_EQ(tree->topLevelItem(0)->child(1)->text(0), QStringLiteral("PRESTAÇÃO DE SERVIÇOS"));
  EXPECT_EQ(tree->toolTip(), QStringLiteral("Variáveis :\n@AnoAnterior = Ano do Período Inicial\n"
                                            "@AnoAtual     = Ano do Período Final"));
  EXPECT_EQ(f->memDI_TEXTO->toolTip(), QStringLiteral("Variáveis :\n@Total = Total da Expressão"));
  EXPECT_TRUE(f->mnuNovoItem->isEnabled());
  EXPECT_EQ(f->mnuNovoItem->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
  EXPECT_TRUE(f->btnDuplicar->isEnabled());
}

TEST_F(DlgCadDemonstrativoTest, BrowseOnlyUserHasTheTreeActionsDisabled) {
  auto f = makeForm({taBrowse});
  for (const QAction* a : {f->mnuNovoItem, f->mnuNovoSubItem, f->mnuFormula, f->mnuExcluirItem})
    EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
  EXPECT_FALSE(f->btnDuplicar->isEnabled());
  // The tree itself stays usable, since a user who may only browse still has to look through the
  // lines.
  EXPECT_TRUE(f->TreeViewDemo->isEnabled());
}

TEST_F(DlgCadDemonstrativoTest, RenamedLineIsAskedAboutOnCloseAndCancel) {
  auto f = makeForm();
  auto* inspector = f->findChild<QTableWidget*>(QStringLiteral("wwDataInspectorItem"));
  ASSERT_TRUE(inspector);
  // The next step writes by row position, so the row's caption is checked first.
  ASSERT_EQ(inspector->item(2, 0)->text(), QStringLiteral("Nome"));
  inspector->item(2, 1)->setText(QStringLiteral("RECEITA BRUTA"));
  QCoreApplication::processEvents();
  // The tree takes the new name as soon as the cell changes, before anything is saved.
  ASSERT_EQ(f->TreeViewDemo->topLevelItem(0)->text(0), QStringLiteral("RECEITA BRUTA"));

  presenter.clear();
  // Cancel at this question keeps the form open and the edit pending, which the cancel action
  // further down relies on.
  presenter.answerCancel();
  EXPECT_FALSE(f->close());
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(presenter.texts(),
            QStringList{"Os dados deste registro foram modificados.\n\nDeseja salvar as modificações ?"});

  presenter.clear();
  // Here yes confirms that the edit is dropped. The tree returns to the old name, and the query
  // below shows that the table never received the new one.
  presenter.answerYes();
  f->acCancel->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(presenter.texts(),
            QStringList{"Confirma cancelamento das alterações efetuadas neste registro ?"});
  EXPECT_EQ(f->TreeViewDemo->topLevelItem(0)->text(0), QStringLiteral("RECEITA OPERACIONAL BRUTA"));
  EXPECT_EQ(scalar(QStringLiteral("select DI_NOME from DEMONSTRATIVO_ITEM where ID_ITEM = 1")).toString(),
            QStringLiteral("RECEITA OPERACIONAL BRUTA"));
  // Nothing left to ask about.
  presenter.clear();
  EXPECT_TRUE(f->close());
  EXPECT_TRUE(presenter.texts().isEmpty());
}

TEST_F(DlgCadDemonstrativoTest, TypeComboSetsTheTemplate) {
  auto f = makeForm();
  // The record has to be in edit mode before the combo can write its fields.
  ASSERT_TRUE(f->statements().acEdit());
  QComboBox* tipo = f->ComboBoxTipo;
  tipo->setCurrentIndex(3);
  // Setting the index from code does not raise activated, which Qt sends only for a user's choice,
  // so the test raises it itself. Index 3 then stands for type 07 and its template.
  emit tipo->activated(3);
  EXPECT_EQ(f->statements().defTable.fieldByName("DE_TIPO").asString(), QStringLiteral("07"));
  EXPECT_EQ(f->statements().defTable.fieldByName("DE_RELATORIO").asString(), QStringLiteral("rbDmpl.rtm"));
}

TEST_F(DlgCadDemonstrativoTest, Screenshot) {
  const QString dir = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  auto f = makeForm();
  f->pgcDemonstrativo->setCurrentIndex(1);
  QTreeWidget* tree = f->TreeViewDemo;
  // Children are read when their parent is expanded, so the way down goes one level at a time with
  // the events run in between.
  tree->expandItem(tree->topLevelItem(0));
  QCoreApplication::processEvents();
  tree->expandItem(tree->topLevelItem(0)->child(0));
  QCoreApplication::processEvents();
  tree->setCurrentItem(tree->topLevelItem(0)->child(0)->child(0));
  QCoreApplication::processEvents();
  ASSERT_TRUE(f->grab().save(QDir(dir).filePath(QStringLiteral("cad-demonstrativo.png"))));
}

} // namespace
