// The import/export wizard, offscreen: its pages by action and company
// switches, the sibling look-ups, the refusal without a head office, the
// run button over the reader table, and the way in from the command. With
// LD_SCREENSHOT_DIR set it also saves a picture of every page there.

#include "tests/exchange/ImportExportFixture.h"

#include "exchange/ui/ExchangeScreens.h"
#include "exchange/ui/SysDlgImportExport.h"
#include "framework/ui/shell/FormFactory.h"
#include "tests/support/QtTestApplication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QtTest/QTest>

using namespace ld;
using namespace ld::exchange;

namespace {

// Walks the wizard as a user would: pick an action in ExportType, move with btnAvancar and
// btnVoltar, run with btnExportar, and compare captions, enabled states and recorded messages on
// the way. The action and the company switches decide which pages come up, so tests that change
// the session or the switches do it before makeDialog. A run goes through dispatch(), where a test
// can set its own reader for an action to count calls, look at the dialog in mid-run or throw.
// Messages stay in the shared presenter until it is cleared.
class SysDlgImportExportTest : public test::exchange::ImportExportDb {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    ImportExportDb::SetUp();
  }

  std::unique_ptr<TsysDlgImportExport> makeDialog() {
    auto dialog = std::make_unique<TsysDlgImportExport>(modules, session, presenter);
    // Set before the dialog is used, so that a choice of alias is answered by pickPayroll instead
    // of waiting for a user.
    dialog->connectPrompts.selectAlias = &SysDlgImportExportTest::pickPayroll;
    dialog->OpenCompanyList();
    dialog->show();
    return dialog;
  }

  // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the signal
  // is sent by hand to make the dialog react as it would to a real choice.
  static void choose(QComboBox* lookup, int index) {
    lookup->setCurrentIndex(index);
    emit lookup->activated(index);
  }

  // Selects the first node of a tree whose caption is `caption`.
  static bool pick(QTreeWidget* tree, const QString& caption) {
    // Without MatchRecursive just the top level would be searched, and the companies sit below the
    // node "Empresas do Sistema".
    const QList<QTreeWidgetItem*> found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) return false;
    tree->setCurrentItem(found.first());
    return true;
  }

  // Lists the captions depth first, each parent before its children, which is the order the
  // expected lists use. The cast is needed because the iterator takes a non-const tree; nothing is
  // changed.
  static QStringList captions(const QTreeWidget* tree) {
    QStringList out;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
      out << (*it)->text(0);
    return out;
  }
};

// Each block builds its own dialog, but session and switches carry over from one block to the
// next.
TEST_F(SysDlgImportExportTest, PagesForwardAndBackByActionAndSwitches) {
  // Action 0, a company without branches and cost centres.
  {
    setSwitches(false, false);
    const auto dialog = makeDialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Exportação e Importação de Dados"));
    EXPECT_EQ(dialog->currentPageCaption(), QStringLiteral("Principal"));
    // With no action picked there is nowhere to go on to, and the first page has nothing before
    // it.
    EXPECT_FALSE(dialog->btnAvancar->isEnabled());
    EXPECT_FALSE(dialog->btnVoltar->isEnabled());
    dialog->ExportType->setCurrentRow(acCopyChart);
    EXPECT_TRUE(dialog->btnAvancar->isEnabled());
    EXPECT_EQ(dialog->LabelDesc->text(), exportTypeItems()[0].description);
    dialog->btnAvancar->click();
    EXPECT_EQ(dialog->currentPageCaption(), QStringLiteral("Empresas"));
    EXPECT_EQ(dialog->lab_empresa->text(), QStringLiteral("Escolha uma empresa de origem"));
    // A copy does not offer the working company, EMPRESA 1 LTDA, as its own source.
    EXPECT_EQ(captions(dialog->TreeNTEmpSistema), QStringList({"Empresas do Sistema", "ZULU COMERCIO LTDA"}));
    // Opening the page is not a choice: Next stays off until a company node is selected.
    EXPECT_FALSE(dialog->btnAvancar->isEnabled());
    ASSERT_TRUE(pick(dialog->TreeNTEmpSistema, QStringLiteral("ZULU COMERCIO LTDA")));
    EXPECT_TRUE(dialog->btnAvancar->isEnabled());
    dialog->btnAvancar->click();
    EXPECT_EQ(dialog->currentPageCaption(), QStringLiteral("Finalizar"));
    EXPECT_EQ(dialog->btnAvancar->text(), QStringLiteral("&Avançar >"));
    EXPECT_FALSE(dialog->btnAvancar->isEnabled());
    EXPECT_FALSE(dialog->chkExcluirLancamentos->isVisible());
    // Here one step back from the last page lands on the first and passes over "Empresas". The
    // fiscal route below goes back page by page.
    dialog->btnVoltar->click();
    EXPECT_EQ(dialog->currentPageCaption(), QStringLiteral("Principal"));
    EXPECT_FALSE(dialog->btnVoltar->isEnabled());

    // The export lists the working company too, under "Todas as Empresas".
    dialog->ExportType->setCurrentRow(acExchangeFileExport);
    dialog->btnAvancar->click();
    EXPECT_EQ(captions(dialog->TreeNTEmpSistema), QStringList({"Empresas do Sistema", "Todas as Empresas",
                                                               "EMPRESA 1 LTDA", "ZULU COMERCIO LTDA"}));
    // The default file name is filled in by now, before the last page has been reached.
    EXPECT_TRUE(dialog->filexpArquivo->text().endsWith(QStringLiteral("Davazedu.exp")));
  }

  // Action 3 with branches: the fiscal look-ups, then the branch tree.
  {
    session.Empresa = 2;
    setSwitches(true, false, true);
    const auto dialog = makeDialog();
    dialog->ExportType->setCurrentRow(acFiscalEntries);
    dialog->btnAvancar->click();
    EXPECT_EQ(dialog->currentPageCaption(), QStringLiteral("SelecionarArquivo"));
    EXPECT_EQ(dialog->lab_sistema->text(), QStringLiteral("VN Fiscal"));
    EXPECT_TRUE(dialog->pnSelecaoEmpresa->isVisible());
    EXPECT_TRUE(dialog->chkImportarDeArquivo->isEnabled());
    EXPECT_EQ(dialog->cboNomeEmpresa->currentText(), QStringLiteral("FISCAL SETE LTDA")); // the linked one
    // editEmp shows the code and cboNomeEmpresa the name of the same company, so the two must move
    // together, whichever is used.
    EXPECT_EQ(dialog->editEmp->currentText(), QStringLiteral("7"));
    EXPECT_EQ(dialog->cboNomeFilial->count(), 2);
    EXPECT_FALSE(dialog->btnAvancar->isEnabled()); // no branch yet
    // Choosing the second name also moves the code box, to branch 2, and completes what this page
    // asks for.
    choose(dialog->cboNomeFilial, 1);
    EXPECT_EQ(dialog->editFilial->currentText(), QStringLiteral("2"));
    EXPECT_TRUE(dialog->btnAvancar->isEnabled());
    dialog->btnAvancar->click();
    EXPECT_EQ(dialog->currentPageCaption(), QStringLiteral("Empresas"));
    EXPECT_EQ(dialog->lab_empresa->text(), QStringLiteral("Selecione uma Filial"));
    // One page holds both trees; a company with branches gets the branch tree for this action, and
    // the company tree is hidden.
    EXPECT_TRUE(dialog->TreeNTFiliaisCustos->isVisible());
    EXPECT_FALSE(dialog->TreeNTEmpSistema->isVisible());
    ASSERT_TRUE(pick(dialog->TreeNTFiliaisCustos, QStringLiteral("FILIAL 2")));
    EXPECT_TRUE(dialog->btnAvancar->isEnabled());
    dialog->btnAvancar->click();
    EXPECT_EQ(dialog->currentPageCaption(), QStringLiteral("Finalizar"));
    // The last page adapts to the action: entries can be deleted first and a batch number is
    // given, while the file field is hidden. For the chart copy above, the delete box was the
    // hidden one.
    EXPECT_TRUE(dialog->chkExcluirLancamentos->isVisible());
    EXPECT_TRUE(dialog->edtNumLote->isVisible());
    EXPECT_FALSE(dialog->filexpArquivo->isVisible());
    dialog->btnVoltar->click();
    EXPECT_EQ(dialog->currentPageCaption(), QStringLiteral("Empresas"));
    dialog->btnVoltar->click();
    EXPECT_EQ(dialog->currentPageCaption(), QStringLiteral("SelecionarArquivo"));

    // Another fiscal company: its branches, none chosen.
    choose(dialog->editEmp, 0);
    EXPECT_EQ(dialog->cboNomeEmpresa->currentText(), QStringLiteral("FISCAL QUATRO SA"));
    EXPECT_EQ(dialog->cboNomeFilial->count(), 1);
    // The branch chosen under the former company is not carried over. Even a list with a single
    // branch starts at -1, so Next is off until the user chooses.
    EXPECT_EQ(dialog->cboNomeFilial->currentIndex(), -1);
    EXPECT_FALSE(dialog->btnAvancar->isEnabled());
  }

  // Action 6: the other systems' page.
  {
    // Company 2 and its switches from the block above are still in force.
    const auto dialog = makeDialog();
    dialog->ExportType->setCurrentRow(acOtherSystems);
    dialog->btnAvancar->click();
    EXPECT_EQ(dialog->currentPageCaption(), QStringLiteral("OutrosDoravive"));
    EXPECT_EQ(dialog->lstDoravive->count(), 5);
    EXPECT_FALSE(dialog->btnAvancar->isEnabled());
    dialog->lstDoravive->setCurrentRow(osSpedEcd);
    dialog->btnAvancar->click();
    EXPECT_EQ(dialog->currentPageCaption(), QStringLiteral("Finalizar"));
    EXPECT_EQ(dialog->labexpArquivo->text(), QStringLiteral("Localização do Arquivo"));
    EXPECT_TRUE(dialog->Cklancamentos->isVisible());
    EXPECT_TRUE(dialog->filexpArquivo->isVisible());
    // Back returns to the page this route came through, not to the first one.
    dialog->btnVoltar->click();
    EXPECT_EQ(dialog->currentPageCaption(), QStringLiteral("OutrosDoravive"));
  }
}

TEST_F(SysDlgImportExportTest, AnActionPickedWithTheMouseOrTheKeyboardEnablesNextAndShowsItsDescription) {
  setSwitches(false, false);
  const auto dialog = makeDialog();
  QListWidget* list = dialog->ExportType;
  // The first row is clicked again at the end, so a return to an earlier row is covered too and
  // the Down key below starts from acCopyChart.
  for (const int row : {acCopyChart, acCopyHistory, acCopyChart}) {
    const QPoint at = list->visualItemRect(list->item(row)).center();
    // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(dialog->btnAvancar->isEnabled()) << row;
    EXPECT_EQ(dialog->LabelDesc->text(), exportTypeItems()[static_cast<std::size_t>(row)].description) << row;
  }
  // The key alone moves the choice one row down; the description must follow without a click.
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(dialog->LabelDesc->text(),
            exportTypeItems()[static_cast<std::size_t>(acCopyChart) + 1].description);
  dialog->btnAvancar->click();
  EXPECT_EQ(dialog->currentPageCaption(), QStringLiteral("Empresas"));
}

TEST_F(SysDlgImportExportTest, PayrollLookupsAndAnUnreachableFiscalDatabase) {
  session.Empresa = 2;
  {
    const auto dialog = makeDialog();
    dialog->ExportType->setCurrentRow(acPayrollEntries);
    dialog->btnAvancar->click();
    EXPECT_EQ(dialog->lab_sistema->text(), QStringLiteral("VN Zodad"));
    EXPECT_EQ(dialog->labDataInicial->text(), QStringLiteral("Mês Inicial"));
    EXPECT_TRUE(dialog->cboMesInicial->isVisible());
    EXPECT_EQ(dialog->cboMesInicial->currentText(), QStringLiteral("Março"));
    // Payroll entries use the second options page, index 1, where months are chosen.
    EXPECT_EQ(dialog->ntbOpcoes->currentIndex(), 1);
    EXPECT_EQ(dialog->cboNomeEmpresa->currentText(), QStringLiteral("FOLHA UM LTDA"));
    EXPECT_TRUE(dialog->btnAvancar->isEnabled()); // a payroll company is enough
    // From the look-ups Next leads straight to the last page here, with no branch tree in between.
    dialog->btnAvancar->click();
    EXPECT_EQ(dialog->currentPageCaption(), QStringLiteral("Finalizar"));
    EXPECT_EQ(dialog->labexpInicial->text(), QStringLiteral("Data 2° parcela do 13° Salario"));
  }

  // The fiscal alias now points to a scratch path while payroll keeps its real database. This is
  // done before the new dialog is built, so that its look-ups meet the changed alias.
  useAliases(test::scratchPath(QStringLiteral(".fdb")), payroll.path());
  const auto dialog = makeDialog();
  dialog->ExportType->setCurrentRow(acFiscalEntries);
  dialog->btnAvancar->click();
  EXPECT_EQ(dialog->currentPageCaption(), QStringLiteral("SelecionarArquivo"));
  // The page still opens; the failed connection shows as four empty, disabled look-ups.
  for (QComboBox* lookup :
       {dialog->editEmp, dialog->cboNomeEmpresa, dialog->editFilial, dialog->cboNomeFilial}) {
    EXPECT_FALSE(lookup->isEnabled()) << lookup->objectName().toStdString();
    EXPECT_EQ(lookup->count(), 0);
  }
  EXPECT_TRUE(dialog->chkImportarDeArquivo->isEnabled()); // a transfer file still works
  EXPECT_FALSE(dialog->btnAvancar->isEnabled());
}

TEST_F(SysDlgImportExportTest, WithoutAHeadOfficeItSaysSoAndCloses) {
  // Takes the head office mark off the branches of company 1 before the dialog opens its company
  // list.
  exec(QStringLiteral("update FILIAL set FL_MATRIZ = 'N' where ID_EMPRESA = 1"));
  const auto dialog = makeDialog();
  EXPECT_EQ(presenter.texts(), QStringList({"Você precisa informar uma matriz !!! "}));
  // makeDialog shows the dialog after opening the list, so the closing is checked once the pending
  // events have run. The message is there before that.
  QCoreApplication::processEvents();
  EXPECT_FALSE(dialog->isVisible());
}

TEST_F(SysDlgImportExportTest, IniciarRunsOnlyAnAvailableReaderTheUserMayRun) {
  // Counted before the run, so that the check below can show that the refused action added no
  // entries.
  const qint64 items = count(QStringLiteral("select count(*) from ITEM_LANCAMENTO"));
  const auto dialog = makeDialog();
  dialog->ExportType->setCurrentRow(acCopyChart);
  // The run is started from the first page: click() needs an enabled button, not a visible one,
  // and the action chosen in the list is enough to reach the reader table.
  dialog->btnExportar->click();
  EXPECT_EQ(presenter.texts(),
            QStringList({"A tela [Importar Plano de Contas de uma outra empresa] ainda não está disponível "
                         "nesta versão do sistema."}));
  // An action without a reader is no finished run, so the button stays on for another choice.
  EXPECT_TRUE(dialog->btnExportar->isEnabled());
  EXPECT_EQ(count(QStringLiteral("select count(*) from ITEM_LANCAMENTO")), items);

  // An entry import asks the journal's rights as they are now.
  int ran = 0;
  // With a reader in place the action counts as available, so the refusal below can come only from
  // the user's rights.
  dialog->dispatch().setReader(acExchangeFileImport, {[&ran](ImportRunContext&) { ++ran; }, false});
  // The rights change after the dialog was built. With the first of the three off, the message is
  // about including entries, which shows that they are read at the click.
  test::journal::giveJournalUser(*conn, 1, {false, true, true}, {1, 2});
  presenter.clear();
  dialog->ExportType->setCurrentRow(acExchangeFileImport);
  dialog->btnExportar->click();
  EXPECT_EQ(presenter.texts(),
            QStringList({"Usuário não tem acesso para incluir Lancamentos Contábeis !!!"}));
  // The refusal comes before the reader is called, not after it.
  EXPECT_EQ(ran, 0);
}

TEST_F(SysDlgImportExportTest, ASecondStartAndClosingAreRefusedWhileARunWorks) {
  const auto dialog = makeDialog();
  QPointer<TsysDlgImportExport> guard(dialog.get());
  int ran = 0;
  bool busyLooks = false;
  // This reader runs inside the click on btnExportar, so what it does to the dialog happens in the
  // middle of a run.
  dialog->dispatch().setReader(acCopyHistory, {[&](ImportRunContext& context) {
                                                 ++ran;
                                                 // isHidden() looks at the widget's own state,
                                                 // whichever page is in front. The result is kept and
                                                 // checked after the run.
                                                 busyLooks = dialog->running() &&
                                                             !dialog->Animate->isHidden() &&
                                                             !dialog->ntbGuia->isEnabled();
                                                 // Called directly because a click on a disabled
                                                 // button would do nothing; this way the handler
                                                 // itself has to refuse. If it did not, the reader
                                                 // would be entered again and ran would pass 1.
                                                 dialog->btnExportarClick();
                                                 // close() and reject() are two ways out of a dialog,
                                                 // and both must be held off. The events are then
                                                 // processed in case a closing was only queued.
                                                 dialog->close();
                                                 dialog->reject();
                                                 QCoreApplication::processEvents();
                                                 EXPECT_TRUE(dialog->isVisible());
                                                 context.written = 1;
                                               },
                                               false});
  dialog->ExportType->setCurrentRow(acCopyHistory);
  dialog->btnExportar->click();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(busyLooks);
  // One message in all: the refused second start and the refused closings add none.
  EXPECT_EQ(presenter.texts(), QStringList({"Operação concluída !"}));
  EXPECT_TRUE(dialog->Animate->isHidden());
  EXPECT_TRUE(dialog->ntbGuia->isEnabled());
  EXPECT_FALSE(dialog->btnExportar->isEnabled()); // another run needs a new wizard
  // The same call that was refused during the run closes the dialog now that it is over.
  dialog->close();
  EXPECT_FALSE(dialog->isVisible());

  // A reader that fails leaves "&Iniciar" for another try.
  const auto second = makeDialog();
  // The exception does not leave the click; its text is placed in the message shown to the user.
  second->dispatch().setReader(
      acCopyHistory, {[](ImportRunContext&) { throw std::runtime_error("sem acesso ao arquivo"); }, false});
  second->ExportType->setCurrentRow(acCopyHistory);
  // The presenter still holds the message of the first dialog's run.
  presenter.clear();
  second->btnExportar->click();
  EXPECT_EQ(presenter.texts(),
            QStringList({". Ocorreu o seguinte erro : sem acesso ao arquivo\rOperação cancelada !!!"}));
  EXPECT_TRUE(second->btnExportar->isEnabled());
}

TEST_F(SysDlgImportExportTest, TheCommandOpensTheWizardWithItsCompanyList) {
  // NewForm takes no session or modules, so both are installed first; the scoped objects remove
  // them when the test ends.
  fw::ScopedSysControl installControl(session);
  fw::ScopedSysDataModules installModules(modules);
  registerExchangeScreens();
  fw::TCreateFormFactory factory;
  factory.FormClass = QStringLiteral("TsysDlgImportExport");
  QPointer<QWidget> screen(factory.NewForm(true));
  ASSERT_NE(screen, nullptr);
  // The screen is known here only as a QWidget, so the method is called by name through Qt's
  // meta-object. A direct connection runs it before the call returns, so the list is ready for the
  // steps below.
  ASSERT_TRUE(QMetaObject::invokeMethod(screen, "OpenCompanyList", Qt::DirectConnection));
  auto* wizard = qobject_cast<TsysDlgImportExport*>(screen.data());
  ASSERT_NE(wizard, nullptr);
  EXPECT_TRUE(wizard->isVisible());
  wizard->ExportType->setCurrentRow(acCopyAll);
  wizard->btnAvancar->click();
  EXPECT_EQ(captions(wizard->TreeNTEmpSistema), QStringList({"Empresas do Sistema", "ZULU COMERCIO LTDA"}));
  wizard->def_btnCancelar->click();
  // No event loop runs in the test, so the deferred deletion has to be delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(screen.isNull()); // a screen frees itself when closed
  // The registration is shared by the whole process and is taken back for later tests.
  fw::UnregisterScreenClass(QStringLiteral("TsysDlgImportExport"));
}

// Not a check: pictures of every page, for a person to look at.
TEST_F(SysDlgImportExportTest, Screenshot) {
  const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  session.Empresa = 2;
  setSwitches(true, true, true);
  // Pending events are handled first so that the picture shows the page as laid out. A failed
  // ASSERT returns from this lambda only, and the later pictures are still tried.
  const auto save = [&folder](QWidget* w, const char* name) {
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->grab().save(QDir(folder).filePath(QString::fromLatin1(name))));
  };
  auto dialog = makeDialog();
  dialog->ExportType->setCurrentRow(acFiscalEntries);
  save(dialog.get(), "ex1-principal.png");
  dialog->btnAvancar->click();
  choose(dialog->cboNomeFilial, 0);
  save(dialog.get(), "ex1-selecionar-arquivo.png");
  dialog->btnAvancar->click();
  save(dialog.get(), "ex1-empresas-filiais.png");
  pick(dialog->TreeNTFiliaisCustos, QStringLiteral("CENTRO 2"));
  dialog->btnAvancar->click();
  save(dialog.get(), "ex1-finalizar-fiscal.png");

  // Each route gets a new wizard starting on the first page; the assignment destroys the one
  // before.
  dialog = makeDialog();
  dialog->ExportType->setCurrentRow(acExchangeFileExport);
  dialog->btnAvancar->click();
  save(dialog.get(), "ex1-empresas-exportar.png");
  pick(dialog->TreeNTEmpSistema, QStringLiteral("EMPRESA 1 LTDA"));
  // Next is switched on by hand so that the last page is reached whatever state the selection left
  // it in.
  dialog->btnAvancar->setEnabled(true);
  dialog->btnAvancar->click();
  save(dialog.get(), "ex1-finalizar-exportar.png");

  dialog = makeDialog();
  dialog->ExportType->setCurrentRow(acOtherSystems);
  dialog->btnAvancar->click();
  dialog->lstDoravive->setCurrentRow(0);
  save(dialog.get(), "ex1-outros.png");
  dialog->btnAvancar->click();
  save(dialog.get(), "ex1-finalizar-outros.png");

  dialog = makeDialog();
  dialog->ExportType->setCurrentRow(acCopyAll);
  dialog->btnAvancar->click();
  // Company 1 can be the source here because the session works in company 2.
  pick(dialog->TreeNTEmpSistema, QStringLiteral("EMPRESA 1 LTDA"));
  dialog->btnAvancar->click();
  // Clicked before the picture is taken, so that the page is shown with this option changed.
  dialog->CkImportarSaldo->click();
  save(dialog.get(), "ex1-finalizar-tudo.png");
}

} // namespace
