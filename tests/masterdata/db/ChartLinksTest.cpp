// The chart editor's link operations against the database: linking
// branches and cost centres with their automatic assets and twins,
// registering, renaming and deleting assets, deleting links, and the rights
// each operation checks when it runs.

#include "masterdata/ChartLinks.h"
#include "masterdata/ChartStructure.h"
#include "tests/masterdata/db/OpeningBalanceFixture.h"

#include <vector>

namespace ld::test {
namespace {

using masterdata::AssetInput;
using masterdata::ChartLinks;
using masterdata::LinkNodeKind;

// Runs ChartLinks on a small seeded company and compares the link, asset, balance and log tables
// before and after. SetUp builds the chart, the starting links and the user's right; a test then
// calls an operation on a fresh object from `links()`, which works in the exercise given here.
// Questions and refusals go through the fixture's presenter, which supplies the answers and keeps
// the texts shown. Tests clear the presenter between steps so that a comparison covers one
// operation's texts.
const QDate kExercise(2024, 1, 1);

// One std::string compares directly with a literal and is printed readably by gtest when a check
// fails.
std::string joined(const QStringList& list) {
  return list.join(QStringLiteral("; ")).toStdString();
}

// Company 1, three grades, head office 1 and branch 2, cost centres 1 and 2:
// 1 "1" > 2 "1.01" > 3 "1.01.001", 4 "1.01.002" (rate 10),
// 5 "1.01.003" (the depreciation account of 4).
class ChartLinksTest : public OpeningBalanceFixture {
protected:
  // The base fixture must be set up first: the rows added here belong to company 1, which this
  // method does not insert.
  void SetUp() override {
    OpeningBalanceFixture::SetUp();
    addBranch(1, 2, QStringLiteral("FILIAL 2"));
    addCostCentre(1, 1, QStringLiteral("ADM"));
    addCostCentre(1, 2, QStringLiteral("VENDAS"));
    addAccount(1, 1, QStringLiteral("1"), QStringLiteral("ATIVO"));
    addAccount(1, 2, QStringLiteral("1.01"), QStringLiteral("CIRCULANTE"));
    addAccount(1, 3, QStringLiteral("1.01.001"), QStringLiteral("CAIXA"));
    addAccount(1, 4, QStringLiteral("1.01.002"), QStringLiteral("VEICULOS"),
               {{"PL_TAXA", Money::fromInt(10)}});
    addAccount(1, 5, QStringLiteral("1.01.003"), QStringLiteral("DEPRECIACAO"),
               {{"ID_PLANO_DEPRECIACAO", 4}});
    // Accounts 3, 4 and 5 start out linked to branch 1 and cost centre 1 with "N". Tests that
    // expect a row such as "1|N" are reading these links.
    for (const int account : {3, 4, 5}) {
      linkBranch(account, 1, "N");
      linkCentre(account, 1, 1, "N");
    }
    grant(chefe, "S", "S");
  }

  // Browse and edit stay granted whatever is passed, so a refusal with "N", "N" comes from the
  // missing insert or delete right and not from a user shut out of the editor.
  void grant(int user, const char* insert, const char* del) {
    call(QStringLiteral("SP_USER_ACESSO"), {{"PID_USUARIO", user},
                                            {"PID_ACESSO", masterdata::kChartEditorRight},
                                            {"PAC_PARTIAL", QStringLiteral("N")},
                                            {"PAC_BROWSE", QStringLiteral("S")},
                                            {"PAC_INSERT", insert},
                                            {"PAC_EDIT", QStringLiteral("S")},
                                            {"PAC_DELETE", del}});
  }

  // Builds a new object on each call, so what one operation passes on to the next travels through
  // the database, `control` and the presenter.
  ChartLinks links() { return ChartLinks(modules, control, presenter, kExercise); }

  // Gives an input for branch 1 and cost centre 1 without setting the asset number; a test that
  // updates an asset must set it. The acquisition date 1899-12-30 stands for no date: the
  // registration test finds null stored for it.
  static AssetInput asset(int account, const char* description, const char* reference) {
    AssetInput a;
    a.account = account;
    a.branch = 1;
    a.costCentre = 1;
    a.description = QString::fromUtf8(description);
    a.reference = QString::fromUtf8(reference);
    a.rate = Money::fromInt(20);
    a.acquisition = QDate(1899, 12, 30);
    return a;
  }

  QStringList branchLinksOf(int branch) {
    return rows(
        QStringLiteral("select ID_PLANO, PF_EXIBIR from PLANO_FILIAL where ID_EMPRESA = 1 and ID_FILIAL = :F "
                       "order by ID_PLANO"),
        {{"F", branch}});
  }
};

// Linking account 3 to branch 2 also links its ancestors 2 and 1, which lack that branch. Each of
// the three accounts gets one cost-centre link marked "N" as well, although the company has two
// cost centres.
TEST_F(ChartLinksTest, LinkingABranchClimbsToTheFirstAncestorThatHasIt) {
  ASSERT_TRUE(links().LinkBranches(3, QStringLiteral("CAIXA"), {2}));
  EXPECT_EQ(joined(branchLinksOf(2)), "1|S; 2|S; 3|S");
  EXPECT_EQ(joined(rows(
                QStringLiteral("select ID_PLANO, PC_EXIBIR from PLANO_CENTRO_CUSTO where ID_EMPRESA = 1 and "
                               "ID_FILIAL = 2 order by ID_PLANO"))),
            "1|N; 2|N; 3|N");
  // A rate, a depreciation account: the automatic asset and its twin.
  ASSERT_TRUE(links().LinkBranches(4, QStringLiteral("VEICULOS"), {2}));
  // The parent 2 already has branch 2 from the first call, so this time the new links are account
  // 4 and its depreciation account 5.
  EXPECT_EQ(joined(branchLinksOf(2)), "1|S; 2|S; 3|S; 4|S; 5|S");
  // The automatic asset on account 4 has origin 0. Its twin on account 5 carries the suffixed name
  // and points back with origin 1, the source asset's number.
  EXPECT_EQ(joined(rows(
                QStringLiteral("select ID_PLANO, ID_PATRIMONIO, PA_DESCRICAO, PA_OBSERVACAO, "
                               "ID_PATRIMONIO_ORIGEM from PATRIMONIO where ID_EMPRESA = 1 and ID_FILIAL = 2 "
                               "order by ID_PLANO"))),
            "4|1|VEICULOS|PATRIMÔNIO CRIADO PELO SISTEMA|0; 5|1|VEICULOS DEP. (-)|PATRIMÔNIO CRIADO PELO "
            "SISTEMA|1");
  const std::vector<masterdata::LinkMenuItem> items = links().BranchItems(3);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_TRUE(items[0].checked && items[1].checked);
  EXPECT_EQ(items[1].caption, QStringLiteral("FILIAL 2"));
}

TEST_F(ChartLinksTest, AllCostCentresLinksOnlyTheMissingOnes) {
  // An empty list stands for all the company's cost centres. Centre 1 is already linked and keeps
  // its "N"; centre 2 is added with "S".
  ASSERT_TRUE(links().LinkCostCentres(3, 1, {}, false));
  EXPECT_EQ(joined(rows(
                QStringLiteral("select ID_CUSTO, PC_EXIBIR from PLANO_CENTRO_CUSTO where ID_EMPRESA = 1 and "
                               "ID_PLANO = 3 order by ID_CUSTO"))),
            "1|N; 2|S");
  EXPECT_EQ(levelProblems(), std::vector<std::string>());
}

TEST_F(ChartLinksTest, OnlyAUserWithTheRightMayLinkOrDelete) {
  logIn(ana, QStringLiteral("ana"));
  grant(ana, "N", "N");
  // Taken after the login and the grant, so the comparison at the end covers the four refused
  // operations and nothing else.
  const QStringList before = linkRows();
  EXPECT_FALSE(links().LinkBranches(3, QStringLiteral("CAIXA"), {2}));
  EXPECT_FALSE(links().LinkCostCentres(3, 1, {2}, true));
  EXPECT_FALSE(links().RegisterAsset(asset(3, "MESA", "MESA")));
  EXPECT_FALSE(links().DeleteLink(LinkNodeKind::CostCentre, 3, 1, 1, 0));
  EXPECT_EQ(joined(presenter.texts()), "Acesso negado !; Acesso negado !; Acesso negado !; Acesso negado !");
  EXPECT_EQ(linkRows(), before);
}

TEST_F(ChartLinksTest, RegisteringAnAssetChecksItsDescriptionAndReference) {
  // One call writes two rows: the asset on account 4 and its twin on account 5, with the same
  // reference and origin 1.
  ASSERT_TRUE(links().RegisterAsset(asset(4, "CARRO", "ABC-1234")));
  EXPECT_EQ(joined(rows(QStringLiteral(
                "select ID_PLANO, PA_DESCRICAO, PA_REFERENCIA, PA_AQUISICAO, "
                "ID_PATRIMONIO_ORIGEM from PATRIMONIO where ID_EMPRESA = 1 order by ID_PLANO"))),
            "4|CARRO|ABC-1234|<null>|0; 5|CARRO DEP. (-)|ABC-1234|<null>|1");
  struct Case {
    const char* description;
    const char* reference;
    const char* text;
  };
  // The first two rows fail for a missing text. The last two collide with the CARRO / ABC-1234
  // asset registered above, one by description and the other by reference, so that registration
  // has to come first.
  const std::vector<Case> cases{
      {"", "X", "Informe a descrição do patrimônio!!!"},
      {"MOTO", "", "Informe uma referência!!!"},
      {"CARRO", "XYZ", "Erro ao gravar o patrimônio!!!\nDescrição do patrimônio já existe!!!"},
      {"MOTO", "ABC-1234", "Erro ao gravar o patrimônio!!!\nReferência já existe!!!"},
  };
  const QStringList before = linkRows();
  for (const Case& c : cases) {
    presenter.clear();
    EXPECT_FALSE(links().RegisterAsset(asset(4, c.description, c.reference)));
    EXPECT_EQ(joined(presenter.texts()), c.text);
  }
  EXPECT_EQ(linkRows(), before);
  // A description of 60 characters still makes a twin that fits.
  ASSERT_TRUE(links().RegisterAsset(asset(4, QString(60, QLatin1Char('A')).toUtf8().constData(), "LONGO")));
  // The suffix " DEP. (-)" adds 9 characters, so an uncut twin name would have 69; the stored one
  // must have 60.
  EXPECT_EQ(count(QStringLiteral(
                "select count(*) from PATRIMONIO where ID_PLANO = 5 and char_length(PA_DESCRICAO) = 60")),
            1);
}

TEST_F(ChartLinksTest, RenamingAndDeletingASourceAssetCarriesItsTwin) {
  ASSERT_TRUE(links().RegisterAsset(asset(4, "CARRO", "ABC-1234")));
  // Balances are typed in two exercises, 300 and 200, so that the deletion further down has rows
  // to remove in both.
  ASSERT_EQ(typeAsset(4, 1, 1, 1, Money::fromInt(300)), 1);
  ASSERT_EQ(typeAsset(4, 1, 1, 1, Money::fromInt(200), lastExercise()), 1);
  {
    db::TransactionGuard tx(modules.VantorServer());
    AssetInput renamed = asset(4, "CAMINHAO", "ABC-1234");
    renamed.asset = 1;
    // Works inside the caller's transaction and returns an error text, empty on success. The
    // caller commits, and the enclosing block ends the transaction before the next operations.
    EXPECT_EQ(links().UpdateAsset(*tx, renamed), QString());
    tx.commit();
  }
  EXPECT_EQ(joined(rows(QStringLiteral(
                "select ID_PLANO, PA_DESCRICAO from PATRIMONIO where ID_EMPRESA = 1 order by 1"))),
            "4|CAMINHAO; 5|CAMINHAO DEP. (-)");

  // Answering no makes DeleteLink return false and leaves both the asset and its twin in place.
  presenter.answerNo();
  EXPECT_FALSE(links().DeleteLink(LinkNodeKind::Asset, 4, 1, 1, 1));
  EXPECT_EQ(count(QStringLiteral("select count(*) from PATRIMONIO")), 2);

  presenter.clear();
  presenter.answerYes();
  ASSERT_TRUE(links().DeleteLink(LinkNodeKind::Asset, 4, 1, 1, 1));
  EXPECT_EQ(joined(presenter.texts()), "Deseja excluir o Patrimônio selecionado???");
  // The call named the asset on account 4; its twin on account 5 must go with it.
  EXPECT_EQ(count(QStringLiteral("select count(*) from PATRIMONIO")), 0);
  // No balance row of either exercise stays behind, and the levels agree.
  EXPECT_EQ(count(QStringLiteral("select count(*) from PATRIMONIO_SALDO_ANTERIOR")), 0);
  EXPECT_EQ(accountBalance(4), "0.00");
  EXPECT_EQ(accountBalance(4, lastExercise()), "0.00");
  EXPECT_EQ(levelProblems(), std::vector<std::string>());
}

TEST_F(ChartLinksTest, DeletingALinkAsksAndRefusesOnTheDepreciationAccount) {
  ASSERT_TRUE(links().LinkBranches(3, QStringLiteral("CAIXA"), {2}));
  presenter.clear();
  // The refusal is the single text shown, so it comes before the user is asked to confirm.
  EXPECT_FALSE(links().DeleteLink(LinkNodeKind::Branch, 5, 1, 0, 0));
  EXPECT_EQ(joined(presenter.texts()), "Você deve excluir este item na Conta de Origem!!!");

  presenter.clear();
  presenter.answerYes();
  ASSERT_TRUE(links().DeleteLink(LinkNodeKind::Branch, 3, 2, 0, 0));
  EXPECT_EQ(joined(presenter.texts()), "Deseja excluir a Filial selecionada???");
  // Deletion does not climb: the ancestors 1 and 2 keep the branch they gained when account 3 was
  // linked.
  EXPECT_EQ(joined(branchLinksOf(2)), "1|S; 2|S");
  EXPECT_EQ(count(QStringLiteral("select count(*) from LOG_RECORD where LG_TABELA = 'PLANO_FILIAL' and "
                                 "LG_HISTORICO starting with 'Exclusão{Filial}'")),
            1);
}

} // namespace
} // namespace ld::test
