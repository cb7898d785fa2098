// Plain line edits bound to numbers of a record screen, offscreen: a number
// edit takes only numbers, and text that never becomes one stays shown and
// stops the save naming the edit's caption, instead of vanishing when the
// edit is left.

#include "tests/framework/db/RecordEditorFixture.h"
#include "tests/support/QtTestApplication.h"

#include "framework/record/FieldInput.h"
#include "masterdata/ui/FieldBinder.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace ld;
using namespace ld::fw;
using ld::masterdata::FieldBinder;

namespace {

// Ties line edits to values through a FieldBinder and follows typed text to the record or to a
// refused save. One test binds a number edit to a local value, the other a text edit to a record
// field. SetUp opens the editor before either binds, and acSave then reports text that could not
// be read.
class FieldBinderTest : public test::RecordEditorFixture {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    RecordEditorFixture::SetUp();
    // The refusal for the record field names this label, not the form's caption "Pedido:".
    editor->defTable.fieldByName("ID_PEDIDO").setDisplayLabel(QStringLiteral("Número"));
    editor->open();
    page = std::make_unique<QWidget>();
    auto* layout = new QFormLayout(page.get());
    valor = new QLineEdit(page.get());
    numero = new QLineEdit(page.get());
    // The message shows this caption without the shortcut mark and the colon: [Valor moeda].
    layout->addRow(QStringLiteral("&Valor moeda:"), valor);
    layout->addRow(QStringLiteral("Pedido:"), numero);
    binder = new FieldBinder(page.get());
    page->show();
  }

  void leave(QLineEdit* edit) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return); // the edit's editing ends
  }

  // Owns the layout and both edits, which are its children; the raw pointers below are valid while
  // it lives.
  std::unique_ptr<QWidget> page;
  QLineEdit* valor = nullptr;
  QLineEdit* numero = nullptr;
  FieldBinder* binder = nullptr;
};

TEST_F(FieldBinderTest, ANumberEditKeepsWhatCannotBeReadUntilTheSaveNamesIt) {
  db::Value stored;
  binder->bindNumber(
      valor, NumberRule{false, 3, 0, 0}, [&stored] { return stored; },
      [this, &stored](const db::Value& v) {
        // Returning false tells the binder that the value was not taken; stored then stays as it
        // was.
        if (!FieldBinder::ensureEditing(*editor)) return false;
        stored = v;
        return true;
      },
      *editor, QStringLiteral("PR_VALOR_MOEDA"));
  ASSERT_TRUE(editor->acNew());
  type(*editor, "ID_PEDIDO", 1);

  // The x is dropped as it is typed and the 0 after it still counts, giving 1,50.
  QTest::keyClicks(valor, QStringLiteral("1,5x0"));
  EXPECT_EQ(valor->text(), QStringLiteral("1,50"));
  EXPECT_EQ(stored.toMoney(), Money::parse("1.5", '.'));
  leave(valor);
  // Leaving the edit rewrites the number with three decimals.
  EXPECT_EQ(valor->text(), QStringLiteral("1,500"));

  valor->clear();
  // A lone minus may begin a number, so it can be typed, but it is not one yet.
  QTest::keyClicks(valor, QStringLiteral("-"));
  leave(valor);
  EXPECT_EQ(valor->text(), QStringLiteral("-"));
  EXPECT_FALSE(editor->acSave());
  EXPECT_EQ(pending(*editor), QStringList{"O valor digitado no campo [Valor moeda] não é válido: [-]"});

  // The minus is still there, so this key makes -2 and the save goes through.
  QTest::keyClicks(valor, QStringLiteral("2"));
  EXPECT_TRUE(editor->acSave()) << pendingText(*editor);
  EXPECT_EQ(stored.toMoney(), Money::parse("-2", '.'));
}

TEST_F(FieldBinderTest, TextWrittenToARecordFieldThatDoesNotReadStaysShown) {
  binder->bindText(numero, FieldBinder::recordReader(*editor, QStringLiteral("ID_PEDIDO")),
                   FieldBinder::recordWriter(*editor, QStringLiteral("ID_PEDIDO")));
  QTest::keyClicks(numero, QStringLiteral("7x"));
  leave(numero);
  EXPECT_EQ(editor->defTable.state(), TDataSetState::Insert); // typing started the record
  EXPECT_EQ(numero->text(), QStringLiteral("7x"));
  // The field reads 7 from 7x, yet the save is still refused.
  EXPECT_EQ(editor->defTable.fieldByName("ID_PEDIDO").asInteger(), 7);
  EXPECT_FALSE(editor->acSave());
  EXPECT_EQ(pending(*editor), QStringList{"O valor digitado no campo [Número] não é válido: [7x]"});
  EXPECT_EQ(count(QStringLiteral("select count(*) from TST_PEDIDO")), 0);
}

} // namespace
