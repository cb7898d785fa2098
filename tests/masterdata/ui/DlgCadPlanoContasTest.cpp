// The chart-of-accounts screen's wiring, offscreen: the tree and the pages,
// the inspector's rows and pick lists, typing into the inspector and
// saving, the display of the codes, finding an account by its typed code,
// the tree menu, the drop rule and the registration. With LD_SCREENSHOT_DIR
// set it also saves a picture of the screen there.

#include "tests/masterdata/db/ChartFixture.h"
#include "tests/masterdata/ui/ChartEditorFixture.h"
#include "tests/support/QtTestApplication.h"

#include "framework/ui/record/FieldGrid.h"
#include "framework/ui/shell/FormFactory.h"
#include "masterdata/ui/AccountTreeView.h"
#include "masterdata/ui/DlgCadPlanoContas.h"
#include "masterdata/ui/MasterdataScreens.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace ld;
using namespace ld::fw;
using ld::masterdata::PlanoContasEditor;
using ld::masterdata::TDlgCadPlanoContas;

namespace {

class DlgCadPlanoContasTest : public test::ChartEditorFixture<test::ChartFixture> {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    ChartFixture::SetUp();
    exec(QStringLiteral("insert into PROPRIEDADE_EMPRESA (ID_EMPRESA, PR_GRAU, PR_PESQ_CODIGO, "
                        "PR_MASCARA_CODIGO) values (1, '4', 'D', '0.00.000.0000')"));
    addAccount(1, 1, QStringLiteral("1"), QStringLiteral("ATIVO"));
    addAccount(1, 2, QStringLiteral("1.01"), QStringLiteral("CIRCULANTE"));
    addAccount(1, 3, QStringLiteral("1.01.003"), QStringLiteral("DISPONIVEL"));
    addAccount(1, 4, QStringLiteral("1.01.003.0001"), QStringLiteral("CAIXA"),
               {{"PL_TAXA", 10}, {"PL_COD_NATUREZA", QStringLiteral("01")}});
    addAccount(1, 123, QStringLiteral("1.01.003.0002"), QStringLiteral("BANCOS"));
    addAccount(1, 10, QStringLiteral("2"), QStringLiteral("PASSIVO"));
    exec(QStringLiteral("insert into PLANO_SALDO_ANTERIOR (ID_EMPRESA, ID_PLANO, SD_EXERCICIO, "
                        "SD_SALDO_ANTERIOR) values (1, 1, '2024-01-01', 900)"));
  }

  static QStringList tabs(const QTabWidget& pages) {
    QStringList out;
    for (int i = 0; i < pages.count(); ++i)
      if (pages.isTabVisible(i)) out << pages.tabText(i);
    return out;
  }
};

TEST_F(DlgCadPlanoContasTest, TheTreeThePagesAndTheInspectorShowTheSelectedAccount) {
  auto form = makeForm();
  ASSERT_TRUE(form->prepared());
  EXPECT_EQ(tabs(*form->PageControl),
            (QStringList{"&Principal", "Saldos das Contas", "Filiais", "Centros de Custo", "Patrimônio"}));
  EXPECT_EQ(form->treeModel()->rowCount(), 2);
  // 900 of assets against nothing of liabilities.
  EXPECT_EQ(form->lblDiferenca->text(),
            QStringLiteral("Existe uma diferença de : 900,00\nNo saldo anterior das contas"));

  // Check-digit mode: 1236 names account 123 (check digit 6).
  form->edtCodigo->setText(QStringLiteral("1236"));
  QTest::keyClick(form->edtCodigo, Qt::Key_Return);
  EXPECT_TRUE(form->edtCodigo->text().isEmpty());
  EXPECT_EQ(form->edtID_PLANO->text(), QStringLiteral("123-6"));
  EXPECT_EQ(form->lblContaSuperior->text(), QStringLiteral("Conta Superior: DISPONIVEL"));
  form->edtCodigo->setText(QStringLiteral("1235"));
  QTest::keyClick(form->edtCodigo, Qt::Key_Return);
  EXPECT_EQ(presenter.texts(MessageKind::Error), QStringList{"Digito verificador inválido!!!"});

  // The "Pesquisar Conta" list, alphabetical at first, then in chart order.
  EXPECT_TRUE(form->cboPesquisarConta->isVisibleTo(form.get()));
  EXPECT_FALSE(form->cboPesquisarConta2->isVisibleTo(form.get()));
  form->cboPesquisarConta->setCurrentIndex(form->cboPesquisarConta->findText(QStringLiteral("CAIXA")));
  QTest::keyClick(form->cboPesquisarConta, Qt::Key_Return);
  EXPECT_EQ(form->edtID_PLANO->text(), QStringLiteral("4-4"));
  EXPECT_EQ(form->cboPesquisarConta->currentIndex(), -1);
  form->btnListaPlano->click();
  EXPECT_TRUE(form->cboPesquisarConta2->isVisibleTo(form.get()));
  EXPECT_TRUE(form->btnListaAnalitica->isVisibleTo(form.get()));
  EXPECT_EQ(form->cboPesquisarConta2->itemText(1), QStringLiteral("      CIRCULANTE"));

  ASSERT_TRUE(form->showAccount(4));
  fw::FieldGrid& grid = *form->inspector;
  ASSERT_EQ(grid.rowCountDeclared(), 12);
  QStringList captions;
  for (int r = 0; r < grid.rowCountDeclared(); ++r)
    captions << grid.declaredRow(r).caption;
  EXPECT_EQ(captions, (QStringList{"Descrição", "Tipo", "Sinal", "Corrigir", "Depreciação", "Taxa",
                                   "Conta Origem", "Natureza da Conta", "Plano Referencial ECD",
                                   "Plano Referencial FCont", "Plano Contas Ant. I157", "Saldo Anterior"}));
  // Pick lists show the caption of the stored value; an analytic account shows rows 3 to 6.
  EXPECT_EQ(grid.cellText(1), QStringLiteral("Patrimoniais"));
  EXPECT_EQ(grid.cellText(2), QStringLiteral("Devedora"));
  EXPECT_EQ(grid.cellText(7), QStringLiteral("Contas de ativo"));
  for (int r : {3, 4, 5, 6})
    EXPECT_TRUE(grid.rowShown(r)) << r;
  EXPECT_TRUE(form->btnLimparContaOrigem->isVisible());
  EXPECT_FALSE(form->btnLimparContaOrigem->isEnabled());
  // In browse state the classified code goes through the mask; the hint is raw.
  EXPECT_EQ(form->edtPL_COD_ORDEM->text(), QStringLiteral("1.01.003.0001"));
  EXPECT_EQ(form->edtPL_COD_ORDEM->toolTip(), QStringLiteral("1.01.003.0001"));
  EXPECT_FALSE(form->edtPL_COD_ORDEM->isEnabled());

  ASSERT_TRUE(form->showAccount(3));
  for (int r : {3, 4, 5, 6})
    EXPECT_FALSE(grid.rowShown(r)) << r;
  EXPECT_FALSE(form->btnLimparContaOrigem->isVisible());

  // Typing a caption into a pick list starts the edit and stores the value;
  // the tree is disabled while editing, the code shows its own number.
  ASSERT_TRUE(grid.typeInto(2, QStringLiteral("Credora")));
  EXPECT_EQ(form->chart().defTable.state(), TDataSetState::Edit);
  EXPECT_EQ(form->chart().defTable.fieldByName("PL_SINAL").asString(), QStringLiteral("C"));
  EXPECT_FALSE(form->TreeViewPlano->isEnabled());
  EXPECT_TRUE(form->edtPL_COD_ORDEM->isEnabled());
  EXPECT_EQ(form->edtPL_COD_ORDEM->text(), QStringLiteral("003"));
  EXPECT_FALSE(grid.typeInto(6, QStringLiteral("X"))); // read-only row
  presenter.answerNo();                                // the sign's question
  form->acSave->trigger();
  EXPECT_EQ(scalar("select PL_SINAL from PLANO_CONTA where ID_PLANO = 3").toString(), QStringLiteral("C"));
  EXPECT_TRUE(form->TreeViewPlano->isEnabled());

  // A currency row takes an amount as typed and marks the balance changed.
  ASSERT_TRUE(grid.typeInto(11, QStringLiteral("1.234,5")));
  EXPECT_EQ(form->chart().defTable.fieldByName("PL_SALDO_ANTERIOR").asMoney(),
            Money::parse(QStringLiteral("1234.5"), QLatin1Char('.')).value());
  EXPECT_EQ(grid.cellText(11), QStringLiteral("1.234,50"));
  EXPECT_EQ(form->chart().defTable.fieldByName("PL_ALTER_SALDO").asString(), QStringLiteral("S"));
  presenter.answerYes();
  form->acCancel->trigger();
  EXPECT_EQ(grid.cellText(11), QStringLiteral("0,00"));
}

TEST_F(DlgCadPlanoContasTest, TheMenuExpandsAndFollowsTheGrade) {
  auto form = makeForm();
  form->mnuExpandirTodos->trigger();
  EXPECT_EQ(form->mnuExpandirTodos->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F5));
  EXPECT_EQ(form->mnuExpandirSelecionados->shortcut(), QKeySequence(Qt::Key_F5));
  // Grades 1 to L - 1 open; the analytic accounts stay unloaded.
  EXPECT_TRUE(form->treeModel()->indexOfAccount(3).isValid());
  EXPECT_FALSE(form->treeModel()->indexOfAccount(4).isValid());
  // The structural operations are attached: a new grade-1 account may be
  // started; "Cadastrar Patrimônio ..." stays disabled.
  EXPECT_TRUE(form->mnuIncluirGrau1->isEnabled());
  EXPECT_FALSE(form->mnuCadastrarPatrimonio->isEnabled());

  ASSERT_TRUE(form->showAccount(123));
  // The menu's "Dados Integração" follows the grade.
  emit form->PopupMenuSelecionar->aboutToShow();
  EXPECT_TRUE(form->mnuDadosIntegracao->isEnabled());
  ASSERT_TRUE(form->showAccount(3));
  emit form->PopupMenuSelecionar->aboutToShow();
  EXPECT_FALSE(form->mnuDadosIntegracao->isEnabled());
}

TEST_F(DlgCadPlanoContasTest, ARowChosenInTheSearchGridIsShownInTheTree) {
  auto form = makeForm();
  PlanoContasEditor& e = form->chart();
  e.acLocate(true);
  ASSERT_TRUE(e.acExecuteLocate());
  QStringList columns;
  for (const auto& f : e.locate().LocateFields)
    columns << f.label;
  EXPECT_EQ(columns, (QStringList{"Código", "Descrição", "Grau", "Sinal", "Código Ordenado"}));
  int row = -1;
  for (int r = 0; r < e.defQueryLocate.recordCount(); ++r) {
    e.defQueryLocate.moveTo(r);
    if (e.defQueryLocate.fieldByName("ID_PLANO").asInteger() == 123) row = r;
  }
  ASSERT_GE(row, 0);
  // The code shows with its check digit.
  const QModelIndex code = form->gridLocate->model()->index(row, 0);
  const auto* delegate = qobject_cast<QStyledItemDelegate*>(form->gridLocate->itemDelegateForIndex(code));
  ASSERT_NE(delegate, nullptr);
  EXPECT_EQ(delegate->displayText(code.data(), QLocale()), QStringLiteral("123-6"));
  ASSERT_TRUE(e.chooseLocateRow(row));
  QApplication::processEvents();
  EXPECT_EQ(form->edtID_PLANO->text(), QStringLiteral("123-6"));
  EXPECT_EQ(form->treeModel()->recordAt(form->TreeViewPlano->currentIndex())->AccountId, 123);
}

TEST_F(DlgCadPlanoContasTest, WithoutTheEditRightTheInspectorTakesNoTyping) {
  rights.setOptions({taBrowse});
  auto editor = std::make_unique<PlanoContasEditor>(modules, control, presenter);
  TDlgCadPlanoContas form(std::move(editor), &rights);
  ASSERT_TRUE(form.showAccount(4));
  EXPECT_FALSE(form.inspector->typeInto(0, QStringLiteral("OUTRO NOME")));
  EXPECT_EQ(form.chart().defTable.state(), TDataSetState::Browse);
  EXPECT_EQ(form.inspector->cellText(0), QStringLiteral("CAIXA"));
}

TEST_F(DlgCadPlanoContasTest, RegisteredUnderItsClassName) {
  masterdata::registerMasterdataScreens();
  std::unique_ptr<QWidget> screen(CreateScreen(QStringLiteral("TDlgCadPlanoContas"), nullptr));
  ASSERT_NE(screen, nullptr);
  EXPECT_NE(qobject_cast<TDlgCadPlanoContas*>(screen.get()), nullptr);
  UnregisterScreenClass(QStringLiteral("TDlgCadPlanoContas"));
}

TEST_F(DlgCadPlanoContasTest, Screenshot) {
  const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  auto form = makeForm();
  form->resize(1280, 800);
  form->mnuExpandirTodos->trigger();
  ASSERT_TRUE(form->showAccount(4));
  QApplication::processEvents();
  ASSERT_TRUE(form->grab().save(QDir(folder).filePath(QStringLiteral("plano-contas.png"))));
  // A new analytic account under DISPONIVEL, its name being typed.
  ASSERT_TRUE(form->showAccount(3));
  form->acNew->trigger();
  form->inspector->typeInto(0, QStringLiteral("APLICAÇÕES"));
  QApplication::processEvents();
  ASSERT_TRUE(form->grab().save(QDir(folder).filePath(QStringLiteral("plano-contas-nova-conta.png"))));
}

} // namespace
