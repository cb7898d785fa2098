// The companies screen and its branch dialog, offscreen: a supervisor types
// a company with two branches through the controls and saves it; the
// payroll tool button says when no program is configured. With
// LD_SCREENSHOT_DIR set it also saves pictures of both windows there.

#include "tests/masterdata/db/MasterdataFixture.h"
#include "tests/support/QtTestApplication.h"

#include "framework/session/SelecaoEmpresa.h"
#include "framework/ui/record/DlgDefaultDbEdit.h"
#include "masterdata/ui/CadDlgFilial.h"
#include "masterdata/ui/DlgCadEmpresa.h"
#include "masterdata/ui/MonthYearDelegate.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace ld;
using namespace ld::fw;
using ld::masterdata::TDlgCadEmpresa;
using ld::masterdata::TsysCadDlgFilial;

namespace {

// Types whole companies and branches through the real controls and then checks the branch dataset,
// the grid and the stored rows. Branches are collected in the form's dataset while the company is
// being edited and reach the database with the company's save. The branch box is driven in two
// ways: created by openBranchDialog and shown without blocking, or opened modally from the grid,
// where inBranchBox has to act from inside the modal loop.
class DlgCadEmpresaTest : public test::MasterdataFixture {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    MasterdataFixture::SetUp();
  }

  std::unique_ptr<TDlgCadEmpresa> makeForm() {
    rights.setOptions({taBrowse, taInsert, taEdit, taDelete});
    auto editor = std::make_unique<masterdata::EmpresaEditor>(modules, control, presenter);
    // An empty sleeper, so the editor's waits cost no time.
    editor->setSleeper([](int) {});
    auto form = std::make_unique<TDlgCadEmpresa>(std::move(editor), &rights);
    form->resize(980, 720);
    form->show();
    return form;
  }

  // Does nothing unless the picture folder is set, so calls to it can stay in the middle of
  // ordinary tests.
  static void saveShot(QWidget& w, const QString& name) {
    const QString dir = qEnvironmentVariable("LD_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.grab().save(QDir(dir).filePath(name)));
  }

  // Searches by object name at whatever depth below the parent. ASSERT is not allowed in a
  // function that returns a value, so a missing child is recorded as a failure and null is
  // returned.
  template <class W> static W* find(QWidget& parent, const QString& name) {
    W* w = parent.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }

  // Runs `steps` in the branch box that `open` brings up modally, then
  // closes the box if the steps left it open. False when no box came up.
  bool inBranchBox(TDlgCadEmpresa& form, const std::function<void(TsysCadDlgFilial&)>& steps,
                   const std::function<void()>& open) {
    bool ran = false;
    // Queued before open() because a modal box does not return until it is closed; its event loop
    // is what runs this lambda. The locals are captured by reference, which holds because the
    // lambda runs before the function returns.
    QTimer::singleShot(0, &form, [&] {
      auto* box = form.findChild<TsysCadDlgFilial*>();
      if (!box) return;
      ran = true;
      box->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(box)); // shortcuts go to the active window
      steps(*box);
      // A box left open would keep open() from returning and the test would hang.
      if (box->isVisible()) box->actFechar->trigger();
    });
    open();
    // If no box came up, the timer may still be waiting. It fires here, while the captured locals
    // exist, finds no box and leaves ran false.
    QCoreApplication::processEvents();
    return ran;
  }

  // A key typed where the cursor is.
  static void key(QWidget& window, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Keys go to the child that holds the window's focus, as with a real keyboard, or to the
    // window itself when no child has it.
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    QTest::keyClick(target, k, modifiers);
  }
  static void keys(QWidget& window, const QString& text) {
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    QTest::keyClicks(target, text);
  }

  // Fills in what the branch tests need of a company before they open the box: name, exercise and
  // the batch switch. The company stays unsaved.
  void newCompany(TDlgCadEmpresa& form, const QString& name) {
    form.acNew->trigger();
    QTest::keyClicks(form.edtNome, name);
    form.edtExercicio->setFocus();
    // Typing starts at the first position, so the digits 012025 fall into month and year as
    // 01/2025.
    form.edtExercicio->home(false);
    QTest::keyClicks(form.edtExercicio, QStringLiteral("012025"));
    form.chkLote->click(); // the company's switch row
  }
};

TEST_F(DlgCadEmpresaTest, ASupervisorTypesACompanyWithTwoBranches) {
  auto form = makeForm();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Cadastro de Empresas/Filiais"));
  EXPECT_FALSE(form->edtExercicio->isEnabled());
  // Before New there is no company record to hang a branch on, so no dialog is made.
  EXPECT_EQ(form->openBranchDialog(false), nullptr); // only while editing or inserting

  form->acNew->trigger();
  EXPECT_TRUE(form->edtExercicio->isEnabled());
  QTest::keyClicks(form->edtNome, QStringLiteral("TRANSPORTES RIO VERDE LTDA"));
  // The trade name follows the name while it is typed.
  EXPECT_EQ(form->edtFantasia->text(), QStringLiteral("TRANSPORTES RIO VERDE LTDA"));
  form->edtExercicio->setFocus();
  form->edtExercicio->home(false);
  QTest::keyClicks(form->edtExercicio, QStringLiteral("022024"));
  form->chkLote->click();
  EXPECT_TRUE(form->chkAutomatizar->isChecked()); // a new company's default
  EXPECT_EQ(form->cboGrau->currentText(), QStringLiteral("5"));
  // Index 1 is grade 6, one above the default 5. The mask then has six groups, five of one digit
  // and a last one of five, and the save below stores the 6.
  form->cboGrau->setCurrentIndex(1);
  // Setting the index from code does not emit activated, so the user's choice is signalled by
  // hand.
  emit form->cboGrau->activated(1);
  EXPECT_EQ(form->edtMascara->text(), QStringLiteral("0.0.0.0.0.00000"));

  // The caller owns the dialog. Shown with show() it does not block, so the test can work on it
  // directly without inBranchBox.
  std::unique_ptr<TsysCadDlgFilial> dialog(form->openBranchDialog(false));
  ASSERT_NE(dialog, nullptr);
  dialog->show();
  dialog->actNovo->trigger();
  QTest::keyClicks(find<QLineEdit>(*dialog, "edtFL_NOME"), QStringLiteral("matriz"));
  // Marks this branch as the head office; the blue grid row and the FL_MATRIZ = 'S' query below
  // both depend on it.
  find<QCheckBox>(*dialog, "chkFL_MATRIZ")->click();
  QTest::keyClicks(find<QLineEdit>(*dialog, "edtFL_CGC"), QStringLiteral("11222333000181"));
  // The integer columns take digits only: nothing typed is dropped later.
  QTest::keyClicks(find<QLineEdit>(*dialog, "edtFL_NUMERO_ORDEM"), QStringLiteral("1a2-"));
  // The letter and the minus sign are refused as they are typed, so "1a2-" leaves "12".
  EXPECT_EQ(find<QLineEdit>(*dialog, "edtFL_NUMERO_ORDEM")->text(), QStringLiteral("12"));
  QTest::keyClicks(find<QLineEdit>(*dialog, "edtFL_NUMERO_JUCEB"), QStringLiteral("29203456789"));
  // Key clicks alone do not leave the field, so the end of editing is signalled here. That is the
  // moment the number is copied to the NIRE field.
  find<QLineEdit>(*dialog, "edtFL_NUMERO_JUCEB")->editingFinished();
  EXPECT_EQ(find<QLineEdit>(*dialog, "edtFL_NIRE")->text(), QStringLiteral("29203456789"));
  // The country is filled in for a new branch without a choice by the user.
  EXPECT_EQ(find<QComboBox>(*dialog, "cboID_PAIS")->currentText(), QStringLiteral("BRASIL (01058)"));
  saveShot(*dialog, QStringLiteral("filial_dialogo.png"));
  dialog->actGravar->trigger();
  EXPECT_EQ(form->companies().qryFilias.recordCount(), 1);
  // The first save has already started another branch, so the name is typed without pressing New.
  // That started branch was not in the count of 1 above.
  QTest::keyClicks(find<QLineEdit>(*dialog, "edtFL_NOME"), QStringLiteral("Deposito Norte"));
  dialog->actGravar->trigger();
  dialog->actFechar->trigger();
  // Closing leaves the two saved branches and no empty third one.
  EXPECT_EQ(form->companies().qryFilias.recordCount(), 2);
  ASSERT_EQ(form->dbgFiliais->model()->rowCount(), 2);
  ASSERT_EQ(form->dbgFiliais->model()->columnCount(), 3);
  EXPECT_EQ(form->dbgFiliais->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));
  // Names are kept in capitals: "Deposito Norte" was typed.
  EXPECT_EQ(form->dbgFiliais->model()->index(1, 1).data().toString(), QStringLiteral("DEPOSITO NORTE"));
  // The head office is in the first row and its text is blue.
  EXPECT_EQ(form->dbgFiliais->model()->index(0, 1).data(Qt::ForegroundRole).value<QColor>(),
            QColor(Qt::blue));
  saveShot(*form, QStringLiteral("empresa_inclusao.png"));

  form->acSave->trigger();
  EXPECT_EQ(form->ListViewErrors->topLevelItemCount(), 0);
  EXPECT_TRUE(presenter.calls().empty()) << presenter.texts().join('\n').toStdString();
  // The exercise is a month, stored as its first day: 022024 becomes 1 February 2024.
  EXPECT_EQ(scalar("select EM_EXERCICIO from EMPRESA where ID_EMPRESA = 2").toDate(), QDate(2024, 2, 1));
  // Joins the two settings into one check: S from the batch switch and 6 from the chosen grade.
  EXPECT_EQ(scalar("select PR_USAR_LOTE || PR_GRAU from PROPRIEDADE_EMPRESA where ID_EMPRESA = 2").toString(),
            QStringLiteral("S6"));
  EXPECT_EQ(count("select count(*) from FILIAL where ID_EMPRESA = 2"), 2);
  EXPECT_EQ(scalar("select FL_NIRE from FILIAL where ID_EMPRESA = 2 and FL_MATRIZ = 'S'").toString(),
            QStringLiteral("29203456789"));
  // The test typed neither accounts nor cost centres, so the three accounts and the cost centre
  // ADM were made by the company's save.
  EXPECT_EQ(count("select count(*) from PLANO_CONTA where ID_EMPRESA = 2"), 3);
  EXPECT_EQ(scalar("select CU_DESCRICAO from CENTRO_CUSTO where ID_EMPRESA = 2 and ID_CUSTO = 1").toString(),
            QStringLiteral("ADM"));
  // The new company must also be offered where the user picks the company to work in.
  SelecaoEmpresa selection(modules, control);
  selection.loadCompanies();
  EXPECT_NE(selection.findCompany(2), nullptr);

  // Looking at the saved company: the stored exercise and the branches.
  form->acCancel->trigger();
  load(form->editor(), "ID_EMPRESA", 2);
  // The round trip of the exercise: typed as 022024, stored as a date, shown with a slash and no
  // longer open to change.
  EXPECT_EQ(form->edtExercicio->text(), QStringLiteral("02/2024"));
  EXPECT_FALSE(form->edtExercicio->isEnabled());
  EXPECT_TRUE(form->chkLote->isChecked());
  EXPECT_EQ(form->dbgFiliais->model()->rowCount(), 2);
  saveShot(*form, QStringLiteral("empresa_consulta.png"));
}

TEST_F(DlgCadEmpresaTest, ThePayrollToolNeedsAConfiguredProgram) {
  auto form = makeForm();
  QStringList started;
  // Replaces the real program start, so the click launches nothing and the list tells whether a
  // start was tried.
  form->setProgramStarter([&](const QString& program, const QStringList&) {
    started << program;
    return true;
  });
  form->btnZodad->click();
  EXPECT_TRUE(started.isEmpty());
  // The missing setting ends in one error message, not in silence or a failed start.
  ASSERT_EQ(presenter.texts(MessageKind::Error).size(), 1);
  EXPECT_TRUE(presenter.texts(MessageKind::Error).first().contains(QStringLiteral("FirmSync")));
}

TEST_F(DlgCadEmpresaTest, TheFirstBranchWithTheKeyboardAlone) {
  auto form = makeForm();
  newCompany(*form, QStringLiteral("PADARIA SOL LTDA"));
  EXPECT_EQ(form->dbgFiliais->model()->rowCount(), 0);

  // Enter on the empty grid opens the box on a new branch, the cursor in
  // its name; the head-office box is before it, the CNPJ after it.
  form->dbgFiliais->setFocus();
  // The steps are passed first but run second: the Return key in the last argument opens the box,
  // and the steps then run inside it.
  const bool opened = inBranchBox(
      *form,
      [&](TsysCadDlgFilial& box) {
        EXPECT_EQ(form->companies().qryFilias.state(), TDataSetState::Insert);
        EXPECT_TRUE(box.actGravar->isEnabled());
        EXPECT_EQ(box.focusWidget(), box.control(QStringLiteral("FL_NOME")));
        keys(box, QStringLiteral("padaria sol"));
        // Shift+Tab goes back to the head-office box and Space ticks it. The first Tab then
        // returns to the name and the second reaches the CNPJ.
        key(box, Qt::Key_Backtab, Qt::ShiftModifier);
        key(box, Qt::Key_Space);
        key(box, Qt::Key_Tab);
        key(box, Qt::Key_Tab);
        EXPECT_EQ(box.focusWidget(), box.control(QStringLiteral("FL_CGC")));
        // Typed here with its punctuation. The grid shows it the same way, while the database
        // check at the end finds the 14 digits alone.
        keys(box, QStringLiteral("11.222.333/0001-81"));
        // A shortcut, which is why inBranchBox waits for the box to be the active window.
        key(box, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(form->companies().qryFilias.recordCount(), 1);
        key(box, Qt::Key_Escape); // drops the next branch it started
        // Escape closed the box as well, so inBranchBox has nothing left to close.
        EXPECT_FALSE(box.isVisible());
      },
      [&] { QTest::keyClick(form->dbgFiliais, Qt::Key_Return); });
  ASSERT_TRUE(opened);
  EXPECT_TRUE(presenter.calls().empty()) << presenter.texts().join('\n').toStdString();
  ASSERT_EQ(form->dbgFiliais->model()->rowCount(), 1);
  EXPECT_EQ(form->dbgFiliais->model()->index(0, 1).data().toString(), QStringLiteral("PADARIA SOL"));
  EXPECT_EQ(form->dbgFiliais->model()->index(0, 2).data().toString(), QStringLiteral("11.222.333/0001-81"));

  form->acSave->trigger();
  // The streamed text is evaluated on failure alone, when the list has at least one item to read.
  ASSERT_EQ(form->ListViewErrors->topLevelItemCount(), 0)
      << form->ListViewErrors->topLevelItem(0)->text(0).toStdString();
  // Digits and head-office mark are joined, so one comparison covers the typed CNPJ and the box
  // ticked with Space.
  EXPECT_EQ(scalar("select FL_CGC || FL_MATRIZ from FILIAL where ID_EMPRESA = 2").toString(),
            QStringLiteral("11222333000181S"));
}

TEST_F(DlgCadEmpresaTest, TheBranchBoxOfACompanyWithoutBranches) {
  auto form = makeForm();
  newCompany(*form, QStringLiteral("ALFA LTDA"));
  // A double click on the empty grid opens the box ready for a new branch;
  // cancelled, the empty box offers New.
  const bool opened = inBranchBox(
      *form,
      [&](TsysCadDlgFilial& box) {
        EXPECT_EQ(form->companies().qryFilias.state(), TDataSetState::Insert);
        // New is off while a branch is already being inserted.
        EXPECT_FALSE(box.actNovo->isEnabled());
        box.actCancelar->trigger();
        // Cancel keeps the box open with no record in it, so there is nothing to save or delete
        // and New is the way on.
        EXPECT_TRUE(box.actNovo->isEnabled());
        EXPECT_FALSE(box.actGravar->isEnabled());
        EXPECT_FALSE(box.actExcluir->isEnabled());
        saveShot(box, QStringLiteral("filial_vazia.png"));
        box.actNovo->trigger();
        // New brings back the state in which the box first opened, with the cursor in the name
        // again.
        EXPECT_EQ(form->companies().qryFilias.state(), TDataSetState::Insert);
        EXPECT_EQ(box.focusWidget(), box.control(QStringLiteral("FL_NOME")));
      },
      [&] { QTest::mouseDClick(form->dbgFiliais->viewport(), Qt::LeftButton, {}, QPoint(40, 30)); });
  EXPECT_TRUE(opened);
  // The insert started last was not saved, and closing the box drops it.
  EXPECT_EQ(form->companies().qryFilias.recordCount(), 0);
}

TEST_F(DlgCadEmpresaTest, TheMunicipalityBoxListsTheChosenState) {
  auto form = makeForm();
  form->acNew->trigger();
  std::unique_ptr<TsysCadDlgFilial> box(form->openBranchDialog(false));
  ASSERT_NE(box, nullptr);
  box->show();
  auto* uf = find<QComboBox>(*box, "cboFL_UF");
  auto* municipio = find<QComboBox>(*box, "cboID_MUNICIPIO");
  ASSERT_TRUE(uf && municipio);
  // The one entry is the blank one at index 0, which listed() skips by starting at 1.
  EXPECT_EQ(municipio->count(), 1); // no state yet
  // Picks an entry by its stored value, not its label, and then emits activated as a user's choice
  // would. A missing value fails the test and leaves just this lambda.
  auto choose = [](QComboBox* combo, const QString& value) {
    const int index = combo->findData(value);
    ASSERT_GE(index, 0) << value.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  };
  auto listed = [municipio] {
    QStringList out;
    for (int i = 1; i < municipio->count(); ++i)
      out << municipio->itemText(i);
    return out;
  };
  choose(uf, QStringLiteral("SE"));
  EXPECT_EQ(uf->currentText(), QStringLiteral("SE - SERGIPE"));
  // The expected size comes from the table itself, so the check does not need to know how many
  // municipalities the state has.
  EXPECT_EQ(listed().size(), count("select count(*) from MUNICIPIO where ID_UF = 'SE'"));
  EXPECT_TRUE(listed().contains(QStringLiteral("ARACAJU - SE")));
  EXPECT_FALSE(listed().contains(QStringLiteral("SALVADOR - BA")));
  choose(municipio, QStringLiteral("2800308"));
  // The entry carries its code as text, and the branch record gives it back as a number.
  EXPECT_EQ(box->branches().value(QStringLiteral("ID_MUNICIPIO")).toInt(), 2800308);

  choose(uf, QStringLiteral("BA"));
  EXPECT_TRUE(listed().contains(QStringLiteral("SALVADOR - BA")));
  EXPECT_FALSE(listed().contains(QStringLiteral("ARACAJU - SE")));
  // A municipality of the old state must not survive under the new one, so the change of state
  // empties the field and the box returns to its blank entry.
  EXPECT_TRUE(box->branches().value(QStringLiteral("ID_MUNICIPIO")).isNull());
  EXPECT_EQ(municipio->currentIndex(), 0);
}

TEST_F(DlgCadEmpresaTest, TheSearchGridShowsTheExerciseAsMonthAndYear) {
  auto form = makeForm();
  RecordEditor& e = form->editor();
  // The field is looked up by its label, so the test does not depend on its position in the list.
  e.locate().setChosenField(
      static_cast<int>(e.locate().fieldLabels().indexOf(QStringLiteral("Nome Empresa"))));
  e.locate().text = QStringLiteral("*");
  form->acLocate->trigger();
  // Runs the search on the editor directly, with the field and the "*" set above.
  ASSERT_TRUE(e.acExecuteLocate());
  QAbstractItemModel* grid = form->gridLocate->model();
  ASSERT_EQ(grid->rowCount(), 1);
  // Stays -1 when no heading matches, which the assertion after the loop catches before the column
  // is used.
  int column = -1;
  for (int c = 0; c < grid->columnCount(); ++c)
    if (grid->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Mês/Ano Exercício")) column = c;
  ASSERT_GE(column, 0);
  auto* delegate = qobject_cast<masterdata::MonthYearDelegate*>(form->gridLocate->itemDelegate());
  ASSERT_NE(delegate, nullptr);
  // The month and year form comes from the grid's delegate, so the test asks the delegate for the
  // cell text and not the model. Column 0 shows that it leaves a plain number alone.
  EXPECT_EQ(delegate->cellText(grid->index(0, column)), QStringLiteral("01/2024"));
  EXPECT_EQ(delegate->cellText(grid->index(0, 0)), QStringLiteral("1")); // other columns as they are
  saveShot(*form, QStringLiteral("empresa_pesquisa.png"));
}

} // namespace
