// The chart form's link pages offscreen: a link node's row with its
// balance, a balance typed on a row and saved with the form's save, the
// refusals of a level that has rows below it, registering and renaming
// assets (with the depreciation account's twin), and who may do it.

#include "tests/masterdata/db/OpeningBalanceFixture.h"
#include "tests/masterdata/ui/ChartEditorFixture.h"
#include "tests/support/OpeningBalanceModel.h"
#include "tests/support/QtTestApplication.h"

#include "framework/ui/record/DlgDataFields.h"
#include "framework/ui/record/FieldGrid.h"
#include "masterdata/ChartLinkRows.h"
#include "masterdata/ChartStructure.h"
#include "masterdata/ui/AccountTreeView.h"
#include "masterdata/ui/DlgCadPlanoContas.h"
#include "masterdata/ui/PlanoContasLinkPages.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QTabWidget>

using namespace ld;
using namespace ld::fw;
using ld::masterdata::ChartLinkRows;
using ld::masterdata::PlanoContasEditor;
using ld::masterdata::PlanoContasLinkPages;
using ld::masterdata::TDlgCadPlanoContas;

namespace {

// Runs the chart form and its link pages over a small chart in which accounts 3 and 4, a source
// and its depreciation account, are both linked to branch 1 and cost centre 1. Tests pick a link
// node with selectLink, then type into that page's grid or register assets through ChartLinkRows.
// Typing on a row puts the chart's own table in Insert state, so the editor's acSave and cancel
// also act on the link row. Results are read from the tables, the grids and the tree, or compared
// with an OpeningBalanceModel built to match SetUp.
class PlanoContasLinkPagesTest : public test::ChartEditorFixture<test::OpeningBalanceFixture> {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    OpeningBalanceFixture::SetUp();
    exec(QStringLiteral("insert into PROPRIEDADE_EMPRESA (ID_EMPRESA, PR_GRAU, PR_FILIAL, PR_CENTRO_CUSTO, "
                        "PR_PATRIMONIO) values (1, '3', 'S', 'S', 'S')"));
    // The cost centre has to exist before linkCentre can tie accounts to it.
    addCostCentre(1, 1, QStringLiteral("ADM"));
    addAccount(1, 1, QStringLiteral("1"), QStringLiteral("ATIVO"));
    addAccount(1, 2, QStringLiteral("1.01"), QStringLiteral("IMOBILIZADO"));
    addAccount(1, 3, QStringLiteral("1.01.001"), QStringLiteral("MOVEIS"), {{"PL_TAXA", Money::fromInt(10)}});
    // ID_PLANO_DEPRECIACAO points at account 3, which is therefore added first. This link is what
    // sends the twins of account 3's assets to account 4.
    addAccount(1, 4, QStringLiteral("1.01.002"), QStringLiteral("DEPRECIACAO MOVEIS"),
               {{"PL_TAXA", Money::fromInt(10)}, {"ID_PLANO_DEPRECIACAO", 3}});
    // model() gives account 4 the same sign; the two have to stay alike.
    exec(QStringLiteral("update PLANO_CONTA set PL_SINAL = 'C' where ID_PLANO = 4"));
    // The branch link comes first because the cost centre hangs below the branch in the tree.
    for (int account : {3, 4}) {
      linkBranch(account, 1);
      linkCentre(account, 1, 1);
    }
    grantChartEditor(chefe, "S");
  }

  // Looks for pages already on the form and attaches them just when there are none, so calling it
  // again does not build a second set.
  static PlanoContasLinkPages* pagesOf(TDlgCadPlanoContas& form) {
    auto* pages = form.findChild<PlanoContasLinkPages*>();
    return pages ? pages : PlanoContasLinkPages::attach(form);
  }

  // Selects the account's link node `depth` levels down (1 branch, 2 cost
  // centre, 3 its first asset), as a click in the tree would.
  static void selectLink(TDlgCadPlanoContas& form, int account, int depth) {
    PlanoContasEditor& e = form.chart();
    // The ASSERTs here return from the helper and not from the test, so after a failure the caller
    // runs on with whatever node was current.
    ASSERT_TRUE(form.showAccount(account));
    QModelIndex at = e.tree()->indexOfAccount(account);
    for (int level = 0; level < depth; ++level) {
      // A node's children can be indexed once it is expanded, so each step expands before it goes
      // down. It takes the first child each time: depth 3 on account 3 goes to its branch, that
      // branch's cost centre and the first asset there.
      ASSERT_TRUE(e.expandRule(at)) << "level " << level;
      form.TreeViewPlano->expand(at);
      at = e.tree()->index(0, 0, at);
    }
    // The editor and the view are both set to the node, so later checks of the tree's current
    // index and the page shown speak of the same one.
    e.selectNode(at);
    form.TreeViewPlano->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
  }

  // The inspector is a window of its own, so it is sought among the top level widgets and
  // recognised by the data set it shows. Null when no such window is open.
  static TDlgDataInspector* inspectorOf(const fw::TDataSet& table) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* i = qobject_cast<TDlgDataInspector*>(w); i && i->dataSet() == &table) return i;
    return nullptr;
  }

  static QString cell(fw::FieldGrid* grid, const QString& field) {
    return grid->cellText(grid->rowOfField(field));
  }

  // One text per asset: account, number, description, reference and source asset. The last is 0
  // for an asset that has no source, as in 3|1|MESA|MESA|0.
  QStringList assetRows() {
    return rows(QStringLiteral("select ID_PLANO, ID_PATRIMONIO, PA_DESCRICAO, PA_REFERENCIA, "
                               "coalesce(ID_PATRIMONIO_ORIGEM, 0) from PATRIMONIO where ID_EMPRESA = 1 "
                               "order by ID_PLANO, ID_PATRIMONIO"));
  }

  // The chart as the model knows it, with the links of SetUp.
  static test::OpeningBalanceModel model() {
    // Mirrors SetUp by hand. An account, sign or link changed there has to be changed here as
    // well, or openingBalanceDifferences reports it as a wrong balance.
    test::OpeningBalanceModel m(1);
    for (const auto& [id, code, sign] : std::vector<std::tuple<int, QString, char>>{
             {1, "1", 'D'}, {2, "1.01", 'D'}, {3, "1.01.001", 'D'}, {4, "1.01.002", 'C'}}) {
      test::OpeningBalanceModel::Account a;
      a.id = id;
      a.code = code;
      a.sign = QLatin1Char(sign);
      m.addAccount(a);
    }
    m.addBranch(1, true);
    m.addCostCentre(1);
    // Same order as in SetUp: a branch link, then the cost centre link under it.
    for (int account : {3, 4}) {
      m.insertBranchLink(account, 1, QLatin1Char('S'));
      m.insertCostCentreLink(account, 1, 1, QLatin1Char('S'));
    }
    return m;
  }
};

TEST_F(PlanoContasLinkPagesTest, ALinkNodeShowsItsRowAndBalanceWithoutMarkingItChanged) {
  addAsset(3, 1, 1, 1, QStringLiteral("MESA"));
  // The one asset carries the whole balance, so the branch, the cost centre and the asset all show
  // 40,00.
  ASSERT_EQ(typeAsset(3, 1, 1, 1, Money::fromInt(40)), 1);
  // The branch comes from the base fixture, so its name is read rather than written out here.
  const QString office = rows(QStringLiteral("select FL_NOME from FILIAL where ID_FILIAL = 1")).value(0);
  auto form = makeForm();
  ASSERT_TRUE(form->prepared());
  PlanoContasLinkPages* pages = pagesOf(*form);
  ChartLinkRows& r = pages->rows();
  // One case for each link level, with depth counted as in selectLink. The names list the texts
  // that the row borrows from the levels above it.
  const struct {
    int depth;
    QWidget* page;
    fw::FieldGrid* grid;
    QString balanceField;
    QString flagField;
    QStringList names; // field=text
  } cases[] = {
      {1,
       form->tabFiliais,
       pages->gridFiliais,
       "FL_SALDOANTERIOR",
       "PL_ALTER_SALDO",
       {"PL_DESCRICAO=MOVEIS", "FL_NOME=" + office}},
      {2,
       form->tabCentrosCusto,
       pages->gridCentrosCusto,
       "CU_SALDOANTERIOR",
       "CU_ALTER_SALDO",
       {"PL_DESCRICAO=MOVEIS", "FL_NOME=" + office, "CU_DESCRICAO=ADM"}},
      {3,
       form->tabPatrimonio,
       pages->gridPatrimonio,
       "PA_SALDOANTERIOR",
       "PA_ALTER_SALDO",
       {"PL_DESCRICAO=MOVEIS", "CU_DESCRICAO=ADM", "PA_DESCRICAO=MESA", "PA_REFERENCIA=MESA"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    // Back to the first page, so that the check below proves the selection itself switched the
    // page.
    form->PageControl->setCurrentIndex(0);
    selectLink(*form, 3, c.depth);
    EXPECT_EQ(form->PageControl->currentWidget(), c.page);
    EXPECT_EQ(cell(c.grid, c.balanceField), QStringLiteral("40,00"));
    for (const QString& pair : c.names)
      EXPECT_EQ(cell(c.grid, pair.section('=', 0, 0)), pair.section('=', 1)) << pair.toStdString();
    // Picks the data set behind the page under test, to read its changed flag directly.
    const fw::TDataSet& table = *(c.depth == 1 ? &r.branches : c.depth == 2 ? &r.costCentres : &r.assets);
    // Filling the row sets the balance field too; N shows that this did not count as typing.
    EXPECT_EQ(table.fieldByName(c.flagField).asString(), QStringLiteral("N"));
    EXPECT_EQ(form->chart().defTable.state(), TDataSetState::Browse);
  }
}

TEST_F(PlanoContasLinkPagesTest, ABalanceTypedOnAnAssetIsSavedWithTheFormAndNeverWritesTheChart) {
  addAsset(3, 1, 1, 1, QStringLiteral("MESA"));
  auto form = makeForm();
  ASSERT_TRUE(form->prepared());
  PlanoContasLinkPages* pages = pagesOf(*form);
  PlanoContasEditor& e = form->chart();
  selectLink(*form, 3, 3);
  fw::FieldGrid* grid = pages->gridPatrimonio;
  ASSERT_TRUE(grid->typeInto(grid->rowOfField(QStringLiteral("PA_SALDOANTERIOR")), QStringLiteral("100,00")));
  // Insert is the state of the chart's own table, although no account is being added. The counts
  // after the save prove that it leaves no row in PLANO_CONTA.
  EXPECT_EQ(e.defTable.state(), TDataSetState::Insert);
  EXPECT_EQ(form->PageControl->currentWidget(), form->tabPatrimonio);
  ASSERT_TRUE(e.acSave()) << pendingText(e);

  test::OpeningBalanceModel m = model();
  test::OpeningBalanceModel::Asset asset;
  // addAsset stored MESA as description and reference alike, so the model's asset gets both.
  asset.description = asset.reference = QStringLiteral("MESA");
  m.insertAsset(3, 1, 1, 1, asset);
  // The model applies the same balance by its own reckoning; an empty list of differences means
  // that the database agrees with it.
  m.updateAsset(3, 1, 1, 1, Money::fromInt(100), exercise());
  EXPECT_EQ(test::openingBalanceDifferences(modules.VantorServer(), m), QStringList());
  // The 100 typed on the asset has been carried up from account 3 through 1.01 to account 1.
  EXPECT_EQ(accountBalance(1), "100.00");
  EXPECT_EQ(
      count(QStringLiteral("select count(*) from PLANO_CONTA where ID_PLANO = 0 or PL_DESCRICAO = '$#$@'")),
      0);
  EXPECT_EQ(count(QStringLiteral("select count(*) from PLANO_CONTA")), 4);
  // The asset's balance is logged once, so the save wrote it a single time.
  EXPECT_EQ(
      count(QStringLiteral("select count(*) from LOG_RECORD where LG_TABELA = 'PATRIMONIO_SALDO_ANTERIOR'")),
      1);
  // The 100,00 has no balance set against it in another account, so all of it shows as a
  // difference.
  EXPECT_EQ(e.differenceText(),
            QStringLiteral("Existe uma diferença de : 100,00\nNo saldo anterior das contas"));
  // The row keeps what was written, no longer marked changed.
  EXPECT_EQ(e.defTable.state(), TDataSetState::Browse);
  EXPECT_EQ(pages->rows().assets.fieldByName(QStringLiteral("PA_ALTER_SALDO")).asString(),
            QStringLiteral("N"));
  EXPECT_EQ(cell(grid, QStringLiteral("PA_SALDOANTERIOR")), QStringLiteral("100,00"));
}

TEST_F(PlanoContasLinkPagesTest, ALevelWithRowsBelowRefusesATypedBalanceAndNothingChanges) {
  addAsset(3, 1, 1, 1, QStringLiteral("MESA"));
  ASSERT_EQ(typeAsset(3, 1, 1, 1, Money::fromInt(40)), 1);
  // Taken once, before either case, since neither refused save may alter a balance.
  const std::vector<std::string> before = balanceRows();
  const struct {
    int depth;
    QString field;
    QString refusal;
  } cases[] = {
      {2, "CU_SALDOANTERIOR", "Saldo do Centro de Custo não pode ser alterado !!! Há sub-contas."},
      {1, "FL_SALDOANTERIOR", "Saldo da Filial não pode ser alterado !!! Há sub-contas."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    // A new form for each case, so nothing typed in the one before is carried over.
    auto form = makeForm();
    ASSERT_TRUE(form->prepared());
    PlanoContasLinkPages* pages = pagesOf(*form);
    selectLink(*form, 3, c.depth);
    fw::FieldGrid* grid = c.depth == 1 ? pages->gridFiliais : pages->gridCentrosCusto;
    // The grid takes the text; it is the save that refuses it.
    ASSERT_TRUE(grid->typeInto(grid->rowOfField(c.field), QStringLiteral("500")));
    EXPECT_FALSE(form->chart().acSave());
    EXPECT_EQ(pending(form->chart()), QStringList{c.refusal});
    EXPECT_EQ(balanceRows(), before);
    EXPECT_EQ(count(QStringLiteral("select count(*) from PLANO_CONTA")), 4);
    // A cancel puts the row back as stored.
    form->chart().defTable.cancel();
    // Cancelling the chart's table resets the link row too: the 500 typed gives way to the stored
    // 40,00.
    EXPECT_EQ(cell(grid, c.field), QStringLiteral("40,00"));
  }
}

TEST_F(PlanoContasLinkPagesTest, RegisteringAssetsChecksTheTextsAndMakesTheTwin) {
  auto form = makeForm();
  ASSERT_TRUE(form->prepared());
  PlanoContasLinkPages* pages = pagesOf(*form);
  ChartLinkRows& r = pages->rows();
  selectLink(*form, 3, 2);
  // Opening the menu is what brings its entries up to date, so it is done before the entry is
  // checked.
  form->onMenuAboutToShow();
  ASSERT_TRUE(form->mnuCadastrarPatrimonio->isEnabled());
  ASSERT_TRUE(r.beginRegistration());
  // The order matters: the two duplicates are refused because MESA and CAD-1 were stored by
  // earlier cases. The date 30/12/1899 counts as no date and is stored as null, which the query
  // shows as "-".
  const struct {
    QString description;
    QString reference; // typed after the description (which copies itself here first)
    QString acquisition;
    QString message; // empty: registered
    QString stored;  // PA_AQUISICAO as stored
  } cases[] = {
      {"MESA", "", "", "", "-"},
      {"CADEIRA", "CAD-1", "30/12/1899", "", "-"},
      {"ARMARIO", "ARM-1", "15/03/2024", "", "2024-03-15"},
      {"MESA", "OUTRA", "", "Erro ao gravar o patrimônio!!!\nDescrição do patrimônio já existe!!!", ""},
      {"BALCAO", "CAD-1", "", "Erro ao gravar o patrimônio!!!\nReferência já existe!!!", ""},
      {"", "", "", "Informe a descrição do patrimônio!!!", ""},
  };
  int registered = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description.toStdString() + "/" + c.reference.toStdString());
    // Cleared for each case, so the texts checked below belong to this post alone.
    presenter.clear();
    // A successful post has already begun the next asset; a row is started here just when the
    // table is in another state.
    if (r.assets.state() != TDataSetState::Insert) {
      r.assets.cancel();
      r.assets.append();
    }
    // A new asset starts with the rate of its account, the PL_TAXA of 10 given to account 3 in
    // SetUp.
    EXPECT_EQ(r.assets.fieldByName(QStringLiteral("PA_TAXA")).asMoney(), Money::fromInt(10));
    r.assets.fieldByName(QStringLiteral("PA_DESCRICAO")).setValue(c.description);
    // An empty reference is skipped rather than written, so MESA keeps the one copied from its
    // description.
    if (!c.reference.isEmpty()) r.assets.fieldByName(QStringLiteral("PA_REFERENCIA")).setValue(c.reference);
    if (!c.acquisition.isEmpty())
      r.assets.fieldByName(QStringLiteral("PA_AQUISICAO")).setValue(c.acquisition);
    // A post may end in EAbort, which is swallowed so that the loop can go on; the presenter's
    // texts tell whether it was refused.
    try {
      r.assets.post();
    } catch (const EAbort&) {
    }
    if (c.message.isEmpty()) {
      ++registered;
      EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('|').toStdString();
      EXPECT_EQ(rows(QStringLiteral("select coalesce(cast(PA_AQUISICAO as varchar(10)), '-') from PATRIMONIO "
                                    "where ID_PLANO = 3 and PA_DESCRICAO = :D"),
                     {{"D", c.description}}),
                QStringList{c.stored});
      // The next asset starts at once.
      EXPECT_EQ(r.assets.state(), TDataSetState::Insert);
    } else {
      EXPECT_EQ(presenter.texts(), QStringList{c.message});
    }
  }
  // Three of the six cases were stored, and the refused ones do not count.
  EXPECT_EQ(r.endRegistration(), registered);
  // Each asset has a twin under account 4 with the same reference, "DEP. (-)" added to its
  // description and its source's number at the end. CADEIRA is asset 2 of account 3, so its twin's
  // row ends in 2.
  EXPECT_EQ(assetRows(), QStringList({"3|1|MESA|MESA|0", "3|2|CADEIRA|CAD-1|0", "3|3|ARMARIO|ARM-1|0",
                                      "4|1|MESA DEP. (-)|MESA|1", "4|2|CADEIRA DEP. (-)|CAD-1|2",
                                      "4|3|ARMARIO DEP. (-)|ARM-1|3"}));
  EXPECT_EQ(count(QStringLiteral("select count(*) from PLANO_CONTA")), 4);
}

TEST_F(PlanoContasLinkPagesTest, AssetsRegisteredGoUnderTheNodeTheRegistrationBeganOn) {
  auto form = makeForm();
  ASSERT_TRUE(form->prepared());
  ChartLinkRows& r = pagesOf(*form)->rows();
  selectLink(*form, 3, 2);
  // The registration remembers the node current at this moment, the cost centre under account 3.
  ASSERT_TRUE(r.beginRegistration());
  // The registration window stays open while the tree moves on.
  selectLink(*form, 4, 2);
  r.assets.fieldByName(QStringLiteral("PA_DESCRICAO")).setValue(QStringLiteral("MESA"));
  try {
    r.assets.post();
  } catch (const EAbort&) {
  }
  // A refused post would have left its reason here, since the catch above hides the exception.
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('|').toStdString();
  EXPECT_EQ(r.endRegistration(), 1);
  // Had the asset followed the tree, MESA itself would stand under account 4. It is under account
  // 3, and account 4 holds its twin.
  EXPECT_EQ(assetRows(), QStringList({"3|1|MESA|MESA|0", "4|1|MESA DEP. (-)|MESA|1"}));
}

TEST_F(PlanoContasLinkPagesTest, CadastrarPatrimonioTypesTheAssetInTheRecordInspector) {
  auto form = makeForm();
  ASSERT_TRUE(form->prepared());
  PlanoContasLinkPages* pages = pagesOf(*form);
  selectLink(*form, 3, 2);
  form->onMenuAboutToShow();
  ASSERT_TRUE(form->mnuCadastrarPatrimonio->isEnabled());
  // Goes through the menu entry, as a user would, where the tests above call beginRegistration
  // themselves.
  form->mnuCadastrarPatrimonio->trigger();
  QApplication::processEvents();
  TDlgDataInspector* inspector = inspectorOf(pages->rows().assets);
  ASSERT_NE(inspector, nullptr);
  QStringList captions;
  // Column 0 holds the captions and column 1 the values. The order checked here is what the row
  // numbers below rely on: 0 is the description, 1 the reference.
  for (int row = 0; row < inspector->wwDataInspector->rowCount(); ++row)
    captions << inspector->wwDataInspector->item(row, 0)->text();
  EXPECT_EQ(captions, QStringList({"Descrição", "Referência", "Observação", "Data Aquisição", "Taxa",
                                   "Cód. Patrimônio Origem"}));
  inspector->wwDataInspector->item(0, 1)->setText(QStringLiteral("ESTANTE"));
  // The reference is filled from the description before anything is saved.
  EXPECT_EQ(inspector->wwDataInspector->item(1, 1)->text(), QStringLiteral("ESTANTE"));
  inspector->acSave->trigger();
  EXPECT_EQ(assetRows(), QStringList({"3|1|ESTANTE|ESTANTE|0", "4|1|ESTANTE DEP. (-)|ESTANTE|1"}));
  inspector->close();
  // Two rounds of events, so that work posted while the close is handled is also done before the
  // checks.
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_FALSE(pages->rows().registering());
  EXPECT_EQ(form->chart().defTable.state(), TDataSetState::Browse);
  // The cost centre's node shows the new asset.
  const QModelIndex centre = form->chart().tree()->currentIndex();
  // Expanded by the rule first, since the new asset's node can be indexed only after that.
  ASSERT_TRUE(form->chart().expandRule(centre));
  EXPECT_EQ(form->chart().tree()->nodeAt(form->chart().tree()->index(0, 0, centre))->caption,
            QStringLiteral("ESTANTE"));
}

TEST_F(PlanoContasLinkPagesTest, RenamingASourceAssetRenamesItsTwinAndADuplicateIsRefused) {
  addAsset(3, 1, 1, 1, QStringLiteral("MESA"));
  addAsset(3, 1, 1, 2, QStringLiteral("TAPETE"));
  // These assets were added straight to the table and have no twins yet; the procedure makes them
  // under account 4, so that there is something to rename.
  ASSERT_EQ(
      result(call(
          QStringLiteral("SP_INSERT_CONTA_ORIGEM_DEP"),
          {{"PID_EMPRESA", 1}, {"PID_CONTA_ORIGEM", 3}, {"PID_CONTA_DEP", 4}, {"PEXERCICIO", exercise()}})),
      1);
  auto form = makeForm();
  ASSERT_TRUE(form->prepared());
  PlanoContasLinkPages* pages = pagesOf(*form);
  PlanoContasEditor& e = form->chart();
  fw::FieldGrid* grid = pages->gridPatrimonio;
  // The row number belongs to the grid's layout and not to the asset shown, so it serves both
  // renames.
  const int description = grid->rowOfField(QStringLiteral("PA_DESCRICAO"));

  selectLink(*form, 3, 3); // MESA, the first by description
  ASSERT_EQ(cell(grid, QStringLiteral("PA_DESCRICAO")), QStringLiteral("MESA"));
  // TAPETE is the other asset's description on the same account, so the save has to refuse it.
  ASSERT_TRUE(grid->typeInto(description, QStringLiteral("TAPETE")));
  EXPECT_FALSE(e.acSave());
  EXPECT_EQ(pending(e), QStringList{QStringLiteral("Descrição do patrimônio já existe!!!")});
  // Drops the refused text before the node is selected again, because a row still being typed
  // would stay on the page.
  e.defTable.cancel();

  selectLink(*form, 3, 3);
  ASSERT_TRUE(grid->typeInto(description, QStringLiteral("MESA GRANDE")));
  ASSERT_TRUE(e.acSave()) << pendingText(e);
  // Finds the source by its number and the twin by its origin. The twin takes the new name and
  // keeps its "DEP. (-)" ending.
  EXPECT_EQ(rows(QStringLiteral("select ID_PLANO, PA_DESCRICAO from PATRIMONIO where ID_PATRIMONIO = 1 or "
                                "ID_PATRIMONIO_ORIGEM = 1 order by ID_PLANO")),
            QStringList({"3|MESA GRANDE", "4|MESA GRANDE DEP. (-)"}));
  // The node's caption follows the rename without the tree being loaded again.
  EXPECT_EQ(e.tree()->nodeAt(e.tree()->currentIndex())->caption, QStringLiteral("MESA GRANDE"));
  EXPECT_EQ(count(QStringLiteral("select count(*) from PLANO_CONTA")), 4);
}

TEST_F(PlanoContasLinkPagesTest, ABrowseOnlyUserNeitherRegistersNorTypesBalances) {
  logIn(ana, QStringLiteral("ana"));
  // SetUp grants "S" to chefe; "N" leaves ana able to look at the chart but not to change it.
  grantChartEditor(ana, "N");
  auto form = makeForm(false);
  ASSERT_TRUE(form->prepared());
  PlanoContasLinkPages* pages = pagesOf(*form);
  selectLink(*form, 3, 2);
  form->onMenuAboutToShow();
  EXPECT_FALSE(form->mnuCadastrarPatrimonio->isEnabled());
  // The action itself checks again.
  presenter.clear();
  // Called directly, past the disabled menu entry, to show that the refusal does not rest on the
  // menu.
  pages->registerAsset();
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Acesso negado !")});
  EXPECT_FALSE(pages->rows().registering());
  fw::FieldGrid* grid = pages->gridCentrosCusto;
  // The grid itself turns the text down here, so the chart's table never leaves Browse.
  EXPECT_FALSE(grid->typeInto(grid->rowOfField(QStringLiteral("CU_SALDOANTERIOR")), QStringLiteral("10")));
  EXPECT_EQ(form->chart().defTable.state(), TDataSetState::Browse);
}

TEST_F(PlanoContasLinkPagesTest, AnotherLinkNodeClickedWhileARowIsTypedKeepsTheTypedRow) {
  // Two assets under one cost centre, so that the node being typed on has a sibling to click.
  addAsset(3, 1, 1, 1, QStringLiteral("MESA"));
  addAsset(3, 1, 1, 2, QStringLiteral("CADEIRA"));
  auto form = makeForm();
  ASSERT_TRUE(form->prepared());
  PlanoContasLinkPages* pages = pagesOf(*form);
  PlanoContasEditor& e = form->chart();
  selectLink(*form, 3, 3);
  fw::FieldGrid* grid = pages->gridPatrimonio;
  // Which asset comes first is left to the tree, so its description is read rather than assumed.
  const QString first = cell(grid, QStringLiteral("PA_DESCRICAO"));
  ASSERT_TRUE(grid->typeInto(grid->rowOfField(QStringLiteral("PA_SALDOANTERIOR")), QStringLiteral("100,00")));
  const QModelIndex typed = e.tree()->currentIndex();
  // Takes whichever of the first two rows is not the one typed on.
  const QModelIndex other = typed.siblingAtRow(typed.row() == 0 ? 1 : 0);
  ASSERT_TRUE(other.isValid());
  const QString otherCaption = e.tree()->data(other).toString();
  // With equal captions the last check could not tell the two nodes apart.
  ASSERT_NE(otherCaption, first);
  e.selectNode(other);
  // The click must not load the other asset over the typed row, or the 100,00 would be lost or
  // saved on the wrong asset.
  EXPECT_EQ(cell(grid, QStringLiteral("PA_DESCRICAO")), first);
  EXPECT_EQ(cell(grid, QStringLiteral("PA_SALDOANTERIOR")), QStringLiteral("100,00"));
  EXPECT_EQ(form->PageControl->currentWidget(), form->tabPatrimonio);
  ASSERT_TRUE(e.acSave()) << pendingText(e);
  EXPECT_EQ(accountBalance(1), "100.00");
  // The node clicked keeps its own caption.
  EXPECT_EQ(e.tree()->data(other).toString(), otherCaption);
}

TEST_F(PlanoContasLinkPagesTest, AUserWhoMayEditButNotInsertFindsTheRowsShownOnly) {
  logIn(ana, QStringLiteral("ana"));
  // The stored right allows browsing and editing but neither inserting nor deleting.
  call(QStringLiteral("SP_USER_ACESSO"), {{"PID_USUARIO", ana},
                                          {"PID_ACESSO", masterdata::kChartEditorRight},
                                          {"PAC_PARTIAL", QStringLiteral("N")},
                                          {"PAC_BROWSE", QStringLiteral("S")},
                                          {"PAC_INSERT", QStringLiteral("N")},
                                          {"PAC_EDIT", QStringLiteral("S")},
                                          {"PAC_DELETE", QStringLiteral("N")}});
  auto form = makeForm(false);
  // The form's options say the same as the stored right: no taInsert.
  rights.setOptions({taBrowse, taEdit});
  ASSERT_TRUE(form->prepared());
  PlanoContasLinkPages* pages = pagesOf(*form);
  selectLink(*form, 3, 1);
  fw::FieldGrid* grid = pages->gridFiliais;
  // A typed balance puts the chart's table in Insert state, so the right to edit is not enough to
  // open the row.
  EXPECT_FALSE(grid->typeInto(grid->rowOfField(QStringLiteral("FL_SALDOANTERIOR")), QStringLiteral("10")));
  EXPECT_EQ(form->chart().defTable.state(), TDataSetState::Browse);
}

TEST_F(PlanoContasLinkPagesTest, Screenshot) {
  const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  // Without a folder the test is reported as skipped, not as passed.
  if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  addAsset(3, 1, 1, 1, QStringLiteral("MESA DE REUNIAO"));
  ASSERT_EQ(typeAsset(3, 1, 1, 1, Money::fromInt(1250)), 1);
  auto form = makeForm();
  ASSERT_TRUE(form->prepared());
  selectLink(*form, 3, 3);
  // Lets the page just selected lay out and paint before it is grabbed.
  QApplication::processEvents();
  ASSERT_TRUE(form->grab().save(QDir(folder).filePath(QStringLiteral("chart-asset-page.png"))));
  selectLink(*form, 3, 2);
  QApplication::processEvents();
  ASSERT_TRUE(form->grab().save(QDir(folder).filePath(QStringLiteral("chart-cost-centre-page.png"))));
  PlanoContasLinkPages* pages = pagesOf(*form);
  // Works on the cost centre node selected above, the level at which the other tests register
  // assets too.
  pages->registerAsset();
  QApplication::processEvents();
  TDlgDataInspector* inspector = inspectorOf(pages->rows().assets);
  ASSERT_NE(inspector, nullptr);
  ASSERT_TRUE(inspector->grab().save(QDir(folder).filePath(QStringLiteral("chart-register-asset.png"))));
  // Closed while the form is still alive, since the inspector shows the form's own assets table;
  // the events after it let the registration end.
  inspector->close();
  QApplication::processEvents();
  QApplication::processEvents();
}

} // namespace
