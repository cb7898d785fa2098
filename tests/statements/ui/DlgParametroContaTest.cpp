// The result-accounts form, offscreen, on a fresh database: the company's
// row shown by the command's call, code and lookup showing the same
// column, a choice in a lookup writing the code, the first new record's
// texts, F5 and the search switched off. With LD_SCREENSHOT_DIR set it also
// saves a picture of the form there.

#include "tests/statements/db/DreConfigFixture.h"
#include "tests/support/QtTestApplication.h"

#include "framework/ui/record/DlgDefaultDbEdit.h"
#include "statements/ui/DlgParametroConta.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QTest>

using namespace ld;
using namespace ld::fw;
using ld::statements::ParametroContaEditor;
using ld::statements::TsysDlgParametroConta;

namespace {

class DlgParametroContaTest : public test::DreConfigFixture {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    DreConfigFixture::SetUp();
  }

  std::unique_ptr<TsysDlgParametroConta> makeForm() {
    rights.setOptions({taBrowse, taInsert, taEdit, taDelete});
    auto editor = std::make_unique<ParametroContaEditor>(modules, control, presenter);
    editor->setSleeper([](int) {});
    auto form = std::make_unique<TsysDlgParametroConta>(std::move(editor), &rights);
    form->resize(1000, 640);
    form->show();
    QMetaObject::invokeMethod(form.get(), "LoadCompanyRow", Qt::DirectConnection);
    return form;
  }
};

TEST_F(DlgParametroContaTest, CodeAndLookupShowTheSameColumnAndALookupChoiceWritesTheCode) {
  exec(QStringLiteral("insert into PARAMETRO_CONTA (ID_EMPRESA, PL_PROVISAO_IR, PL_ID_ATIVO_CIRCULANTE) "
                      "values (1, 34, 31)"));
  auto f = makeForm();
  EXPECT_EQ(f->windowTitle(), QStringLiteral("Configuração para Depreciação, Correção e Encerramento"));
  EXPECT_FALSE(f->acLocate->isEnabled());
  ASSERT_EQ(f->accountRows.size(), 15);
  const auto* ir = f->accountRow("PL_PROVISAO_IR");
  const auto* ativo = f->accountRow("PL_ID_ATIVO_CIRCULANTE");
  ASSERT_TRUE(ir && ativo);
  EXPECT_EQ(ir->code->text(), QStringLiteral("34"));
  EXPECT_EQ(ir->lookup->currentText(), QStringLiteral("CLIENTE A"));
  EXPECT_EQ(ativo->code->text(), QStringLiteral("31"));
  EXPECT_EQ(ativo->lookup->currentText(), QStringLiteral("RECEITA BRUTA"));
  EXPECT_EQ(ir->lookup->count(), 1);     // last-grade accounts
  EXPECT_EQ(ativo->lookup->count(), 11); // every account

  // Choosing in a lookup starts the edit and writes the code.
  const auto* cs = f->accountRow("PL_PROVISAO_CS");
  ASSERT_TRUE(cs);
  cs->lookup->setCurrentIndex(0);
  emit cs->lookup->activated(0);
  EXPECT_EQ(cs->code->text(), QStringLiteral("34"));
  f->acSave->trigger();
  EXPECT_EQ(scalar("select PL_PROVISAO_CS from PARAMETRO_CONTA where ID_EMPRESA = 1").toInt(), 34);

  // F5 reads the last-grade accounts again.
  addAccount(1, 37, QStringLiteral("3.1.01.001.00002"), QStringLiteral("CLIENTE B"));
  QTest::keyRelease(f.get(), Qt::Key_F5);
  EXPECT_EQ(ir->lookup->count(), 2);
  EXPECT_EQ(ir->lookup->currentText(), QStringLiteral("CLIENTE A"));
  EXPECT_EQ(ativo->lookup->count(), 11);

  // A code put into the record shows its account in the refreshed list
  // (the list of every account was not read again); a code the row's list
  // lacks (a synthetic account on a last-grade row) shows none.
  const struct {
    int code;
    QString lastGradeRow;
    QString allRow;
  } codes[] = {{37, "CLIENTE B", ""}, {31, "", "RECEITA BRUTA"}, {999, "", ""}};
  ASSERT_TRUE(f->parameters().acEdit());
  for (const auto& k : codes) {
    SCOPED_TRACE(k.code);
    f->parameters().defTable.fieldByName(QStringLiteral("PL_PROVISAO_IR")).setValue(k.code);
    f->parameters().defTable.fieldByName(QStringLiteral("PL_ID_ATIVO_CIRCULANTE")).setValue(k.code);
    EXPECT_EQ(ir->lookup->currentText(), k.lastGradeRow);
    EXPECT_EQ(ativo->lookup->currentText(), k.allRow);
  }
}

TEST_F(DlgParametroContaTest, ANewRowShowsTheHistoryTexts) {
  auto f = makeForm();
  EXPECT_TRUE(f->edtID_EMPRESA->text().isEmpty());
  f->acNew->trigger();
  ASSERT_EQ(f->textEdits.size(), 4);
  EXPECT_EQ(f->textEdits.at(0)->text(), QStringLiteral("LUCRO ACUMULADO"));
  EXPECT_EQ(f->textEdits.at(1)->text(), QStringLiteral("PREJUIZO ACUMULADO"));
  EXPECT_EQ(f->edtID_EMPRESA->text(), QStringLiteral("1"));
}

TEST_F(DlgParametroContaTest, Screenshot) {
  const QString dir = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  exec(QStringLiteral("insert into PARAMETRO_CONTA (ID_EMPRESA, PL_PROVISAO_IR, PL_PROVISAO_CS, "
                      "PL_ID_ATIVO_CIRCULANTE, PL_HISTORICO_LUCRO, PL_HISTORICO_PREJUIZO) "
                      "values (1, 34, 34, 31, 'LUCRO ACUMULADO', 'PREJUIZO ACUMULADO')"));
  auto f = makeForm();
  QCoreApplication::processEvents();
  ASSERT_TRUE(f->grab().save(QDir(dir).filePath(QStringLiteral("parametro-conta.png"))));
}

} // namespace
