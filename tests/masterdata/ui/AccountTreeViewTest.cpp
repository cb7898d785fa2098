// The account tree view over the lazy model, offscreen: opening a node
// loads it, a node that turns out empty stays closed, F5 reloads the current
// node, the path the model opens shows expanded with the account current,
// and synthetic accounts show the open image while expanded. With
// LD_SCREENSHOT_DIR set it also saves a picture of the tree.

#include "tests/masterdata/db/AccountTreeFixture.h"
#include "tests/support/QtTestApplication.h"

#include "masterdata/ui/AccountTreeView.h"

#include <QApplication>
#include <QDir>
#include <QTest>

using namespace ld;
using namespace ld::masterdata;

namespace {

// Joins a real AccountTreeView to an AccountTreeModel over the fixture's chart and checks that the
// two stay in step. The tests begin with LoadTopAccounts, after which row 0 is ATIVO and row 1 is
// PASSIVO. They then act on the view (expand, collapse, F5) and read the result from the model, or
// ask the model to open a path and read the result from the view.
class AccountTreeViewTest : public test::AccountTreeFixture {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    AccountTreeFixture::SetUp();
    model = makeModel();
    viewPtr = std::make_unique<AccountTreeView>();
    viewPtr->setAccountModel(model.get());
    viewPtr->resize(360, 420);
  }

  void TearDown() override {
    // The view was given a bare pointer to the model, so it goes first; both go before the
    // fixture's own teardown.
    viewPtr.reset();
    model.reset();
    AccountTreeFixture::TearDown();
  }

  std::unique_ptr<AccountTreeModel> model;
  std::unique_ptr<AccountTreeView> viewPtr;
  AccountTreeView& view() { return *viewPtr; }
};

TEST_F(AccountTreeViewTest, OpeningANodeLoadsItAndAnEmptyOneStaysClosed) {
  model->LoadTopAccounts();
  const QModelIndex ativo = model->index(0, 0);
  view().expand(ativo);
  EXPECT_TRUE(view().isExpanded(ativo));
  EXPECT_EQ(captions(*model, ativo), (QStringList{"CIRCULANTE", "OUTROS", "CENTESIMO"}));
  EXPECT_EQ(ativo.data(AccountTreeModel::ImageIndexRole).toInt(), kImageSyntheticOpen);
  view().collapse(ativo);
  EXPECT_EQ(ativo.data(AccountTreeModel::ImageIndexRole).toInt(), kImageSynthetic);

  // PASSIVO has nothing below it: the expand finds no children to load, so the node closes again
  // and its row count stays 0.
  const QModelIndex passivo = model->index(1, 0);
  view().expand(passivo);
  EXPECT_FALSE(view().isExpanded(passivo));
  EXPECT_EQ(model->rowCount(passivo), 0);
}

TEST_F(AccountTreeViewTest, F5ReloadsTheCurrentNode) {
  model->LoadTopAccounts();
  const QModelIndex ativo = model->index(0, 0);
  view().expand(ativo);
  const QModelIndex circulante = child(*model, ativo, "CIRCULANTE");
  view().expand(circulante);
  view().setCurrentIndex(circulante);
  ASSERT_EQ(view().currentRecord(), model->recordAt(circulante));
  // Added after CIRCULANTE was loaded, so finding it below shows that F5 read the children again.
  // It comes second although its code is 1.01.004, because the captions are in alphabetical order.
  addAccount(1, 30, QStringLiteral("1.01.004"), QStringLiteral("BETA NOVA"));

  QTest::keyClick(viewPtr.get(), Qt::Key_F5);
  EXPECT_EQ(captions(*model, circulante), (QStringList{"ALFA CAIXA", "BETA NOVA", "MEIO", "ZETA BANCO"}));
  EXPECT_TRUE(view().isExpanded(circulante));
  // The index taken before the reload must still be the current one, so a reload may replace the
  // children but not the node itself.
  EXPECT_EQ(view().currentIndex(), circulante);
}

TEST_F(AccountTreeViewTest, ThePathTheModelOpensShowsExpanded) {
  model->LoadTopAccounts();
  QList<TRecord*> shown;
  // Collects each record announced while the path opens; the check below looks at the last one
  // alone, so signals for nodes on the way do no harm.
  QObject::connect(viewPtr.get(), &AccountTreeView::currentRecordChanged, [&](TRecord* r) { shown << r; });
  ASSERT_TRUE(model->ShowAccountPath(5, true));
  const QModelIndex account = model->currentIndex();
  EXPECT_TRUE(view().isExpanded(account.parent()));
  EXPECT_TRUE(view().isExpanded(account.parent().parent()));
  EXPECT_EQ(view().currentIndex(), account);
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_EQ(shown.back(), model->recordAt(account));
  EXPECT_EQ(model->rowCount(account.parent()), 1) << "expanding on the model's behalf loads nothing";

  // Starts again from the top accounts, so that the open parent checked below is the work of
  // SelectAccountInTree.
  model->LoadTopAccounts();
  ASSERT_TRUE(model->SelectAccountInTree(11));
  EXPECT_EQ(view().currentIndex().data().toString(), "SUB DEZ");
  EXPECT_TRUE(view().isExpanded(view().currentIndex().parent()));
}

TEST_F(AccountTreeViewTest, Screenshot) {
  const QString folder = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  model->LoadTopAccounts();
  view().show();
  view().expand(model->index(0, 0));
  view().expand(child(*model, model->index(0, 0), "CIRCULANTE"));
  view().setCurrentIndex(child(*model, child(*model, model->index(0, 0), "CIRCULANTE"), "MEIO"));
  QApplication::processEvents();
  ASSERT_TRUE(view().grab().save(QDir(folder).filePath(QStringLiteral("account-tree.png"))));
}

} // namespace
