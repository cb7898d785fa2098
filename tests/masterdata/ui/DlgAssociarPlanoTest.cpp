// The two bulk-link dialogs, offscreen: a new cost centre linked at once
// through the cost-centre dialog (opened on "&Todas" after "Sim"), the
// branch dialog's "Não" at its second question, the command path (Prepare,
// no head office), and, with LD_SCREENSHOT_DIR set, pictures of both.

#include "tests/masterdata/db/LinkRunFixture.h"
#include "tests/support/QtTestApplication.h"

#include "framework/ui/record/DlgDefaultDbEdit.h"
#include "framework/ui/shell/FormFactory.h"
#include "masterdata/ui/DlgAssociarCustoPlano.h"
#include "masterdata/ui/DlgAssociarFilialPlano.h"
#include "masterdata/ui/DlgCadCentroCusto.h"
#include "masterdata/ui/MasterdataScreens.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace ld;
using masterdata::LinkAccountGroup;
using masterdata::TsysDlgAssociarCustoPlano;
using masterdata::TsysDlgAssociarFilialPlano;

namespace {

// Reaches the two link dialogs in three ways: from the save of a new cost centre, built directly,
// and by class name through CreateScreen as a menu command would. The presenter's answers are
// queued before the action that asks for them, since the questions come up while that action is
// still running. Afterwards the presenter's texts show which questions and messages appeared, and
// queries on the link tables show what was kept.
class DlgAssociarPlanoTest : public test::LinkRunFixture {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    LinkRunFixture::SetUp();
  }

  static void saveShot(QWidget& w, const QString& name) {
    const QString dir = qEnvironmentVariable("LD_SCREENSHOT_DIR");
    // Returns quietly without a folder, so the Screenshot test still checks its titles and labels
    // when no pictures are wanted.
    if (dir.isEmpty()) return;
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.grab().save(QDir(dir).filePath(name)));
  }
};

TEST_F(DlgAssociarPlanoTest, NewCostCentreSimOpensTheDialogOnTodasAndTheLinksStay) {
  rights.setOptions({fw::taBrowse, fw::taInsert, fw::taEdit, fw::taDelete});
  auto editor = std::make_unique<masterdata::CentroCustoEditor>(modules, control, presenter);
  // Set while the test still holds the editor; the form takes it over on the next line.
  editor->setSleeper([](int) {});
  auto form = std::make_unique<masterdata::TDlgCadCentroCusto>(std::move(editor), &rights);
  form->resize(900, 560);
  form->show();

  form->acNew->trigger();
  QTest::keyClicks(form->edtDescricao, QStringLiteral("VENDAS"));
  // The first answer is for the question the save raises, the second for the dialog's own question
  // before it links. The third text in the list below takes no answer.
  presenter.answerYes().answerYes();

  bool dialogSeen = false;
  // These start at values the checks would reject, so a lambda that never reaches the dialog
  // cannot pass for a good run.
  LinkAccountGroup groupShown = LinkAccountGroup::ImobilizadoResultado;
  bool linkEnabled = false;
  // Queued before the save because trigger does not return while the dialog is open; the timer
  // fires in the dialog's own event loop.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TsysDlgAssociarCustoPlano*>(QApplication::activeModalWidget());
    if (!dialog) return;
    dialogSeen = true;
    groupShown = dialog->group();
    linkEnabled = dialog->btnVincular->isEnabled(); // Prepare ran
    QTest::mouseClick(dialog->btnVincular, Qt::LeftButton);
    // The click above runs the whole link, messages included, before it returns. The dialog must
    // then be closed from here, or the save would go on waiting for it.
    dialog->btnFechar->click();
  });
  form->acSave->trigger();

  EXPECT_TRUE(dialogSeen);
  EXPECT_EQ(groupShown, LinkAccountGroup::Todas);
  EXPECT_TRUE(linkEnabled);
  EXPECT_EQ(
      presenter.texts(),
      (QStringList{QStringLiteral("Deseja vincular o centro de custo ao plano de contas ?"),
                   QStringLiteral("Deseja asscociar todos os centros de custos ao plano de contas ??? "),
                   QStringLiteral("O sistema concluiu a associação!")}));
  form->close();
  form.reset();

  // Cost centre 4 ("VENDAS") on every analytic account's head-office link.
  EXPECT_EQ(scalar(QStringLiteral("select ID_CUSTO from CENTRO_CUSTO where ID_EMPRESA = 1 "
                                  "and CU_DESCRICAO = 'VENDAS'"))
                .toInt(),
            4);
  // The join keeps only accounts of grade 3, and each must carry one link to cost centre 4 in
  // branch 1, so the count equals the number of leaf accounts.
  EXPECT_EQ(count(QStringLiteral("select count(*) from PLANO_CENTRO_CUSTO l join PLANO_CONTA p "
                                 "on p.ID_EMPRESA = l.ID_EMPRESA and p.ID_PLANO = l.ID_PLANO "
                                 "where l.ID_EMPRESA = 1 and l.ID_FILIAL = 1 and l.ID_CUSTO = 4 "
                                 "and p.PL_GRAU = '3'")),
            leaf.size());
}

TEST_F(DlgAssociarPlanoTest, BranchDialogNaoAtTheSecondQuestionLeavesNoLink) {
  TsysDlgAssociarFilialPlano dialog(modules, control, presenter);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Vincular Filiais ao Plano de Contas"));
  EXPECT_EQ(dialog.def_labComentario->text(), QStringLiteral("Vincular Filiais"));
  EXPECT_EQ(dialog.group(), LinkAccountGroup::ImobilizadoResultado);
  dialog.setGroup(LinkAccountGroup::Todas);
  // Taken before the run. The second question comes only after the linking is done, so equal lists
  // afterwards show that "Não" undid the work and did not just skip it.
  const QStringList before = branchLinks();
  presenter.answerYes().answerNo();
  QTest::mouseClick(dialog.btnVincular, Qt::LeftButton);
  EXPECT_EQ(presenter.texts(),
            (QStringList{QStringLiteral("Deseja asscociar todas as Filias ao plano de contas ??? "),
                         QStringLiteral("O sistema concluiu a associação. Deseja gravar definitivamente???"),
                         QStringLiteral("Operação cancelada pelo usuário!!")}));
  EXPECT_EQ(branchLinks(), before);
  EXPECT_TRUE(dialog.isVisible());
}

TEST_F(DlgAssociarPlanoTest, CommandPathPreparesAndClosesWithoutHeadOffice) {
  masterdata::registerMasterdataScreens();
  {
    // Created without a parent, so nothing else deletes it and the test does so itself below. The
    // QPointer turns null when the widget dies, which the last part of this test relies on.
    QPointer<QWidget> screen = fw::CreateScreen(QStringLiteral("TsysDlgAssociarCustoPlano"), nullptr);
    ASSERT_TRUE(screen);
    auto* dialog = qobject_cast<TsysDlgAssociarCustoPlano*>(screen.data());
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->btnVincular->isEnabled());
    // Prepare is called by name, so it must stay known to Qt's meta-object system; renaming it
    // would still compile and fail only here. The direct connection makes it finish before the
    // checks that follow.
    ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "Prepare", Qt::DirectConnection));
    EXPECT_TRUE(dialog->btnVincular->isEnabled());
    EXPECT_TRUE(dialog->rgContas->isEnabled());
    EXPECT_TRUE(dialog->chkMatriz->isEnabled());
    delete dialog;
    QPointer<QWidget> branches = fw::CreateScreen(QStringLiteral("TsysDlgAssociarFilialPlano"), nullptr);
    EXPECT_TRUE(qobject_cast<TsysDlgAssociarFilialPlano*>(branches.data()));
    delete branches.data();
  }
  // Without cost-centre control the group and the link stay off; without
  // branch control the head-office box does.
  exec(QStringLiteral("update PROPRIEDADE_EMPRESA set PR_FILIAL = 'N', PR_CENTRO_CUSTO = 'N'"));
  {
    TsysDlgAssociarCustoPlano dialog(modules, control, presenter);
    dialog.Prepare();
    EXPECT_FALSE(dialog.btnVincular->isEnabled());
    EXPECT_FALSE(dialog.rgContas->isEnabled());
    EXPECT_FALSE(dialog.chkMatriz->isEnabled());
  }
  // Nothing has been reported so far, so the single message expected below can only come from the
  // missing head office.
  EXPECT_TRUE(presenter.texts().isEmpty());

  // Now no branch of company 1 is the head office. The message appears while the screen is being
  // created, before Prepare is called.
  exec(QStringLiteral("update FILIAL set FL_MATRIZ = 'N' where ID_EMPRESA = 1"));
  QPointer<QWidget> screen = fw::CreateScreen(QStringLiteral("TsysDlgAssociarCustoPlano"), nullptr);
  ASSERT_TRUE(screen);
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Você precisa informar uma matriz !!! ")});
  screen->setAttribute(Qt::WA_DeleteOnClose); // as the command opens it
  screen->show();
  // Here Prepare closes the dialog instead of enabling it. With WA_DeleteOnClose that also
  // destroys the widget; without the attribute it would only be hidden and the pointer would never
  // turn null.
  ASSERT_TRUE(QMetaObject::invokeMethod(screen.data(), "Prepare", Qt::DirectConnection));
  // Qt defers the deletion to the event loop, so this keeps processing events until the pointer is
  // null or the time runs out.
  QTRY_VERIFY(screen.isNull());
}

TEST_F(DlgAssociarPlanoTest, Screenshot) {
  TsysDlgAssociarCustoPlano costCentres(modules, control, presenter);
  // Run before the picture so that it shows the controls as Prepare sets them for this company.
  costCentres.Prepare();
  costCentres.show();
  EXPECT_EQ(costCentres.windowTitle(), QStringLiteral("Vincular Centros de Custos ao Plano de Contas"));
  EXPECT_EQ(costCentres.def_labDescComentario->text(),
            QStringLiteral("Selecione as opções corretamente e clique em Vincular"));
  EXPECT_EQ(costCentres.btnFechar->text(), QStringLiteral("&Fechar"));
  saveShot(costCentres, QStringLiteral("vincular-centros-custo.png"));
  TsysDlgAssociarFilialPlano branches(modules, control, presenter);
  branches.show();
  saveShot(branches, QStringLiteral("vincular-filiais.png"));
}

} // namespace
