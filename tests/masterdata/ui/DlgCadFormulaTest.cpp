// The formula editor and its picker, offscreen, on a fresh database: the
// keys the formula field refuses (typed or pasted) beep and insert nothing,
// the operator buttons, "&Apagar", the account and line pickers with their
// check of the chosen name, Enter as OK, and cancelling. With
// LD_SCREENSHOT_DIR set it also saves pictures of both windows there.

#include "tests/masterdata/db/ChartFixture.h"
#include "tests/support/QtTestApplication.h"

#include "masterdata/ui/DlgCadFormula.h"
#include "masterdata/ui/DlgContaItem.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <tuple>

using namespace ld;
using ld::masterdata::TDlgCadFormula;
using ld::masterdata::TDlgContaItem;

namespace {

class DlgCadFormulaTest : public test::ChartFixture {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    ChartFixture::SetUp();
    addAccount(1, 1, QStringLiteral("1"), QStringLiteral("ATIVO"));
    addAccount(1, 2, QStringLiteral("1.1"), QStringLiteral("DISPONÍVEL"));
    addAccount(1, 3, QStringLiteral("1.2"), QStringLiteral("APLICAÇÕES"));
    addAccount(1, 31, QStringLiteral("1.1.01"), QStringLiteral("CAIXA"));
    addAccount(1, 32, QStringLiteral("1.1.02"), QStringLiteral("BANCO"));
    addAccount(1, 33, QStringLiteral("1.2.01"), QStringLiteral("BANCO"));
    exec(QStringLiteral("insert into DEMONSTRATIVO (ID_EMPRESA, ID_DEMONSTRATIVO, DE_NOME, DE_TIPO, "
                        "DE_RELATORIO, ID_USUARIO, DT_UPDATE) values (1, 7, 'DEMO', '00', "
                        "'rbPersonalizado.rtm', 1, current_timestamp)"));
    const QList<std::pair<int, QString>> lines = {{1, QStringLiteral("RECEITA BRUTA")},
                                                  {2, QStringLiteral("DEDUÇÕES")},
                                                  {3, QStringLiteral("RECEITA LÍQUIDA")}};
    for (const auto& [item, name] : lines)
      exec(QStringLiteral("insert into DEMONSTRATIVO_ITEM (ID_EMPRESA, ID_DEMONSTRATIVO, ID_ITEM, DI_ORDEM, "
                          "DI_NOME, DI_ANALITICO, ID_USUARIO, DT_UPDATE) values (1, 7, :I, '01', :N, '0', 1, "
                          "current_timestamp)"),
           {{"I", item}, {"N", name}});
  }

  std::unique_ptr<TDlgCadFormula> makeEditor(const QString& formula) {
    auto editor = std::make_unique<TDlgCadFormula>(modules);
    editor->setBeeper([this] { ++beeps; });
    editor->setFormula(formula);
    editor->lists().OpenItemList(1, 7);
    editor->show();
    return editor;
  }

  // Runs `step` on the picker once it is shown modally; a picker the step
  // leaves open is cancelled (and the test fails), so nothing hangs.
  void onPicker(std::function<void(TDlgContaItem&)> step) {
    QTimer::singleShot(0, [this, step = std::move(step)] {
      auto* picker = qobject_cast<TDlgContaItem*>(QApplication::activeModalWidget());
      if (!picker) {
        ADD_FAILURE() << "no picker shown";
        return;
      }
      ++pickersShown;
      step(*picker);
      if (picker->isVisible()) {
        ADD_FAILURE() << "the picker stayed open";
        picker->reject();
      }
    });
  }

  static void typeInto(QComboBox& combo, const QString& text) {
    combo.lineEdit()->clear();
    QTest::keyClicks(combo.lineEdit(), text);
  }

  static QStringList headers(const QComboBox& combo) {
    QStringList out;
    for (int c = 0; c < combo.model()->columnCount(); ++c)
      out << combo.model()->headerData(c, Qt::Horizontal).toString();
    return out;
  }

  static QStringList names(const QComboBox& combo) {
    QStringList out;
    for (int r = 0; r < combo.count(); ++r)
      out << combo.itemText(r);
    return out;
  }

  static void select(TDlgCadFormula& editor, int start, int length) {
    QTextCursor cursor = editor.memFormula->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    editor.memFormula->setTextCursor(cursor);
  }

  static void saveShot(QWidget& w, const QString& name) {
    const QString dir = qEnvironmentVariable("LD_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.grab().save(QDir(dir).filePath(name)));
  }

  int beeps = 0;
  int pickersShown = 0;
};

TEST_F(DlgCadFormulaTest, RefusedKeysBeepAndInsertNothingTypedOrPasted) {
  auto editor = makeEditor(QString());
  EXPECT_EQ(editor->windowTitle(), QStringLiteral("Cadastro de Fórmulas para Demonstrativo"));
  EXPECT_EQ(editor->memFormula->toolTip(), QStringLiteral("Digitação: apenas números"));

  QTest::keyClicks(editor->memFormula, QStringLiteral("C(12)+c.I(3)*2,5x"));
  EXPECT_EQ(editor->formula(), QStringLiteral("C(12)+I(3)*2,5"));
  EXPECT_EQ(beeps, 3); // "c", "." and "x"

  // Backspace is one of the keys; Enter is not, and does not close the editor.
  QTest::keyClick(editor->memFormula, Qt::Key_Backspace);
  QTest::keyClick(editor->memFormula, Qt::Key_Return);
  EXPECT_EQ(editor->formula(), QStringLiteral("C(12)+I(3)*2,"));
  EXPECT_EQ(beeps, 4);
  EXPECT_TRUE(editor->isVisible());

  // A paste passes the same filter: whole, or not at all with a beep.
  QApplication::clipboard()->setText(QStringLiteral("1.5"));
  editor->memFormula->paste();
  EXPECT_EQ(editor->formula(), QStringLiteral("C(12)+I(3)*2,"));
  EXPECT_EQ(beeps, 5);
  QApplication::clipboard()->setText(QStringLiteral("75/C(4)"));
  editor->memFormula->paste();
  EXPECT_EQ(editor->formula(), QStringLiteral("C(12)+I(3)*2,75/C(4)"));
  EXPECT_EQ(beeps, 5);
}

TEST_F(DlgCadFormulaTest, OperatorButtonsAndApagar) {
  auto editor = makeEditor(QStringLiteral("C(1)I(2)"));
  const std::pair<QPushButton*, QString> captions[] = {{editor->btnMais, "+"},
                                                       {editor->btnMenos, "-"},
                                                       {editor->btnMultiplicar, "*"},
                                                       {editor->btnDividir, "/"},
                                                       {editor->btnAbreParentese, "("},
                                                       {editor->btnFechaParentese, ")"},
                                                       {editor->btnInserirConta, "Inserir &Conta"},
                                                       {editor->btnInserirItem, "&Inserir Item"},
                                                       {editor->btnApagar, "&Apagar"},
                                                       {editor->btnOk, "OK"},
                                                       {editor->btnCancelar, "Cancelar"}};
  for (const auto& [button, caption] : captions)
    EXPECT_EQ(button->text(), caption);
  EXPECT_TRUE(editor->btnOk->isDefault());

  // Nothing selected, the cursor inside the text: the sign goes at the end.
  select(*editor, 4, 0);
  editor->btnMais->setFocus();
  QTest::mouseClick(editor->btnMais, Qt::LeftButton);
  EXPECT_EQ(editor->formula(), QStringLiteral("C(1)I(2)+"));
  EXPECT_EQ(editor->focusWidget(), editor->memFormula);

  // A selection is replaced by the sign.
  select(*editor, 8, 1);
  QTest::mouseClick(editor->btnDividir, Qt::LeftButton);
  EXPECT_EQ(editor->formula(), QStringLiteral("C(1)I(2)/"));

  select(*editor, 0, 4);
  QTest::mouseClick(editor->btnApagar, Qt::LeftButton);
  EXPECT_EQ(editor->formula(), QStringLiteral("I(2)/"));
  EXPECT_EQ(editor->focusWidget(), editor->memFormula);
  select(*editor, 2, 0);
  QTest::mouseClick(editor->btnApagar, Qt::LeftButton);
  EXPECT_EQ(editor->formula(), QStringLiteral("I(2)/"));
  EXPECT_EQ(beeps, 0);
}

TEST_F(DlgCadFormulaTest, AccountPickedByNameInsertsItsReferenceAtTheCursor) {
  auto editor = makeEditor(QStringLiteral("+I(1)"));
  select(*editor, 0, 0);
  onPicker([](TDlgContaItem& picker) {
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Seleção"));
    EXPECT_EQ(picker.def_labComentario->text(), QStringLiteral("Seleção de conta"));
    EXPECT_EQ(picker.def_labDescComentario->text(),
              QStringLiteral("Selecione uma conta e tecle ENTER ou clique no botão Ok."));
    EXPECT_EQ(picker.pgcSelecao->currentWidget(), picker.tsConta);
    EXPECT_EQ(picker.labConta->text(), QStringLiteral("Nome Conta"));
    EXPECT_EQ(headers(*picker.cbxConta), (QStringList{"Nome Conta", "Conta Superior", "Grau", "Código"}));
    EXPECT_EQ(names(*picker.cbxConta),
              (QStringList{"APLICAÇÕES", "ATIVO", "BANCO", "BANCO", "CAIXA", "DISPONÍVEL"}));
    EXPECT_EQ(picker.btnOk->text(), QStringLiteral("&OK"));
    EXPECT_EQ(picker.def_btnCancelar->text(), QStringLiteral("&Cancelar"));
    typeInto(*picker.cbxConta, QStringLiteral("caixa"));
    QTest::mouseClick(picker.btnOk, Qt::LeftButton);
  });
  QTest::mouseClick(editor->btnInserirConta, Qt::LeftButton);
  EXPECT_EQ(editor->formula(), QStringLiteral("C(31)+I(1)"));
  EXPECT_EQ(editor->focusWidget(), editor->memFormula);

  // Of two accounts with one name, the row chosen in the list; Enter in the
  // drop-down is OK.
  onPicker([](TDlgContaItem& picker) {
    const int second = picker.cbxConta->findText(QStringLiteral("BANCO")) + 1;
    ASSERT_EQ(picker.cbxConta->model()->index(second, 1).data().toString(), QStringLiteral("APLICAÇÕES"));
    picker.cbxConta->setCurrentIndex(second);
    QTest::keyClick(picker.cbxConta->lineEdit(), Qt::Key_Return);
  });
  QTest::mouseClick(editor->btnInserirConta, Qt::LeftButton);
  EXPECT_EQ(editor->formula(), QStringLiteral("C(31)C(33)+I(1)"));
  EXPECT_EQ(pickersShown, 2);
  EXPECT_TRUE(presenter.texts().isEmpty());
}

TEST_F(DlgCadFormulaTest, TextThatIsNoRowIsRefusedAndCancelLeavesTheFormula) {
  struct Case {
    bool account;
    QString typed;
    QString message;
  };
  const Case cases[] = {
      {true, QStringLiteral("CAIXA GERAL"), QStringLiteral("Informe uma conta!")},
      {true, QStringLiteral("BANCO CENTRAL"), QStringLiteral("Informe uma conta!")},
      {true, QString(), QStringLiteral("Informe uma conta!")},
      {false, QStringLiteral("LUCRO"), QStringLiteral("Informe um item!")},
      {false, QString(), QStringLiteral("Informe um item!")},
  };
  auto editor = makeEditor(QStringLiteral("C(1)+"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    presenter.clear();
    onPicker([&c](TDlgContaItem& picker) {
      QComboBox* combo = c.account ? picker.cbxConta : picker.cbxItem;
      typeInto(*combo, c.typed);
      QTest::mouseClick(picker.btnOk, Qt::LeftButton);
      EXPECT_TRUE(picker.isVisible());
      // A name of the list chosen, then cancelled: still nothing goes in.
      combo->setCurrentIndex(0);
      QTest::mouseClick(picker.def_btnCancelar, Qt::LeftButton);
    });
    QTest::mouseClick(c.account ? editor->btnInserirConta : editor->btnInserirItem, Qt::LeftButton);
    EXPECT_EQ(presenter.texts(), QStringList{c.message});
    EXPECT_EQ(editor->formula(), QStringLiteral("C(1)+"));
  }

  // Escape cancels too.
  onPicker([](TDlgContaItem& picker) {
    typeInto(*picker.cbxItem, QStringLiteral("DEDU"));
    QTest::keyClick(picker.cbxItem->lineEdit(), Qt::Key_Escape);
  });
  QTest::mouseClick(editor->btnInserirItem, Qt::LeftButton);
  EXPECT_EQ(editor->formula(), QStringLiteral("C(1)+"));
  EXPECT_EQ(pickersShown, 6);
}

TEST_F(DlgCadFormulaTest, EditFormulaOffersTheStatementsOtherLinesAndGivesTheTextOnOk) {
  QTimer::singleShot(0, [this] {
    auto* editor = qobject_cast<TDlgCadFormula*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    editor->setBeeper([this] { ++beeps; });
    select(*editor, 4, 0);
    onPicker([](TDlgContaItem& picker) {
      EXPECT_EQ(picker.def_labComentario->text(), QStringLiteral("Seleção de item"));
      EXPECT_EQ(picker.def_labDescComentario->text(),
                QStringLiteral("Selecione um item e tecle ENTER ou clique no botão Ok."));
      EXPECT_EQ(picker.pgcSelecao->currentWidget(), picker.tsItem);
      EXPECT_EQ(picker.labItem->text(), QStringLiteral("Nome do Item"));
      EXPECT_EQ(headers(*picker.cbxItem), (QStringList{"Nome Item", "Código"}));
      EXPECT_EQ(names(*picker.cbxItem), (QStringList{"RECEITA BRUTA", "DEDUÇÕES"}));
      typeInto(*picker.cbxItem, QStringLiteral("dedu")); // completes to the name
      QTest::keyClick(picker.cbxItem->lineEdit(), Qt::Key_Return);
    });
    QTest::mouseClick(editor->btnInserirItem, Qt::LeftButton);
    QTest::mouseClick(editor->btnMenos, Qt::LeftButton);
    QTest::mouseClick(editor->btnOk, Qt::LeftButton);
  });
  EXPECT_EQ(masterdata::EditFormula(modules, QStringLiteral("I(1)"), 1, 7, {3}), QStringLiteral("I(1)I(2)-"));

  QTimer::singleShot(0, [] {
    auto* editor = qobject_cast<TDlgCadFormula*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor->memFormula, QStringLiteral("+1"));
    QTest::mouseClick(editor->btnCancelar, Qt::LeftButton);
  });
  EXPECT_EQ(masterdata::EditFormula(modules, QStringLiteral("I(1)"), 1, 7, {3}), std::nullopt);
  EXPECT_EQ(pickersShown, 1);
}

TEST_F(DlgCadFormulaTest, Screenshot) {
  if (qEnvironmentVariable("LD_SCREENSHOT_DIR").isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  auto editor = makeEditor(QStringLiteral("(C(31)+C(32)) - I(2) * 0,15"));
  saveShot(*editor, QStringLiteral("formula-editor.png"));
  for (const bool account : {true, false}) {
    onPicker([account](TDlgContaItem& picker) {
      typeInto(account ? *picker.cbxConta : *picker.cbxItem, account ? QStringLiteral("BAN") : QString());
      saveShot(picker, account ? QStringLiteral("formula-picker-conta.png")
                               : QStringLiteral("formula-picker-item.png"));
      QComboBox* combo = account ? picker.cbxConta : picker.cbxItem;
      combo->showPopup();
      QCoreApplication::processEvents();
      saveShot(*combo->view()->window(), account ? QStringLiteral("formula-picker-conta-list.png")
                                                 : QStringLiteral("formula-picker-item-list.png"));
      combo->hidePopup();
      picker.reject();
    });
    QTest::mouseClick(account ? editor->btnInserirConta : editor->btnInserirItem, Qt::LeftButton);
  }
}

} // namespace
