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

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace ld;
using namespace ld::fw;
using ld::masterdata::TDlgCadEmpresa;
using ld::masterdata::TsysCadDlgFilial;

namespace {

class DlgCadEmpresaTest : public test::MasterdataFixture {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    MasterdataFixture::SetUp();
  }

  std::unique_ptr<TDlgCadEmpresa> makeForm() {
    rights.setOptions({taBrowse, taInsert, taEdit, taDelete});
    auto editor = std::make_unique<masterdata::EmpresaEditor>(modules, control, presenter);
    editor->setSleeper([](int) {});
    auto form = std::make_unique<TDlgCadEmpresa>(std::move(editor), &rights);
    form->resize(980, 720);
    form->show();
    return form;
  }

  static void saveShot(QWidget& w, const QString& name) {
    const QString dir = qEnvironmentVariable("LD_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.grab().save(QDir(dir).filePath(name)));
  }

  template <class W> static W* find(QWidget& parent, const QString& name) {
    W* w = parent.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
};

TEST_F(DlgCadEmpresaTest, ASupervisorTypesACompanyWithTwoBranches) {
  auto form = makeForm();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Cadastro de Empresas/Filiais"));
  EXPECT_FALSE(form->edtExercicio->isEnabled());
  EXPECT_EQ(form->openBranchDialog(false), nullptr); // only while editing or inserting

  form->acNew->trigger();
  EXPECT_TRUE(form->edtExercicio->isEnabled());
  QTest::keyClicks(form->edtNome, QStringLiteral("TRANSPORTES RIO VERDE LTDA"));
  EXPECT_EQ(form->edtFantasia->text(), QStringLiteral("TRANSPORTES RIO VERDE LTDA"));
  form->edtExercicio->setFocus();
  form->edtExercicio->home(false);
  QTest::keyClicks(form->edtExercicio, QStringLiteral("022024"));
  form->chkLote->click();
  EXPECT_TRUE(form->chkAutomatizar->isChecked()); // a new company's default
  EXPECT_EQ(form->cboGrau->currentText(), QStringLiteral("5"));
  form->cboGrau->setCurrentIndex(1);
  emit form->cboGrau->activated(1);
  EXPECT_EQ(form->edtMascara->text(), QStringLiteral("0.0.0.0.0.00000"));

  std::unique_ptr<TsysCadDlgFilial> dialog(form->openBranchDialog(false));
  ASSERT_NE(dialog, nullptr);
  dialog->show();
  dialog->actNovo->trigger();
  QTest::keyClicks(find<QLineEdit>(*dialog, "edtFL_NOME"), QStringLiteral("matriz"));
  find<QCheckBox>(*dialog, "chkFL_MATRIZ")->click();
  QTest::keyClicks(find<QLineEdit>(*dialog, "edtFL_CGC"), QStringLiteral("11222333000181"));
  QTest::keyClicks(find<QLineEdit>(*dialog, "edtFL_NUMERO_JUCEB"), QStringLiteral("29203456789"));
  find<QLineEdit>(*dialog, "edtFL_NUMERO_JUCEB")->editingFinished();
  EXPECT_EQ(find<QLineEdit>(*dialog, "edtFL_NIRE")->text(), QStringLiteral("29203456789"));
  EXPECT_EQ(find<QComboBox>(*dialog, "cboID_PAIS")->currentText(), QStringLiteral("BRASIL (01058)"));
  saveShot(*dialog, QStringLiteral("filial_dialogo.png"));
  dialog->actGravar->trigger();
  EXPECT_EQ(form->companies().qryFilias.recordCount(), 1);
  QTest::keyClicks(find<QLineEdit>(*dialog, "edtFL_NOME"), QStringLiteral("Deposito Norte"));
  dialog->actGravar->trigger();
  dialog->actFechar->trigger();
  EXPECT_EQ(form->companies().qryFilias.recordCount(), 2);
  ASSERT_EQ(form->dbgFiliais->model()->rowCount(), 2);
  ASSERT_EQ(form->dbgFiliais->model()->columnCount(), 3);
  EXPECT_EQ(form->dbgFiliais->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));
  EXPECT_EQ(form->dbgFiliais->model()->index(1, 1).data().toString(), QStringLiteral("DEPOSITO NORTE"));
  EXPECT_EQ(form->dbgFiliais->model()->index(0, 1).data(Qt::ForegroundRole).value<QColor>(),
            QColor(Qt::blue));
  saveShot(*form, QStringLiteral("empresa_inclusao.png"));

  form->acSave->trigger();
  EXPECT_EQ(form->ListViewErrors->topLevelItemCount(), 0);
  EXPECT_TRUE(presenter.calls().empty()) << presenter.texts().join('\n').toStdString();
  EXPECT_EQ(scalar("select EM_EXERCICIO from EMPRESA where ID_EMPRESA = 2").toDate(), QDate(2024, 2, 1));
  EXPECT_EQ(scalar("select PR_USAR_LOTE || PR_GRAU from PROPRIEDADE_EMPRESA where ID_EMPRESA = 2").toString(),
            QStringLiteral("S6"));
  EXPECT_EQ(count("select count(*) from FILIAL where ID_EMPRESA = 2"), 2);
  EXPECT_EQ(scalar("select FL_NIRE from FILIAL where ID_EMPRESA = 2 and FL_MATRIZ = 'S'").toString(),
            QStringLiteral("29203456789"));
  EXPECT_EQ(count("select count(*) from PLANO_CONTA where ID_EMPRESA = 2"), 3);
  EXPECT_EQ(scalar("select CU_DESCRICAO from CENTRO_CUSTO where ID_EMPRESA = 2 and ID_CUSTO = 1").toString(),
            QStringLiteral("ADM"));
  SelecaoEmpresa selection(modules, control);
  selection.loadCompanies();
  EXPECT_NE(selection.findCompany(2), nullptr);

  // Looking at the saved company: the stored exercise and the branches.
  form->acCancel->trigger();
  load(form->editor(), "ID_EMPRESA", 2);
  EXPECT_EQ(form->edtExercicio->text(), QStringLiteral("02/2024"));
  EXPECT_FALSE(form->edtExercicio->isEnabled());
  EXPECT_TRUE(form->chkLote->isChecked());
  EXPECT_EQ(form->dbgFiliais->model()->rowCount(), 2);
  saveShot(*form, QStringLiteral("empresa_consulta.png"));
}

TEST_F(DlgCadEmpresaTest, ThePayrollToolNeedsAConfiguredProgram) {
  auto form = makeForm();
  QStringList started;
  form->setProgramStarter([&](const QString& program, const QStringList&) {
    started << program;
    return true;
  });
  form->btnZodad->click();
  EXPECT_TRUE(started.isEmpty());
  ASSERT_EQ(presenter.texts(MessageKind::Error).size(), 1);
  EXPECT_TRUE(presenter.texts(MessageKind::Error).first().contains(QStringLiteral("FirmSync")));
}

} // namespace
