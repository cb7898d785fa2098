// The chart form's structural operations through its hooks, offscreen:
// a new account under the selected node, the link submenus and who may use
// them.

#include "tests/masterdata/db/ChartFixture.h"
#include "tests/masterdata/ui/ChartEditorFixture.h"
#include "tests/support/QtTestApplication.h"

#include "masterdata/ChartStructure.h"
#include "masterdata/ui/DlgCadPlanoContas.h"
#include "masterdata/ui/PlanoContasLinks.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

using namespace ld;
using namespace ld::fw;
using ld::masterdata::PlanoContasEditor;
using ld::masterdata::PlanoContasLinks;
using ld::masterdata::TDlgCadPlanoContas;

namespace {

class PlanoContasLinksTest : public test::ChartEditorFixture<test::ChartFixture> {
protected:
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

  static PlanoContasLinks* linksOf(TDlgCadPlanoContas& form) {
    auto* links = form.findChild<PlanoContasLinks*>();
    return links ? links : PlanoContasLinks::attach(form);
  }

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
  links->updateLinkItems();
  ASSERT_TRUE(form->mnuSelecionarFiliais->isEnabled());
  QAction* second = item(form->mnuSelecionarFiliais, QStringLiteral("FILIAL 2"));
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->isChecked());
  second->trigger();
  EXPECT_EQ(rows(QStringLiteral("select ID_PLANO from PLANO_FILIAL where ID_EMPRESA = 1 and ID_FILIAL = 2 "
                                "order by ID_PLANO")),
            QStringList({"1", "2", "3"}));
  ASSERT_TRUE(form->showAccount(3));
  links->updateLinkItems();
  EXPECT_TRUE(item(form->mnuSelecionarFiliais, QStringLiteral("FILIAL 2"))->isChecked());
}

TEST_F(PlanoContasLinksTest, ABrowseOnlyUserFindsTheLinkItemsDisabled) {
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
  ASSERT_EQ(editor.defTable.state(), TDataSetState::Insert);
  editor.defTable.fieldByName(QStringLiteral("PL_DESCRICAO")).setValue(QStringLiteral("BANCOS"));
  ASSERT_TRUE(editor.acSave()) << presenter.texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(rows(QStringLiteral("select ID_PLANO, PL_COD_ORDEM, PL_COD_ORDEM_PARENTE, PL_GRAU, PL_TIPO from "
                                "PLANO_CONTA where ID_EMPRESA = 1 and PL_DESCRICAO = 'BANCOS'")),
            QStringList({"4|1.01.002|1.01|3|3"}));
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
  editor.onPickDepreciationSource = [](PlanoContasEditor&) { return 0; }; // the picker cancelled
  ASSERT_TRUE(form->showAccount(2));
  links->newAccount();
  ASSERT_EQ(editor.defTable.state(), TDataSetState::Insert);
  editor.defTable.fieldByName(QStringLiteral("PL_DESCRICAO")).setValue(QStringLiteral("DEPRECIACAO"));
  editor.defTable.fieldByName(QStringLiteral("PL_SINAL")).setValue(QStringLiteral("C"));
  editor.defTable.fieldByName(QStringLiteral("PL_TAXA")).setValue(Money::fromInt(10));
  EXPECT_FALSE(editor.acSave());
  EXPECT_EQ(count(QStringLiteral("select count(*) from PLANO_CONTA where PL_DESCRICAO = 'DEPRECIACAO'")), 0);
  EXPECT_EQ(pending(editor),
            QStringList{QStringLiteral("Você precisa selecionar uma conta Depreciadora!!!")});
}

} // namespace
