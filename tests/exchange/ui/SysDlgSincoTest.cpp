// "Gerar arquivos SINCO", offscreen: its defaults, a run and its message,
// the refusals, a folder that cannot be written, and the way in from the
// command.

#include "tests/exchange/SincoFixture.h"

#include "exchange/ui/ExchangeScreens.h"
#include "exchange/ui/SysDlgSinco.h"
#include "framework/ui/shell/FormFactory.h"
#include "tests/support/QtTestApplication.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace ld;
using namespace ld::exchange;

namespace {

// Runs the SINCO dialog against the database the base fixture prepares and checks what a user
// would notice: the messages and the files on disk. SetUp fills the session with a company, a year
// and a month and posts one item. Each test then opens a dialog, changes its controls, clicks the
// button and reads the recording presenter and the temporary folder. The session, data modules and
// presenter are members so that the dialog and the checks share them. The last test leaves out
// makeDialog and reaches the dialog through the form factory.
class SysDlgSincoTest : public test::exchange::SincoDb {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    SincoDb::SetUp();
    session.setWriteBackOnDestroy(false);
    session.Empresa = 1;
    session.UserId = 1;
    // Year and month set the dates the tests expect: February 2024 gives 1 to 29 February (a leap
    // year) and an exercise start of 1 January.
    session.Ano = 2024;
    session.Mes = 2;
    // The dialog proposes this directory as its target, so a run with the folder left alone writes
    // into the temporary folder that files() lists.
    session.setExecutableDir(folder.path());
    modules.setMainConnection(database.connect());
    // Dated 5 February, inside the default period, so the entries file has something to hold.
    postItem({5, 11, "10", QDate(2024, 2, 5)});
  }

  std::unique_ptr<TsysDlgSinco> makeDialog() {
    // The caller keeps the dialog as a local of the test body, so it goes before the fixture
    // members it was given.
    auto dialog = std::make_unique<TsysDlgSinco>(modules, session, presenter);
    dialog->show();
    return dialog;
  }

  // Reads the disk anew on each call and sorts by name, so expected lists must be written in
  // alphabetical order.
  QStringList files() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }

  // Must stay declared before modules, which is constructed from it.
  fw::TsysControl session;
  fw::TsysDataModules modules{session};
  test::RecordingPresenter presenter;
};

TEST_F(SysDlgSincoTest, DefaultsAndARunOfTheCheckedFiles) {
  auto dialog = makeDialog();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Gerar arquivos SINCO"));
  EXPECT_EQ(dialog->def_labComentario->text(), QString::fromUtf8("Exportação de Dados para o SINCO"));
  EXPECT_EQ(dialog->def_btnCancelar->text(), QStringLiteral("&Fechar"));
  EXPECT_EQ(dialog->BT_Gerar->text(), QStringLiteral("&Gerar"));
  for (QCheckBox* box :
       {dialog->CB_Plano_Contas, dialog->CB_Centro_Custo, dialog->CB_Lancamentos, dialog->CB_Saldos,
        dialog->def_cheImpSaldosCorrigidosDep, dialog->def_cheSaldosEncerrados})
    EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
  EXPECT_EQ(dialog->def_datInicial->date(), QDate(2024, 2, 1));
  EXPECT_EQ(dialog->def_datFinal->date(), QDate(2024, 2, 29));
  // Compared as QDir, not as text, so two spellings of the same path count as equal.
  EXPECT_EQ(QDir(dialog->DirectoryEdit->text()), QDir(folder.path()));
  EXPECT_EQ(dialog->ExerciseStart, QDate(2024, 1, 1));

  // One box off and three on shows that each file follows its own box.
  dialog->CB_Centro_Custo->setChecked(false);
  dialog->BT_Gerar->click();
  EXPECT_EQ(presenter.texts(), QStringList{QStringLiteral("Arquivo(s) gerado(s)!")});
  // The two dates in the names are the period as ddMMyyyy, 01022024 for 1 February 2024.
  EXPECT_EQ(files(), QStringList({QStringLiteral("Lancamentos-0001-01022024-29022024.txt"),
                                  QStringLiteral("Plano de Contas-0001-01022024-29022024.txt"),
                                  QStringLiteral("Saldos-0001-01022024-29022024.txt")}));
  EXPECT_EQ(fileLines(folder.filePath(QStringLiteral("Lancamentos-0001-01022024-29022024.txt"))).size(), 2);

  // Nothing checked: nothing written, nothing said.
  presenter.clear();
  // The first run's files would spoil the check for an empty folder. The folder itself goes too,
  // hence the mkpath.
  QDir(folder.path()).removeRecursively();
  QDir().mkpath(folder.path());
  for (QCheckBox* box : {dialog->CB_Plano_Contas, dialog->CB_Lancamentos, dialog->CB_Saldos})
    box->setChecked(false);
  dialog->BT_Gerar->click();
  EXPECT_TRUE(presenter.texts().isEmpty());
  EXPECT_TRUE(files().isEmpty());
}

TEST_F(SysDlgSincoTest, RefusalsAndAFolderThatCannotBeWritten) {
  auto dialog = makeDialog();
  // One day after the end date, the smallest step that must be refused. The refusal comes before
  // any file is made.
  dialog->def_datInicial->setDate(QDate(2024, 3, 1));
  dialog->def_datFinal->setDate(QDate(2024, 2, 29));
  dialog->BT_Gerar->click();
  EXPECT_EQ(presenter.texts(MessageKind::Warning),
            QStringList{QStringLiteral("Data inicial maior que data final!")});
  EXPECT_TRUE(files().isEmpty());

  // A "folder" that is a file: the error names the file that could not be
  // made, and no message of success follows.
  presenter.clear();
  const QString notAFolder = folder.filePath(QStringLiteral("arquivo"));
  {
    // The inner scope closes the file before the dialog tries the path.
    QFile f(notAFolder);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // The period must be valid again, or the date refusal would come before any attempt to write.
  dialog->def_datInicial->setDate(QDate(2024, 2, 1));
  dialog->DirectoryEdit->setText(notAFolder);
  dialog->BT_Gerar->click();
  const QStringList errors = presenter.texts(MessageKind::Error);
  // An assertion, because first() below needs a non-empty list.
  ASSERT_EQ(errors.size(), 1);
  // All boxes are checked in this new dialog, yet a single error is expected, naming the cost
  // centre file. Only the start of the text is compared.
  EXPECT_TRUE(
      errors.first().startsWith(notAFolder + QStringLiteral("/Centro de Custo-0001-01022024-29022024.txt")))
      << errors.first().toStdString();
  EXPECT_EQ(presenter.texts().size(), 1);
  EXPECT_EQ(files(), QStringList{QStringLiteral("arquivo")});
}

TEST_F(SysDlgSincoTest, TheCommandOpensTheDialog) {
  // NewForm receives neither session nor modules, so both are installed first and stay so until
  // the test ends.
  fw::ScopedSysControl installControl(session);
  fw::ScopedSysDataModules installModules(modules);
  // The factory finds the form by its class name, so the screens must be registered before
  // NewForm.
  registerExchangeScreens();
  fw::TCreateFormFactory factory;
  factory.FormClass = QStringLiteral("TsysDlgSinco");
  // Becomes null if the form is destroyed elsewhere, but does not own it, hence the delete at the
  // end.
  QPointer<QWidget> screen(factory.NewForm(true));
  ASSERT_NE(screen, nullptr);
  auto* dialog = qobject_cast<TsysDlgSinco*>(screen.data());
  ASSERT_NE(dialog, nullptr);
  // 29 February can only come from the fixture's session, so this shows that the installed one was
  // used.
  EXPECT_EQ(dialog->def_datFinal->date(), QDate(2024, 2, 29));
  delete screen.data();
}

} // namespace
