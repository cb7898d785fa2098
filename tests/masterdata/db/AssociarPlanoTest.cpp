// The bulk-link runs of the two link dialogs, without widgets: questions and
// texts, the run's own transaction (committed before the user is told,
// rolled back on an error or a "Não"; the branch run asks with nothing
// locked and writes nothing when the links changed meanwhile), the one audit row, the rights asked
// when the run starts, the head office; and the question after a new cost
// centre.

#include "tests/masterdata/db/LinkRunFixture.h"

#include "masterdata/AssociarPlano.h"
#include "masterdata/CentroCusto.h"

#include <functional>

using namespace ld;
using masterdata::AssociarPlano;
using masterdata::LinkAccountGroup;

namespace {

const QString kAskBranches = QStringLiteral("Deseja asscociar todas as Filias ao plano de contas ??? ");
const QString kKeep = QStringLiteral("O sistema concluiu a associação. Deseja gravar definitivamente???");
const QString kCancelled = QStringLiteral("Operação cancelada pelo usuário!!");
const QString kAskCostCentres =
    QStringLiteral("Deseja asscociar todos os centros de custos ao plano de contas ??? ");
const QString kDone = QStringLiteral("O sistema concluiu a associação!");

// Runs a probe whenever a box is about to show.
class ProbingPresenter : public test::RecordingPresenter {
public:
  std::function<void(const MessageRequest&)> probe;
  MessageAnswer present(const MessageRequest& request) override {
    if (probe) probe(request);
    return RecordingPresenter::present(request);
  }
};

class AssociarPlanoTest : public test::LinkRunFixture {
protected:
  // What another workstation sees now.
  qint64 committed(const QString& table) {
    db::Connection& c = modules.VantorServer();
    db::TransactionGuard tx(c);
    db::Statement s(c, *tx, QStringLiteral("select count(*) from %1").arg(table));
    s.execute(*tx);
    return s.value(0).toInt();
  }

  ProbingPresenter probing;
};

TEST_F(AssociarPlanoTest, BranchRunIsKeptWhenTheUserSaysSo) {
  const QStringList branchesBefore = branchLinks();
  qint64 visibleAtQuestion = -1;
  probing.probe = [&](const MessageRequest& r) {
    if (r.text == kKeep) visibleAtQuestion = committed(QStringLiteral("PLANO_FILIAL"));
  };
  probing.answerYes().answerYes();
  AssociarPlano run(modules, control, probing);
  EXPECT_TRUE(run.LinkBranches(LinkAccountGroup::Todas));
  probing.probe = nullptr;
  // Nothing is visible to others while the user decides.
  EXPECT_EQ(visibleAtQuestion, branchesBefore.size());
  EXPECT_EQ(probing.texts(), (QStringList{kAskBranches, kKeep}));
  // The ten analytic accounts and their eleven ancestors, on branch 2.
  EXPECT_EQ(branchLinks().size(), branchesBefore.size() + 21);
  EXPECT_EQ(run.lastRun().links, 21);
  EXPECT_EQ(run.lastRun().assets, 2);
  EXPECT_EQ(auditRows(), QStringList{QStringLiteral("PLANO_FILIAL|Inclusão{Vincular Filiais}: "
                                                    "[Grupo:=5 - Todas; Vínculos:=21; Patrimônios:=2]")});
}

TEST_F(AssociarPlanoTest, BranchRunHoldsNothingWhileItAsksAndAChangeMeanwhileWritesNothing) {
  const QStringList branchesBefore = branchLinks();
  const QString changed = QStringLiteral(
      "As filiais, o plano de contas ou os vínculos foram alterados em outra estação enquanto a "
      "pergunta estava aberta.\nNada foi gravado. Execute a operação novamente.");
  // Another workstation links an account to branch 2 while the question is
  // open; its transaction waits for no lock.
  auto other = database.connect();
  probing.probe = [&](const MessageRequest& r) {
    if (r.text != kKeep) return;
    db::TransactionOptions noWait;
    noWait.wait = false;
    db::TransactionGuard tx(*other, noWait);
    db::StoredProc sp(*other, QStringLiteral("SP_INSERT_PLANO_FILIAL"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), 1);
    sp.setParam(QStringLiteral("PID_FILIAL"), 2);
    sp.setParam(QStringLiteral("PID_PLANO"), leaf.value(QStringLiteral("3.1.01")));
    sp.setParam(QStringLiteral("PPF_EXIBIR"), QStringLiteral("S"));
    sp.execute(*tx);
    tx.commit();
  };
  probing.answerYes().answerYes();
  AssociarPlano run(modules, control, probing);
  EXPECT_FALSE(run.LinkBranches(LinkAccountGroup::Todas));
  probing.probe = nullptr;
  EXPECT_EQ(probing.texts(), (QStringList{kAskBranches, kKeep, changed}));
  EXPECT_EQ(probing.last().kind, MessageKind::Warning);
  // Only the other workstation's links (the account and its ancestors).
  const QStringList afterOther = branchLinks();
  EXPECT_GT(afterOther.size(), branchesBefore.size());
  EXPECT_LT(afterOther.size(), branchesBefore.size() + 21);
  EXPECT_EQ(assets(), QStringList());
  EXPECT_EQ(auditRows(), QStringList());

  // Run again, it links the rest.
  probing.clear();
  probing.answerYes().answerYes();
  EXPECT_TRUE(run.LinkBranches(LinkAccountGroup::Todas));
  EXPECT_EQ(branchLinks().size(), branchesBefore.size() + 21);
}

TEST_F(AssociarPlanoTest, BranchRunCancelledLeavesNothing) {
  const QStringList branchesBefore = branchLinks();
  const QStringList costCentresBefore = costCentreLinks();
  probing.answerYes().answerNo();
  AssociarPlano run(modules, control, probing);
  EXPECT_FALSE(run.LinkBranches(LinkAccountGroup::Todas));
  EXPECT_EQ(probing.texts(), (QStringList{kAskBranches, kKeep, kCancelled}));
  EXPECT_EQ(probing.last().kind, MessageKind::Information);
  EXPECT_EQ(branchLinks(), branchesBefore);
  EXPECT_EQ(costCentreLinks(), costCentresBefore);
  EXPECT_EQ(assets(), QStringList());
  EXPECT_EQ(auditRows(), QStringList());
}

TEST_F(AssociarPlanoTest, CostCentreRunIsCommittedBeforeItSaysSoAndWritesOneAuditRow) {
  const qint64 before = committed(QStringLiteral("PLANO_CENTRO_CUSTO"));
  qint64 visibleAtDone = -1;
  qint64 auditAtDone = -1;
  probing.probe = [&](const MessageRequest& r) {
    if (r.text != kDone) return;
    visibleAtDone = committed(QStringLiteral("PLANO_CENTRO_CUSTO"));
    auditAtDone = committed(QStringLiteral("LOG_RECORD"));
  };
  probing.answerYes();
  AssociarPlano run(modules, control, probing);
  run.Prepare();
  EXPECT_EQ(run.exerciseStart(), QDate(2024, 1, 1));
  EXPECT_EQ(run.lastGrade(), QStringLiteral("3"));
  EXPECT_TRUE(run.branchControl());
  EXPECT_TRUE(run.costCentreControl());
  ASSERT_TRUE(run.LinkCostCentres(LinkAccountGroup::Despesa, false));
  probing.probe = nullptr;
  EXPECT_EQ(probing.texts(), (QStringList{kAskCostCentres, kDone}));
  // Expenses 2.1.02 and 3.2.01, cost centres 2 and 3, and the ancestors 2, 2.1, 3, 3.2.
  EXPECT_EQ(run.lastRun().links, 12);
  EXPECT_EQ(visibleAtDone, before + 12);
  EXPECT_EQ(auditAtDone, 1);
  EXPECT_EQ(auditRows(),
            QStringList{QStringLiteral("PLANO_CENTRO_CUSTO|Inclusão{Vincular Centros de Custos}: "
                                       "[Grupo:=3 - Despesa; Vínculos:=12; Patrimônios:=0]")});
}

TEST_F(AssociarPlanoTest, CostCentreRunRollsBackOnAnyError) {
  // Another workstation is inserting one of the links the run will make.
  auto other = database.connect();
  db::Transaction holder(*other);
  holder.start();
  {
    db::Statement s(
        *other, holder,
        QStringLiteral("insert into PLANO_CENTRO_CUSTO (ID_EMPRESA, ID_FILIAL, ID_PLANO, ID_CUSTO, "
                       "PC_EXIBIR) values (1, 1, :P, 3, 'S')"));
    s.setParam(QStringLiteral("P"), leaf.value(QStringLiteral("3.3.01")));
    s.execute(holder);
  }
  const QStringList before = costCentreLinks();
  probing.answerYes();
  AssociarPlano run(modules, control, probing);
  EXPECT_FALSE(run.LinkCostCentres(LinkAccountGroup::Todas, false));
  holder.rollback();
  ASSERT_EQ(probing.texts().size(), 2);
  EXPECT_TRUE(probing.texts()[1].startsWith(QStringLiteral("Ocorreu o seguinte erro : ")));
  EXPECT_EQ(probing.last().kind, MessageKind::Error);
  // The accounts linked before the failing one lost their new links too.
  EXPECT_EQ(costCentreLinks(), before);
  EXPECT_EQ(auditRows(), QStringList());
}

TEST_F(AssociarPlanoTest, HeadOfficeRightsAndNoQuestionWithoutThem) {
  AssociarPlano run(modules, control, probing);
  EXPECT_TRUE(run.CheckHeadOffice());
  EXPECT_EQ(run.headOffice(), 1);
  EXPECT_TRUE(probing.texts().isEmpty());

  exec(QStringLiteral("update FILIAL set FL_MATRIZ = 'N' where ID_EMPRESA = 1"));
  AssociarPlano none(modules, control, probing);
  EXPECT_FALSE(none.CheckHeadOffice());
  EXPECT_EQ(probing.texts(), QStringList{QStringLiteral("Você precisa informar uma matriz !!! ")});
  EXPECT_EQ(probing.last().kind, MessageKind::Error);

  // A user without the commands' rights is refused before anything is asked.
  logIn(ana, QStringLiteral("ana"));
  probing.clear();
  const QStringList before = costCentreLinks();
  EXPECT_FALSE(run.LinkCostCentres(LinkAccountGroup::Todas, false));
  EXPECT_FALSE(run.LinkBranches(LinkAccountGroup::Todas));
  EXPECT_EQ(probing.texts(),
            (QStringList{QStringLiteral("Acesso negado !"), QStringLiteral("Acesso negado !")}));
  EXPECT_EQ(costCentreLinks(), before);
}

// The question after a new cost centre: asked once the save has committed,
// only of a user who may open the cost-centre link command.
TEST_F(AssociarPlanoTest, NewCostCentreAsksToLinkAfterTheCommit) {
  const QString kQuestion = QStringLiteral("Deseja vincular o centro de custo ao plano de contas ?");
  struct Case {
    const char* name;
    bool mayLink;
    bool newRecord;
    MessageAnswer answer;
    bool requested;
  };
  const QList<Case> cases = {
      {"may link, Sim", true, true, MessageAnswer::Yes, true},
      {"may link, Não", true, true, MessageAnswer::No, false},
      {"no right on the link command", false, true, MessageAnswer::Yes, false},
      {"an edited cost centre", true, false, MessageAnswer::Yes, false},
  };
  int code = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec(QStringLiteral("delete from ACESSO where ID_USUARIO = :U and ID_ACESSO = :A"),
         {{"U", chefe}, {"A", kCostCentreRight}});
    if (c.mayLink) grant(chefe, kCostCentreRight);
    rights.setOptions({fw::taBrowse, fw::taInsert, fw::taEdit, fw::taDelete});
    auto editor = std::make_unique<masterdata::CentroCustoEditor>(modules, control, probing);
    editor->setMenuItem(&rights);
    editor->setSleeper([](int) {});
    editor->open();
    int requests = 0;
    QObject::connect(editor.get(), &masterdata::CentroCustoEditor::linkToChartRequested, [&] { ++requests; });
    ++code;
    if (c.newRecord) {
      ASSERT_TRUE(editor->acNew());
      type(*editor, "ID_CUSTO", code);
      type(*editor, "CU_DESCRICAO", QStringLiteral("CENTRO %1").arg(code));
    } else {
      load(*editor, "ID_CUSTO", 2);
      ASSERT_TRUE(editor->acEdit());
      type(*editor, "CU_OBSERVACAO", QStringLiteral("ALTERADO"));
    }
    const bool asks = c.mayLink && c.newRecord;
    if (asks) probing.answer(c.answer);
    qint64 savedAtQuestion = -1;
    probing.probe = [&](const MessageRequest& r) {
      if (r.text == kQuestion)
        savedAtQuestion =
            committed(QStringLiteral("CENTRO_CUSTO where ID_EMPRESA = 1 and ID_CUSTO = %1").arg(code));
    };
    probing.clear();
    ASSERT_TRUE(editor->acSave());
    probing.probe = nullptr;
    EXPECT_EQ(probing.texts(), asks ? QStringList{kQuestion} : QStringList());
    if (asks) {
      EXPECT_EQ(savedAtQuestion, 1);
    }
    EXPECT_EQ(requests, c.requested ? 1 : 0);
  }
}

} // namespace
