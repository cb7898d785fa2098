// The chart form's structural operations through its hooks, offscreen:
// a new account under the selected node, the link submenus and who may use
// them.

#include "tests/masterdata/db/ChartFixture.h"
#include "tests/masterdata/ui/ChartEditorFixture.h"
#include "tests/support/QtTestApplication.h"

#include "framework/ui/record/FieldGrid.h"
#include "masterdata/ChartStructure.h"
#include "masterdata/ui/AccountTreeView.h"
#include "masterdata/ui/DlgCadPlanoContas.h"
#include "masterdata/ui/PlanoContasLinks.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>

using namespace ld;
using namespace ld::fw;
using ld::masterdata::PlanoContasEditor;
using ld::masterdata::PlanoContasLinks;
using ld::masterdata::TDlgCadPlanoContas;

namespace {

// Drives the chart form as a user would and checks the result in the database, the tree and the
// messages shown. Rights are granted before the form is built, the form must report prepared(),
// and showAccount picks the node that the next operation works from. New accounts pass through the
// editor's defTable, which stays in Insert until acSave writes it, while links and deletions go
// through PlanoContasLinks. Questions are answered by the shared presenter, so an answer has to be
// queued before the action that asks.
class PlanoContasLinksTest : public test::ChartEditorFixture<test::ChartFixture> {
protected:
  // The Qt application must exist before any widget is made, so it is ensured first. The seeded
  // accounts form one chain, 1 > 1.01 > 1.01.001, so ids 1, 2 and 3 are also the grades. With
  // PR_GRAU at 3, account 3 sits at the last grade and can take no children.
  void SetUp() override {
    test::QtTestApplication::ensure();
    ChartFixture::SetUp();
    exec(QStringLiteral(
        "insert into PROPRIEDADE_EMPRESA (ID_EMPRESA, PR_GRAU, PR_FILIAL) values (1, '3', 'S')"));
    addBranch(1, 2, QStringLiteral("FILIAL 2"));
    addCostCentre(1, 1, QStringLiteral("ADM"));
    addAccount(1, 1, QStringLiteral("1"), QStringLiteral("ATIVO"));
    addAccount(1, 2, QStringLiteral("1.01"), QStringLiteral("CIRCULANTE"));
    addAccount(1, 3, QStringLiteral("1.01.001"), QStringLiteral("CAIXA"));
  }

  // Reuses the helper already parented to the form and attaches one only if there is none, so a
  // form does not end up with two of them.
  static PlanoContasLinks* linksOf(TDlgCadPlanoContas& form) {
    auto* links = form.findChild<PlanoContasLinks*>();
    return links ? links : PlanoContasLinks::attach(form);
  }

  // Matches the whole caption exactly, case included, and returns null when no action has it. With
  // equal captions the first one wins.
  static QAction* item(QMenu* menu, const QString& caption) {
    for (QAction* a : menu->actions())
      if (a->text() == caption) return a;
    return nullptr;
  }
};

TEST_F(PlanoContasLinksTest, LinkingABranchFromTheSubmenuClimbsTheChart) {
  grantChartEditor(chefe, "S");
  auto form = makeForm();
  ASSERT_TRUE(form->prepared());
  PlanoContasLinks* links = linksOf(*form);
  ASSERT_TRUE(form->showAccount(3));
  // The menu is never opened in this test, so the state of its items is brought up to date by hand
  // after the selection changes.
  links->updateLinkItems();
  ASSERT_TRUE(form->mnuSelecionarFiliais->isEnabled());
  QAction* second = item(form->mnuSelecionarFiliais, QStringLiteral("FILIAL 2"));
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->isChecked());
  second->trigger();
  // Only account 3 was linked, yet three rows are expected: the link is also written for its
  // ancestors 1.01 and 1, so a branch that sees an account sees the path to it.
  EXPECT_EQ(rows(QStringLiteral("select ID_PLANO from PLANO_FILIAL where ID_EMPRESA = 1 and ID_FILIAL = 2 "
                                "order by ID_PLANO")),
            QStringList({"1", "2", "3"}));
  // Selecting the account again and refreshing makes the check mark come from the state after the
  // link was written.
  ASSERT_TRUE(form->showAccount(3));
  links->updateLinkItems();
  EXPECT_TRUE(item(form->mnuSelecionarFiliais, QStringLiteral("FILIAL 2"))->isChecked());
}

TEST_F(PlanoContasLinksTest, ABrowseOnlyUserFindsTheLinkItemsDisabled) {
  // The login comes before the form is made, so the form is prepared with ana's rights and not
  // with those of the fixture's user.
  logIn(ana, QStringLiteral("ana"));
  grantChartEditor(ana, "N");
  auto form = makeForm();
  ASSERT_TRUE(form->prepared());
  PlanoContasLinks* links = linksOf(*form);
  ASSERT_TRUE(form->showAccount(3));
  links->updateLinkItems();
  EXPECT_FALSE(form->mnuSelecionarFiliais->isEnabled());
  EXPECT_FALSE(form->mnuSelecionarCentrosCusto->isEnabled());
}

TEST_F(PlanoContasLinksTest, IncluirUnderAnAnalyticAccountIsRefused) {
  grantChartEditor(chefe, "S");
  auto form = makeForm();
  ASSERT_TRUE(form->prepared());
  PlanoContasLinks* links = linksOf(*form);
  ASSERT_TRUE(form->showAccount(3));
  // Drops earlier messages, so that the single call counted below can only come from newAccount.
  presenter.clear();
  links->newAccount();
  ASSERT_EQ(presenter.calls().size(), 1u);
  EXPECT_EQ(presenter.last().text, QStringLiteral("Você não pode incluir contas abaixo deste grau !!!"));
}

TEST_F(PlanoContasLinksTest, IncluirWritesTheAccountWithItsLinks) {
  grantChartEditor(chefe, "S");
  auto form = makeForm();
  ASSERT_TRUE(form->prepared());
  PlanoContasLinks* links = linksOf(*form);
  ASSERT_TRUE(form->showAccount(2));
  links->newAccount();
  PlanoContasEditor& editor = form->chart();
  // newAccount only opens the record; nothing is in PLANO_CONTA until acSave.
  ASSERT_EQ(editor.defTable.state(), TDataSetState::Insert);
  editor.defTable.fieldByName(QStringLiteral("PL_DESCRICAO")).setValue(QStringLiteral("BANCOS"));
  ASSERT_TRUE(editor.acSave()) << presenter.texts().join(QLatin1Char('|')).toStdString();
  // Ids 1 to 3 are taken, so the new one is 4. Its code continues after the sibling 1.01.001 as
  // 1.01.002, with 1.01 as parent and grade 3, one below the parent's 2.
  EXPECT_EQ(rows(QStringLiteral("select ID_PLANO, PL_COD_ORDEM, PL_COD_ORDEM_PARENTE, PL_GRAU, PL_TIPO from "
                                "PLANO_CONTA where ID_EMPRESA = 1 and PL_DESCRICAO = 'BANCOS'")),
            QStringList({"4|1.01.002|1.01|3|3"}));
  // The new account starts linked to branch 1 alone, although branch 2 exists too, and with
  // PF_EXIBIR at N.
  EXPECT_EQ(rows(QStringLiteral(
                "select ID_FILIAL, PF_EXIBIR from PLANO_FILIAL where ID_EMPRESA = 1 and ID_PLANO = 4")),
            QStringList({"1|N"}));
  EXPECT_EQ(count(QStringLiteral("select count(*) from LOG_RECORD where LG_TABELA = 'PLANO_CONTA' and "
                                 "LG_HISTORICO starting with 'Inclusão'")),
            1);
}

TEST_F(PlanoContasLinksTest, ANewCreditAccountWithARateNeedsItsSource) {
  grantChartEditor(chefe, "S");
  auto form = makeForm();
  ASSERT_TRUE(form->prepared());
  PlanoContasLinks* links = linksOf(*form);
  PlanoContasEditor& editor = form->chart();
  // Must be set before acSave, which is where a depreciation source is needed. Returning 0 means
  // that no account was chosen.
  editor.onPickDepreciationSource = [](PlanoContasEditor&) { return 0; }; // the picker cancelled
  ASSERT_TRUE(form->showAccount(2));
  links->newAccount();
  ASSERT_EQ(editor.defTable.state(), TDataSetState::Insert);
  editor.defTable.fieldByName(QStringLiteral("PL_DESCRICAO")).setValue(QStringLiteral("DEPRECIACAO"));
  editor.defTable.fieldByName(QStringLiteral("PL_SINAL")).setValue(QStringLiteral("C"));
  editor.defTable.fieldByName(QStringLiteral("PL_TAXA")).setValue(Money::fromInt(10));
  // A credit sign, a rate of 10 and no source together make the save fail, and the count below
  // confirms that no row was left behind.
  EXPECT_FALSE(editor.acSave());
  EXPECT_EQ(count(QStringLiteral("select count(*) from PLANO_CONTA where PL_DESCRICAO = 'DEPRECIACAO'")), 0);
  EXPECT_EQ(pending(editor),
            QStringList{QStringLiteral("Você precisa selecionar uma conta Depreciadora!!!")});
}

// The node captions under a node of the tree, in order.
QStringList childCaptions(TDlgCadPlanoContas& form, int accountId) {
  QStringList out;
  const QModelIndex parent = form.treeModel()->indexOfAccount(accountId);
  for (int r = 0; r < form.treeModel()->rowCount(parent); ++r)
    out << form.treeModel()->index(r, 0, parent).data().toString();
  return out;
}

TEST_F(PlanoContasLinksTest, NovoNamesTheSelectedAccountAndTypingGoesToTheName) {
  grantChartEditor(chefe, "S");
  auto form = makeForm();
  ASSERT_TRUE(form->prepared());
  // Qt reports a focus widget only for the active window, so without this the focus checks and the
  // key clicks would have no target.
  QApplication::setActiveWindow(form.get());
  const struct {
    int account;
    const char* parent;
    bool analyticRows; // the new account is of the last grade
  } cases[] = {{2, "CIRCULANTE", true}, {1, "ATIVO", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parent);
    ASSERT_TRUE(form->showAccount(c.account));
    // Puts the focus on the tree first, so finding it on the inspector later proves that acNew
    // moved it.
    form->TreeViewPlano->setFocus();
    form->acNew->trigger();
    ASSERT_EQ(form->chart().defTable.state(), TDataSetState::Insert);
    EXPECT_EQ(form->lblContaSuperior->text(), QStringLiteral("Conta Superior: ") + QLatin1String(c.parent));
    for (int row : {3, 4, 5, 6}) // "Corrigir", "Depreciação", "Taxa", "Conta Origem"
      EXPECT_EQ(form->inspector->rowShown(row), c.analyticRows) << row;
    EXPECT_EQ(QApplication::focusWidget(), form->inspector);
    EXPECT_EQ(form->inspector->currentRow(), 0);
    // The first key opens the cell's editor, which takes the rest.
    for (const QChar key : QStringLiteral("BANCOS"))
      QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
    // Return closes the cell's editor and commits the text; the field is read only after that.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(form->chart().defTable.fieldByName(QStringLiteral("PL_DESCRICAO")).asString(),
              QStringLiteral("BANCOS"));
    presenter.answerYes(); // drop the new record
    form->acCancel->trigger();
  }
}

TEST_F(PlanoContasLinksTest, ASavedAccountJoinsItsSiblingsAndTheNextNewOneGoesBesideOrUnderIt) {
  grantChartEditor(chefe, "S");
  addAccount(1, 4, QStringLiteral("2"), QStringLiteral("PASSIVO"));
  auto form = makeForm();
  ASSERT_TRUE(form->prepared());
  PlanoContasEditor& editor = form->chart();
  // A failed ASSERT_TRUE returns from the lambda alone, not from the test that called it.
  const auto save = [&](const QString& name) {
    editor.defTable.fieldByName(QStringLiteral("PL_DESCRICAO")).setValue(name);
    ASSERT_TRUE(editor.acSave()) << presenter.texts().join(QLatin1Char('|')).toStdString();
  };

  // A new analytic account: the parent keeps its other children and stays
  // selected, so the blank record that follows is its next child.
  ASSERT_TRUE(form->showAccount(3));
  ASSERT_TRUE(form->showAccount(2));
  form->acNew->trigger();
  save(QStringLiteral("BANCOS"));
  // BANCOS has the later code, 1.01.002 against 1.01.001 for CAIXA, so this order can only come
  // from the names.
  EXPECT_EQ(childCaptions(*form, 2), (QStringList{"BANCOS", "CAIXA"})); // analytic ones by name
  EXPECT_TRUE(form->TreeViewPlano->isExpanded(form->treeModel()->indexOfAccount(2)));
  EXPECT_EQ(editor.defTable.state(), TDataSetState::Insert);
  EXPECT_EQ(form->lblContaSuperior->text(), QStringLiteral("Conta Superior: CIRCULANTE"));
  form->acCancel->trigger();

  // A new synthetic account becomes the selected node: the next new
  // account goes under it.
  ASSERT_TRUE(form->showAccount(1));
  form->acNew->trigger();
  save(QStringLiteral("NAO CIRCULANTE"));
  EXPECT_EQ(childCaptions(*form, 1), (QStringList{"CIRCULANTE", "NAO CIRCULANTE"}));
  // Ids 1 to 4 were seeded and BANCOS took 5, which makes this account 6.
  EXPECT_EQ(form->treeModel()->recordAt(form->TreeViewPlano->currentIndex())->AccountId, 6);
  EXPECT_EQ(form->lblContaSuperior->text(), QStringLiteral("Conta Superior: NAO CIRCULANTE"));
  form->acCancel->trigger();

  // A new grade-1 account joins the other top accounts.
  form->mnuIncluirGrau1->trigger();
  // A grade-1 account has no parent, so nothing follows the prefix.
  EXPECT_EQ(form->lblContaSuperior->text(), QStringLiteral("Conta Superior: "));
  save(QStringLiteral("RESULTADO"));
  QStringList top;
  for (int r = 0; r < form->treeModel()->rowCount(); ++r)
    top << form->treeModel()->index(r, 0).data().toString();
  EXPECT_EQ(top, (QStringList{"ATIVO", "PASSIVO", "RESULTADO"}));
}

TEST_F(PlanoContasLinksTest, DeletingASyntheticAccountSaysHowManySubAccountsGoWithIt) {
  // The extra "S" is needed here because this test deletes accounts.
  grantChartEditor(chefe, "S", "S");
  addAccount(1, 4, QStringLiteral("1.01.002"), QStringLiteral("BANCOS"));
  addAccount(1, 5, QStringLiteral("1.1"), QStringLiteral("ATIVO 1.1")); // not under 1.01
  auto form = makeForm();
  ASSERT_TRUE(form->prepared());
  PlanoContasLinks* links = linksOf(*form);
  const QString question = QStringLiteral("Confirma exclusão deste registro ?");

  ASSERT_TRUE(form->showAccount(3));
  presenter.clear();
  presenter.answerNo();
  links->deleteSelected();
  EXPECT_EQ(presenter.texts(), QStringList{question}); // an analytic account has none

  ASSERT_TRUE(form->showAccount(2));
  presenter.clear();
  presenter.answerNo();
  links->deleteSelected();
  // The two are 1.01.001 and 1.01.002. The selected account itself is not counted, nor is 1.1,
  // whose code does not continue 1.01.
  EXPECT_EQ(presenter.texts(),
            QStringList{question + QStringLiteral("\nSubcontas que também serão excluídas: 2")});
  EXPECT_EQ(count(QStringLiteral("select count(*) from PLANO_CONTA where ID_EMPRESA = 1")), 5);

  // After the refusal account 2 is still selected, so the same deletion can be asked for again
  // with the other answer.
  presenter.clear();
  presenter.answerYes();
  links->deleteSelected();
  // Of five accounts, 1.01 and its two sub-accounts go, which leaves 1 and 1.1.
  EXPECT_EQ(rows(QStringLiteral("select PL_COD_ORDEM from PLANO_CONTA where ID_EMPRESA = 1 order by 1")),
            (QStringList{"1", "1.1"}));
  EXPECT_EQ(childCaptions(*form, 1), QStringList{"ATIVO 1.1"});
}

} // namespace
