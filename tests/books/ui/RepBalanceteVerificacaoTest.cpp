// The trial balance's dialog offscreen over the journal's test company: the
// branch and cost-centre check boxes, the controls copied into the report,
// the fonts kept across a restart. With LD_SCREENSHOT_DIR set, Screenshot
// saves a picture of the dialog there.

#include "tests/books/db/RangeReportFixture.h"

#include "books/ui/RepBalanceteVerificacao.h"
#include "tests/support/QtTestApplication.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

using namespace ld;
using books::TsysRepBalanceteVerificacao;

namespace {

// Each test gets its own temporary directory, and the registry file inside it is what carries
// settings from one form to the next within a test. Nothing stored by one test reaches another.
class RepBalanceteVerificacaoTest : public test::RangeReportFixture {
protected:
  void SetUp() override {
    // Qt needs its application object before the first widget is built, so this goes ahead of
    // everything else.
    test::QtTestApplication::ensure();
    // Set before the base SetUp, so that whatever reads the registry from here on finds the
    // temporary file.
    qputenv("LD_REGISTRY_FILE", dir.filePath(QStringLiteral("registry.ini")).toUtf8());
    RangeReportFixture::SetUp();
  }
  void TearDown() override {
    RangeReportFixture::TearDown();
    qunsetenv("LD_REGISTRY_FILE");
  }
  // Builds the dialog without showing it. The check is an EXPECT because a gtest ASSERT cannot be
  // used in a function that returns a value; on failure it prints the messages the form gave.
  std::unique_ptr<TsysRepBalanceteVerificacao> open() {
    auto form = std::make_unique<TsysRepBalanceteVerificacao>(session, modules);
    EXPECT_FALSE(form->closedOnCreate()) << presenter.texts().join('|').toStdString();
    form->InitAccountRange();
    return form;
  }
  QTemporaryDir dir;
};

TEST_F(RepBalanceteVerificacaoTest, BranchAndCostCentreBoxesFollowTheSwitchesAndEachOther) {
  // The switches are set before the form is built. The test below leaves them out and finds both
  // boxes disabled.
  setProperty(QStringLiteral("pr_filial"), QStringLiteral("S"));
  setProperty(QStringLiteral("pr_centro_custo"), QStringLiteral("S"));
  auto form = open();
  EXPECT_TRUE(form->chkFiliais->isEnabled());
  EXPECT_TRUE(form->chkCustos->isEnabled());
  // click() toggles the box and emits its signals as a user's click would. Turning cost centres on
  // pulls branches on with it, and turning branches off takes cost centres off again.
  form->chkCustos->click();
  EXPECT_TRUE(form->chkCustos->isChecked());
  EXPECT_TRUE(form->chkFiliais->isChecked()) << "cost centres under branch lines";
  form->chkFiliais->click();
  EXPECT_FALSE(form->chkFiliais->isChecked());
  EXPECT_FALSE(form->chkCustos->isChecked());
  form->chkAnalitico->click(); // unchecked: no analytic lines, no lines under them
  EXPECT_FALSE(form->chkFiliais->isEnabled());
  EXPECT_FALSE(form->chkCustos->isEnabled());

  form->chePuloPagina->setChecked(false);
  form->CkDataAbertura->setChecked(true);
  form->chkModoTextoArquivo->setChecked(true);
  // Button id 2 is the one that has to arrive in the report as AccountCodeStyle::Custom.
  form->RGImpressaoItems->button(2)->setChecked(true);
  form->copyToEditor();
  const books::TrialBalanceReport& b = form->balancete();
  EXPECT_FALSE(b.chePuloPagina);
  EXPECT_TRUE(b.CkDataAbertura);
  EXPECT_TRUE(b.chkModoTextoArquivo);
  EXPECT_EQ(b.RGImpressao, books::AccountCodeStyle::Custom);
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Balancete de Verificação"));
}

TEST_F(RepBalanceteVerificacaoTest, WithoutTheSwitchesTheBoxesStayDisabled) {
  auto form = open();
  EXPECT_FALSE(form->chkFiliais->isEnabled());
  EXPECT_FALSE(form->chkCustos->isEnabled());
}

// The inner block destroys the first form before the second is built, so the fonts can only come
// back through the registry file.
TEST_F(RepBalanceteVerificacaoTest, ChosenFontsSurviveARestart) {
  {
    auto form = open();
    // Replaces the modal font dialog, which would block the test. A font in the optional is a
    // choice, an empty optional is a cancel.
    form->askFont = [](const QFont&) {
      return std::optional<QFont>(QFont(QStringLiteral("Courier New"), 11));
    };
    form->labFonteAnalitica1Click();
    form->askFont = [](const QFont&) { return std::optional<QFont>(); }; // cancelled: nothing changes
    form->labFonteSintetica1Click();
  }
  auto again = open();
  EXPECT_EQ(again->balancete().labFonteAnalitica.family, QStringLiteral("Courier New"));
  EXPECT_EQ(again->balancete().labFonteAnalitica.pointSize, 11);
  // The cancelled choice must leave the default in place, and not the Courier New picked for the
  // other label.
  EXPECT_EQ(again->balancete().labFonteSintetica, books::TrialBalanceReport::defaultFont());
}

TEST_F(RepBalanceteVerificacaoTest, Screenshot) {
  const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  setProperty(QStringLiteral("pr_filial"), QStringLiteral("S"));
  setProperty(QStringLiteral("pr_centro_custo"), QStringLiteral("S"));
  auto form = open();
  form->resize(1100, 720);
  form->show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(form->grab().save(QDir(folder).filePath(QStringLiteral("rep-balancete.png"))));
}

} // namespace
