// The MANAD dialog offscreen: its start values, the refusals, the question
// before replacing a file, the errors, the multi-client folder, the stored
// contract start and the company picker.

#include "tests/exchange/ManadFixture.h"

#include "exchange/ui/ExchangeScreens.h"
#include "exchange/ui/SysDlgManadRovevozo.h"
#include "exchange/ui/SysDlgSelManyEmp.h"
#include "framework/record/MultiClientFiles.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/ui/shell/FormFactory.h"
#include "tests/journal/JournalUser.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/RecordingPresenter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace ld;
using ld::exchange::TsysDlgManadRovevozo;

namespace {

// Drives the MANAD dialog through its own widgets over a seeded database and checks what comes
// out: field values, recorded messages and files on disk. SetUp puts the session on company 1,
// branch 2, March 2024; a test then builds a dialog with makeDialog, changes widgets, clicks
// BT_Gerar and reads the presenter or the temporary folder. Dialogs of one test share the session,
// the presenter and one registry file, so messages pile up until presenter.clear() and a stored
// value passes from one dialog to the next.
class ManadDialogTest : public test::exchange::ManadDb {
protected:
  void SetUp() override {
    // Qt needs an application object before a widget is built, so this comes first.
    test::QtTestApplication::ensure();
    ManadDb::SetUp();
    // User 1 here has to be the same number as session.UserId below.
    test::journal::giveJournalUser(*conn, 1, {}, {1, 2});
    session.setWriteBackOnDestroy(false);
    session.Empresa = 1;
    session.Estabelecimento = 2;
    session.UserId = 1;
    // Year and month give the dialog's start values: 2024 and 3 become the period 1 to 31 March
    // 2024 and an exercise starting on 1 January.
    session.Ano = 2024;
    session.Mes = 3;
    modules.setMainConnection(database.connect());
  }

  // The dialog is shown because isVisible() is false for any child of a window that is not, which
  // would make the checks for hidden boxes pass without proving anything.
  std::unique_ptr<TsysDlgManadRovevozo> makeDialog() {
    auto dialog = std::make_unique<TsysDlgManadRovevozo>(modules, session, presenter, registry);
    dialog->show();
    return dialog;
  }

  // A file that cannot be opened reads as empty, so a missing file also fails the comparisons with
  // expected text.
  static QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  fw::TsysControl session;
  // Declared after session, from which it is built; members are destroyed in reverse order, so
  // session outlives it.
  fw::TsysDataModules modules{session};
  test::RecordingPresenter presenter;
  QTemporaryDir dir;
  // Built from dir, so it must stay below it. The path lies in a temporary folder of the test's
  // own, which keeps a stored contract start from reaching another test.
  QString registry = dir.filePath(QStringLiteral("registry.ini"));
};

TEST_F(ManadDialogTest, StartsOnTheWorkingMonth) {
  const auto d = makeDialog();
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Gerar arquivo para o programa MANAD"));
  EXPECT_EQ(d->def_labComentario->text(), QStringLiteral("Exportação de Dados para o MANAD"));
  EXPECT_EQ(d->Data_Inicial->date(), QDate(2024, 3, 1));
  EXPECT_EQ(d->Data_Final->date(), QDate(2024, 3, 31));
  ASSERT_EQ(d->cboFinalidadeArquivo->count(), 3);
  // The item's data is the code and its text the caption. The untouched choice, 61, is the code
  // AsksBeforeReplacingAFile finds in the written record.
  EXPECT_EQ(d->cboFinalidadeArquivo->currentData().toString(), QStringLiteral("61"));
  EXPECT_EQ(d->cboFinalidadeArquivo->itemText(2), QStringLiteral("Dados Internos UF"));
  EXPECT_EQ(d->cboFinalidadeArquivo->itemData(1).toString(), QStringLiteral("62"));
  EXPECT_TRUE(d->RptMand->text().endsWith(QStringLiteral("ManadRovevozo.txt")));
  // In a folder that exists, documents or home, so "&Gerar" can write it.
  EXPECT_TRUE(QFileInfo(QDir::fromNativeSeparators(d->RptMand->text())).dir().exists())
      << d->RptMand->text().toStdString();
  EXPECT_EQ(d->gbFile->title(), QStringLiteral("&Localização do Arquivo"));
  EXPECT_EQ(d->BT_Gerar->text(), QStringLiteral("&Gerar"));
  EXPECT_EQ(d->def_btnCancelar->text(), QStringLiteral("&Fechar"));
  // Both options are on but hidden, so the user cannot turn them off in the dialog.
  for (QCheckBox* c : {d->def_cheImpSaldosCorrigidosDep, d->def_cheSaldosEncerrados}) {
    EXPECT_TRUE(c->isChecked());
    EXPECT_FALSE(c->isVisible());
  }
  // The exercise start follows the year, not the period: January, although Data_Inicial stands on
  // 1 March.
  EXPECT_EQ(d->exerciseStart(), QDate(2024, 1, 1));
}

// Both cases run in order on one dialog, and each expects a single message and no file at the
// target.
TEST_F(ManadDialogTest, RefusesBeforeWriting) {
  const auto d = makeDialog();
  d->RptMand->setText(dir.filePath(QStringLiteral("m.txt")));
  const struct {
    const char* text;
    std::function<void()> choose;
  } cases[] = {
      {"Selecione a Finalidade do Arquivo a ser gerado!",
       [&] { d->cboFinalidadeArquivo->setCurrentIndex(-1); }},
      {"Data inicial maior que data final!",
       [&] {
         // Undoes the first case. With no purpose chosen, its refusal would still apply and the
         // date check could not be seen alone.
         d->cboFinalidadeArquivo->setCurrentIndex(0);
         // The end date is still 31 March, so a start on 1 April is one day too late.
         d->Data_Inicial->setDate(QDate(2024, 4, 1));
       }},
  };
  for (const auto& c : cases) {
    presenter.clear();
    c.choose();
    d->BT_Gerar->click();
    EXPECT_EQ(presenter.texts(), QStringList{QString::fromUtf8(c.text)});
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("m.txt"))));
  }
}

TEST_F(ManadDialogTest, AsksBeforeReplacingAFile) {
  const auto d = makeDialog();
  const QString target = dir.filePath(QStringLiteral("ManadRovevozo.txt"));
  {
    // The inner block closes the file, and so flushes its text, before the dialog looks at it.
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("ANTIGO");
  }
  d->RptMand->setText(target);
  const QString question =
      QString::fromUtf8("O arquivo [ %1 ] já existe e será apagado!\nContinuar operação?").arg(target);

  // The answer is set before the click because the question comes up while the click is being
  // handled.
  presenter.answerNo();
  d->BT_Gerar->click();
  EXPECT_EQ(presenter.texts(), QStringList{question});
  EXPECT_EQ(contents(target), QByteArray("ANTIGO"));

  presenter.clear();
  presenter.answerYes();
  d->BT_Gerar->click();
  // The refused run left the old file in place, so the same question comes again before the
  // success message.
  EXPECT_EQ(presenter.texts(), (QStringList{question, QString::fromUtf8("Arquivo gerado com êxito")}));
  EXPECT_TRUE(contents(target).startsWith("0000|EMPRESA 1 LTDA|12345678000199|"));
  // The dialog's start values reach the file: the March dates as ddMMyyyy and the purpose code 61.
  EXPECT_TRUE(contents(target).contains("|01032024|31032024|003|61|2\r\n"));
}

TEST_F(ManadDialogTest, AnErrorLeavesNoFile) {
  const auto d = makeDialog();
  // The folder "falta" is never created, so there is no file to ask about and the run fails on
  // writing. The single recorded call is the error, and the dialog does not create the folder
  // itself.
  const QString target = dir.filePath(QStringLiteral("falta/ManadRovevozo.txt"));
  d->RptMand->setText(target);
  d->BT_Gerar->click();
  ASSERT_EQ(presenter.calls().size(), 1u);
  EXPECT_EQ(presenter.last().kind, MessageKind::Error);
  EXPECT_TRUE(presenter.last().text.startsWith(QString::fromUtf8("Erro na geração do MANAD! ")))
      << presenter.last().text.toStdString();
  EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("falta"))).exists());
}

TEST_F(ManadDialogTest, MultiClientNamesStayInTheClientsFolder) {
  // The multi-client values are set before makeDialog, since the start name and the group title
  // already depend on them.
  session.MultiAliasWeb = true;
  session.ClientCode = QStringLiteral("0042");
  session.DiretorioMagneticos = dir.path();
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("0042")));
  const QString folder = fw::MultiClientFileFolder(session);
  const auto d = makeDialog();
  EXPECT_EQ(d->RptMand->text(), QStringLiteral("ManadRovevozo.txt"));
  EXPECT_EQ(d->gbFile->title(), QStringLiteral("Informe Somente o Nome do Arquivo"));

  // Taken from the client's folder 0042, this name would lead one level up to fora.txt in dir,
  // which is the path checked below.
  d->RptMand->setText(QStringLiteral("../fora.txt"));
  d->BT_Gerar->click();
  EXPECT_EQ(presenter.texts(), QStringList{fw::FileOutsideFolderText(folder, QStringLiteral("../fora.txt"))});
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("fora.txt"))));

  presenter.clear();
  d->RptMand->setText(QStringLiteral("ManadRovevozo.txt"));
  // A bare name is placed in the client's folder: it ends up as 0042/ManadRovevozo.txt under dir.
  d->BT_Gerar->click();
  EXPECT_EQ(presenter.texts(), QStringList{QString::fromUtf8("Arquivo gerado com êxito")});
  EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("0042/ManadRovevozo.txt"))));
}

TEST_F(ManadDialogTest, KeepsTheContractStart) {
  // The temporary dialog is destroyed at the end of this statement, so the date has to be in the
  // registry file by then for the next dialog to read it.
  makeDialog()->Iniciocontrato->setDate(QDate(2019, 7, 15));
  EXPECT_EQ(makeDialog()->Iniciocontrato->date(), QDate(2019, 7, 15));
}

TEST_F(ManadDialogTest, TheCommandOpensTheDialog) {
  // The factory is given no registry path, so the variable leads the dialog to the test's file. It
  // is set before the form is created.
  qputenv("LD_REGISTRY_FILE", registry.toUtf8());
  fw::ScopedSysControl installControl(session);
  fw::ScopedSysDataModules installModules(modules);
  exchange::registerExchangeScreens();
  fw::TCreateFormFactory factory;
  factory.FormClass = QStringLiteral("TsysDlgManadRovevozo");
  QPointer<QWidget> screen(factory.NewForm(true));
  auto* dialog = qobject_cast<TsysDlgManadRovevozo*>(screen.data());
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  dialog->def_btnCancelar->click();
  // No event loop runs here, so the deferred deletion is delivered by hand; the QPointer turns
  // null once the dialog is gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(screen.isNull());
  EXPECT_TRUE(QFile::exists(registry)); // the contract start was stored
  // The class registration and the variable belong to the whole process, so both are taken back
  // for the tests that follow.
  fw::UnregisterScreenClass(QStringLiteral("TsysDlgManadRovevozo"));
  qunsetenv("LD_REGISTRY_FILE");
}

TEST_F(ManadDialogTest, PickerStartsOnTheSessionsBranch) {
  exchange::TsysDlgSelManyEmp picker(modules, session);
  EXPECT_EQ(picker.windowTitle(), QString::fromUtf8("Seleção"));
  // The picker is not shown, so isVisible() would be false in any case; isVisibleTo tells whether
  // the button itself is hidden.
  EXPECT_FALSE(picker.def_btnCancelar->isVisibleTo(&picker));
  QTreeWidgetItem* root = picker.EmpList->topLevelItem(0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->text(0), QStringLiteral("Empresa(s)"));
  QTreeWidgetItem* all = root->child(0);
  EXPECT_EQ(all->text(0), QStringLiteral("Selecionar Todas"));
  ASSERT_EQ(all->childCount(), 2);
  QTreeWidgetItem* company = all->child(0);
  EXPECT_EQ(company->text(0), QStringLiteral("EMPRESA 1 LTDA[00001]"));
  // The company is ticked although just one of its two branches is, the session's branch 2.
  EXPECT_EQ(company->checkState(0), Qt::Checked);
  EXPECT_EQ(all->child(1)->checkState(0), Qt::Unchecked);
  ASSERT_EQ(company->childCount(), 2);
  EXPECT_EQ(company->child(1)->text(0), QStringLiteral("2 - FILIAL 2[00001]"));
  EXPECT_EQ(company->child(0)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(company->child(1)->checkState(0), Qt::Checked);

  const auto& records = picker.records();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_TRUE(records[1]->checked);
  // Ticks in the tree reach the records at once: children 0 and 1 of the company are records 0 and
  // 1, read here without calling records() again.
  company->child(0)->setCheckState(0, Qt::Checked);
  company->child(1)->setCheckState(0, Qt::Unchecked);
  EXPECT_TRUE(records[0]->checked);
  EXPECT_FALSE(records[1]->checked);
}

} // namespace
