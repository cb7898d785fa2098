// The chart editor's small dialogs offscreen: the move-or-copy question, the
// depreciation-source picker, the integration codes and the referential
// chart panel, driven by keys and clicks. With LD_SCREENSHOT_DIR set it also
// saves pictures of them there.

#include "tests/masterdata/db/ChartDialogsFixture.h"
#include "tests/support/QtTestApplication.h"

#include "masterdata/ReferentialChart.h"
#include "masterdata/ui/DlgDadosIntegracao.h"
#include "masterdata/ui/DlgInsertDepreciacao.h"
#include "masterdata/ui/DlgMovCopy.h"
#include "masterdata/ui/ReferentialChartPanel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace ld;
using namespace ld::masterdata;

namespace {

// Drives four small chart dialogs with real key and mouse events and checks both the widgets and
// what reaches the record or the database. Dialogs with a blocking Execute are worked through
// whenShown, which has to be called before Execute; the others are built on the stack and shown
// without blocking. Edits land in the fixture's record, which loadAccount must fill first, and
// stay there until the record itself is saved.
class ChartDialogsUiTest : public test::ChartDialogsFixture {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    ChartDialogsFixture::SetUp();
  }

  // Runs `act` on the modal dialog once it is shown.
  static void whenShown(const std::function<void(QWidget*)>& act) {
    // The zero timer is queued now but fires inside the event loop the dialog starts, when it is
    // already the active modal widget. Called after Execute it would come too late, as Execute
    // does not return until the dialog closes. The action is copied into the lambda because
    // whenShown has returned by then.
    QTimer::singleShot(0, [act] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      act(dialog);
    });
  }

  static void save(QWidget& w, const QString& name) {
    // Callers check first that the variable is set: with an empty folder, QDir would mean the
    // working directory.
    const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
    w.show();
    QApplication::processEvents();
    ASSERT_TRUE(w.grab().save(QDir(folder).filePath(name)));
  }

  // Puts the file in the directory the control object reports as the program's own, where the
  // panel looks for it. The file is closed when the function returns, so a panel that reads it
  // afterwards finds all five rows.
  void writeReferentialFile(const QString& name) {
    QFile file(QDir(control.executableDir()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1|ATIVO|||S|S\n"
               "1.01|ATIVO CIRCULANTE|||S|S\n"
               "1.01.01|DISPONIBILIDADES|||S|S\n"
               "1.01.01.01.01|Caixa e Equivalentes de Caixa|01/01/2014||4|A\n"
               "2|PASSIVO|||S|S\n"
               "\n");
  }
};

TEST_F(ChartDialogsUiTest, MoveOrCopyReturnsTheChosenItem) {
  const struct {
    const char* radio; // nullptr: leave the default
    bool ok;
    MoveCopyChoice expected;
  } cases[] = {
      {nullptr, true, MoveCopyChoice::Nothing},     {"rbCopiar", true, MoveCopyChoice::Copy},
      {"rbMover", true, MoveCopyChoice::Move},      {"rbMover", false, MoveCopyChoice::Nothing},
      {"rbCopiar", false, MoveCopyChoice::Nothing},
  };
  // Each round queues its clicks and then blocks in Execute. Cancel must win over the radio
  // button: rbMover with btnCancelar gives Nothing, just as OK does with no button touched.
  for (const auto& c : cases) {
    whenShown([c](QWidget* dialog) {
      if (c.radio) dialog->findChild<QRadioButton*>(QString::fromLatin1(c.radio))->click();
      dialog->findChild<QPushButton*>(QString::fromLatin1(c.ok ? "btnOk" : "btnCancelar"))->click();
    });
    EXPECT_EQ(TDlgMovCopy::Execute(nullptr), c.expected) << (c.radio ? c.radio : "default") << c.ok;
  }
  // Built without Execute, to look at the state the user meets first: "nothing" is chosen and
  // Enter means OK.
  TDlgMovCopy dialog;
  EXPECT_TRUE(dialog.rbNada->isChecked());
  EXPECT_TRUE(dialog.btnOk->isDefault());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("O que você deseja fazer ?"));
}

TEST_F(ChartDialogsUiTest, SourcePickerSearchesOnEnterAndReturnsTheRowChosen) {
  TDlgInsertDepreciacao dialog(modules, 1, 3);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Pesquisar Conta Origem"));
  EXPECT_FALSE(dialog.btnOK->isEnabled());
  EXPECT_EQ(dialog.grdContas->model()->rowCount(), 0);

  dialog.rbContendo->click();
  QTest::keyClicks(dialog.edtConta, QStringLiteral("VEIC"));
  QTest::keyClick(dialog.edtConta, Qt::Key_Return);
  ASSERT_EQ(dialog.grdContas->model()->rowCount(), 3);
  EXPECT_TRUE(dialog.btnOK->isEnabled());
  EXPECT_EQ(dialog.grdContas->model()->headerData(0, Qt::Horizontal).toString(),
            QStringLiteral("Nome Conta"));
  EXPECT_EQ(dialog.grdContas->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Conta Pai"));
  // Enter in the search box must search and not press OK, so the dialog is still open although OK
  // has just become enabled.
  EXPECT_TRUE(dialog.isVisible());

  const QModelIndex third = dialog.grdContas->model()->index(2, 0);
  // Choosing takes two steps: the click copies the row's name into the search box, replacing
  // "VEIC", and leaves the dialog open; Return in the grid then accepts it.
  dialog.grdContas->setCurrentIndex(third);
  QTest::mouseClick(dialog.grdContas->viewport(), Qt::LeftButton, {},
                    dialog.grdContas->visualRect(third).center());
  EXPECT_EQ(dialog.edtConta->text(), QStringLiteral("VEICULOS"));
  QTest::keyClick(dialog.grdContas, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.chosenAccount(), 3);

  // Nothing found: OK stays off; Escape cancels with 0.
  whenShown([](QWidget* d) {
    // The cast is unchecked and relies on Execute opening this very class.
    auto* picker = static_cast<TDlgInsertDepreciacao*>(d);
    QTest::keyClicks(picker->edtConta, QStringLiteral("NADA"));
    QTest::keyClick(picker->edtConta, Qt::Key_Return);
    EXPECT_FALSE(picker->btnOK->isEnabled());
    QTest::keyClick(picker->edtConta, Qt::Key_Escape);
  });
  EXPECT_EQ(TDlgInsertDepreciacao::Execute(modules, 1, 3), 0);
}

TEST_F(ChartDialogsUiTest, IntegrationCodesTypedIntoTheDialogReachTheRecord) {
  loadAccount(3);
  TsysDlgDadosIntegracao dialog(*record);
  dialog.show();
  // Keyboard focus only takes effect in the active window, and the edits below depend on it when
  // they take over what was typed.
  QApplication::setActiveWindow(&dialog);
  EXPECT_EQ(dialog.def_labComentario->text(), QStringLiteral("Dados Sobre a Integração"));
  EXPECT_EQ(dialog.def_labDescComentario->text(),
            QStringLiteral("Código de relacionameto entre os sistemas"));
  EXPECT_EQ(dialog.btnFechar->text(), QStringLiteral("&Fechar"));

  dialog.edtID_FISCAL->setFocus();
  QTest::keyClicks(dialog.edtID_FISCAL, QStringLiteral("12"));
  EXPECT_EQ(record->defTable.state(), fw::TDataSetState::Edit); // typing starts the edit
  QTest::keyClick(dialog.edtID_FISCAL, Qt::Key_Return);
  // The edit shows the code padded with leading zeros, while the field holds the plain number 12.
  EXPECT_EQ(dialog.edtID_FISCAL->text(), QStringLiteral("00000000000000000012"));
  EXPECT_EQ(record->defTable.fieldByName(QStringLiteral("ID_FISCAL")).value().toInt(), 12);

  dialog.edtID_ZODAD->setFocus();
  // 99999999999 is above 2147483647, the largest 32-bit integer. The entry is refused as a whole:
  // the edit is emptied and the field stays null, with no cut-off number left behind.
  QTest::keyClicks(dialog.edtID_ZODAD, QStringLiteral("99999999999"));
  QTest::keyClick(dialog.edtID_ZODAD, Qt::Key_Return);
  EXPECT_EQ(presenter.texts(MessageKind::Error),
            QStringList{"Código de integração inválido! Informe apenas números, de 0 a 2147483647."});
  EXPECT_EQ(dialog.edtID_ZODAD->text(), QString());
  EXPECT_TRUE(record->defTable.fieldByName(QStringLiteral("ID_ZODAD")).isNull());

  dialog.btnFechar->click();
  // Closing the dialog stores nothing; the codes wait in the record until this save. The row then
  // reads "12|<null>", so the refused code left no trace in the database either.
  ASSERT_TRUE(record->acSave()) << pendingText(*record);
  EXPECT_EQ(rows(QStringLiteral("select ID_FISCAL, ID_ZODAD from PLANO_CONTA where ID_PLANO = 3")),
            QStringList{"12|<null>"});
}

TEST_F(ChartDialogsUiTest, ReferentialPanelLoadsTheCompanysFileFiltersAndPicks) {
  // The company's code '10' names the file 10.txt, so both the file and the property must be in
  // place before loadForCompany.
  writeReferentialFile(QStringLiteral("10.txt"));
  exec(QStringLiteral("update PROPRIEDADE_EMPRESA set PR_COD_ENT_REF_PLANO = '10' where ID_EMPRESA = 1"));
  loadAccount(3);
  ReferentialChartPanel panel;
  // The panel writes a picked code into this record, which is why the record shows the Edit state
  // further down.
  panel.setRecordEditor(record.get());
  panel.loadForCompany(modules, 1);
  ASSERT_EQ(panel.grdReferencial->model()->rowCount(), 5); // the blank last line is no row
  EXPECT_EQ(panel.grdReferencial->currentIndex().row(), 0);

  QTest::keyClicks(panel.edtPesquisa, QStringLiteral("caixa"));
  QTest::keyClick(panel.edtPesquisa, Qt::Key_Return);
  ASSERT_EQ(panel.grdReferencial->model()->rowCount(), 1);
  QStringList chosen;
  QObject::connect(&panel, &ReferentialChartPanel::codeChosen, [&chosen](const QString& c) { chosen << c; });
  // The row counts within the filtered grid: "caixa" leaves one line, so row 0 is 1.01.01.01.01
  // and not the file's first line, "1". The pick both emits the signal and fills
  // PL_COD_REFERENCIAL.
  panel.chooseRow(0);
  EXPECT_EQ(chosen, QStringList{"1.01.01.01.01"});
  EXPECT_EQ(record->defTable.state(), fw::TDataSetState::Edit);
  EXPECT_EQ(record->defTable.fieldByName(QStringLiteral("PL_COD_REFERENCIAL")).asString(),
            QStringLiteral("1.01.01.01.01"));

  // A code of three characters names no file: the grid stays as it was.
  exec(QStringLiteral("update PROPRIEDADE_EMPRESA set PR_COD_ENT_REF_PLANO = '1 ' where ID_EMPRESA = 1"));
  ReferentialChartPanel other;
  other.loadForCompany(modules, 1); // 1.txt does not exist
  EXPECT_EQ(other.grdReferencial->model()->rowCount(), 0);
}

TEST_F(ChartDialogsUiTest, Screenshot) {
  if (qEnvironmentVariable("LD_SCREENSHOT_DIR").isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  TDlgMovCopy movCopy;
  save(movCopy, QStringLiteral("chart-move-copy.png"));

  TDlgInsertDepreciacao picker(modules, 1, 3);
  picker.show();
  picker.rbContendo->setChecked(true);
  picker.edtConta->setText(QStringLiteral("VEIC"));
  // The text was set without key events, so the search is run by hand to fill the grid for the
  // picture.
  picker.runSearch();
  save(picker, QStringLiteral("chart-source-picker.png"));

  loadAccount(9);
  record->defTable.edit();
  record->defTable.fieldByName(QStringLiteral("ID_FISCAL")).setValue(12);
  TsysDlgDadosIntegracao codes(*record);
  save(codes, QStringLiteral("chart-integration-codes.png"));
  // The 12 was only there for the picture; cancelling drops it, so nothing is written to the
  // account.
  record->defTable.cancel();

  writeReferentialFile(QStringLiteral("10.txt"));
  ReferentialChartPanel panel;
  // Loads by path, so the company's property need not be set here.
  panel.loadFile(QDir(control.executableDir()).filePath(QStringLiteral("10.txt")));
  panel.resize(600, 260);
  save(panel, QStringLiteral("chart-referential-panel.png"));
}

} // namespace
