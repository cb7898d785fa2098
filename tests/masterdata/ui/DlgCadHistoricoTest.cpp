// The standard-history screen's wiring, offscreen: the list of the company's
// histories, the macro buttons, deleting the selected lines with the Delete
// key, the toolbar and the popup, and the command table's registration. With
// LD_SCREENSHOT_DIR set it also saves pictures of the screen there.

#include "tests/masterdata/db/HistoricoFixture.h"
#include "tests/support/QtTestApplication.h"

#include "framework/ui/record/DlgDefaultDbEdit.h"
#include "framework/ui/shell/FormFactory.h"
#include "masterdata/ui/DlgCadHistorico.h"
#include "masterdata/ui/MasterdataScreens.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QTest>

using namespace ld;
using namespace ld::fw;
using ld::masterdata::HistoricoEditor;
using ld::masterdata::TDlgCadHistorico;

namespace {

class DlgCadHistoricoTest : public test::HistoricoFixture {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    HistoricoFixture::SetUp();
    addHistory(1, QStringLiteral("PAGAMENTO A @ REF. {MAtu}"));
    addHistory(2, QStringLiteral("RECEBIMENTO DE {UC}"));
    addHistory(3, QStringLiteral("TARIFA BANCÁRIA"));
    addHistory(4, QStringLiteral("JUROS S/ {UD}"));
  }

  std::unique_ptr<TDlgCadHistorico> makeForm(TSecurityOptions options = {taBrowse, taInsert, taEdit,
                                                                         taDelete}) {
    rights.setOptions(options);
    auto editor = std::make_unique<HistoricoEditor>(modules, control, presenter);
    editor->setSleeper([](int) {});
    auto form = std::make_unique<TDlgCadHistorico>(std::move(editor), &rights);
    form->resize(760, 520);
    form->show();
    return form;
  }

  static QStringList lines(const QListWidget& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
      out << list.item(i)->text();
    return out;
  }

  static void click(QListWidget& list, int row, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers,
                      list.visualItemRect(list.item(row)).center());
  }

  static void saveShot(QWidget& w, const QString& name) {
    const QString dir = qEnvironmentVariable("LD_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.grab().save(QDir(dir).filePath(name)));
  }
};

TEST_F(DlgCadHistoricoTest, ListAndMacroButtons) {
  auto form = makeForm();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Cadastro de Históricos"));
  EXPECT_EQ(form->property("HelpContext").toInt(), 6);
  EXPECT_EQ(lines(*form->lstHistoricos), (QStringList{"PAGAMENTO A @ REF. {MAtu}", "RECEBIMENTO DE {UC}",
                                                      "TARIFA BANCÁRIA", "JUROS S/ {UD}"}));
  EXPECT_EQ(form->edtDescricao->toolTip(), QStringLiteral("{MAnt} : Mês/Ano anterior do lançamento\n"
                                                          "{MAtu} : Mês/Ano atual do lançamento\n"
                                                          "{UD} : Conta para débito\n"
                                                          "{UC} : Conta para crédito\n"
                                                          "@ : Parar o cursor na posição indicada"));
  QStringList captions;
  for (const QAbstractButton* b : form->macroButtons)
    captions << b->text();
  EXPECT_EQ(captions, (QStringList{"{MAnt}", "{MAtu}", "{UD}", "{UC}", "@"}));

  // A click on a line shows its history.
  click(*form->lstHistoricos, 2);
  EXPECT_EQ(form->edtDescricao->text(), QStringLiteral("TARIFA BANCÁRIA"));
  EXPECT_EQ(form->edtCodigo->text(), QStringLiteral("3"));

  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QTest::mouseClick(form->macroButtons[3], Qt::LeftButton); // {UC}
  QTest::mouseClick(form->macroButtons[4], Qt::LeftButton); // @
  EXPECT_EQ(form->histories().defTable.state(), TDataSetState::Edit);
  EXPECT_EQ(form->edtDescricao->text(), QStringLiteral("TARIFA BANCÁRIA{UC}@"));
  EXPECT_EQ(QApplication::focusWidget(), form->edtDescricao);
  EXPECT_EQ(form->edtDescricao->cursorPosition(), form->edtDescricao->text().size());
  EXPECT_FALSE(form->lstHistoricos->isEnabled()); // no other line while editing
  saveShot(*form, QStringLiteral("historico_macros.png"));

  form->acSave->trigger();
  EXPECT_EQ(storedText(3), QStringLiteral("TARIFA BANCÁRIA{UC}@"));
  EXPECT_TRUE(form->lstHistoricos->isEnabled());
  EXPECT_EQ(form->lstHistoricos->item(2)->text(), QStringLiteral("TARIFA BANCÁRIA{UC}@"));

  // A new record is typed from its text.
  form->acNew->trigger();
  EXPECT_EQ(QApplication::focusWidget(), form->edtDescricao);
  EXPECT_TRUE(presenter.calls().empty());
}

TEST_F(DlgCadHistoricoTest, DeleteKeyRemovesTheSelectedLinesAfterOneQuestion) {
  auto form = makeForm();
  click(*form->lstHistoricos, 0);
  click(*form->lstHistoricos, 2, Qt::ControlModifier);
  click(*form->lstHistoricos, 3, Qt::ControlModifier);
  ASSERT_EQ(form->lstHistoricos->selectedItems().size(), 3);
  saveShot(*form, QStringLiteral("historico_selecao.png"));

  presenter.answerYes();
  QTest::keyClick(form->lstHistoricos, Qt::Key_Delete);
  EXPECT_EQ(presenter.texts(), QStringList{"Deseja excluir o(s) Histórico(s) selecionado(s) ??? "});
  EXPECT_EQ(lines(*form->lstHistoricos), QStringList{"RECEBIMENTO DE {UC}"});
  EXPECT_EQ(storedIds(), QList<int>{2});
  EXPECT_EQ(count("select count(*) from LOG_RECORD where LG_TABELA = 'HISTORICO' "
                  "and LG_HISTORICO starting with 'Exclusão'"),
            3);
  EXPECT_TRUE(form->edtDescricao->text().isEmpty()); // the history shown went with them
}

TEST_F(DlgCadHistoricoTest, ALineARuleUsesKeepsEveryLine) {
  addRule(11, 0, 4);
  auto form = makeForm();
  EXPECT_FALSE(form->acDelete->isEnabled()); // nothing shown, nothing selected
  form->lstHistoricos->selectAll();
  EXPECT_TRUE(form->acDelete->isEnabled()); // the toolbar takes the selection too
  presenter.answerYes();
  form->acDelete->trigger();
  ASSERT_EQ(presenter.texts().size(), 2);
  EXPECT_EQ(
      presenter.texts()[1],
      QStringLiteral("Não é possível excluir o Histórico [4 - JUROS S/ {UD}]: ele é usado na Configuração "
                     "para Automatizar Lançamentos. Nenhum histórico foi excluído."));
  EXPECT_EQ(form->lstHistoricos->count(), 4);
  EXPECT_EQ(storedIds(), (QList<int>{1, 2, 3, 4}));

  // The popup item asks the same way.
  presenter.clear();
  presenter.answerNo();
  form->mnuExcluir->trigger();
  EXPECT_EQ(presenter.texts(), QStringList{"Deseja excluir o(s) Histórico(s) selecionado(s) ??? "});
  EXPECT_EQ(form->lstHistoricos->count(), 4);
}

TEST_F(DlgCadHistoricoTest, TheCommandTableFindsTheScreen) {
  masterdata::registerMasterdataScreens();
  std::unique_ptr<QWidget> screen(CreateScreen(QStringLiteral("TDlgCadHistorico"), nullptr));
  ASSERT_NE(screen, nullptr);
  auto* form = qobject_cast<TDlgCadHistorico*>(screen.get());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->lstHistoricos->count(), 4);
  EXPECT_FALSE(form->acNew->isEnabled()); // no menu entry: no right
  UnregisterScreenClass(QStringLiteral("TDlgCadHistorico"));
}

} // namespace
