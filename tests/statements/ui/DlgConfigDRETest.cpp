// The income-statement configuration dialog, offscreen, on a fresh
// database: the chart it offers, the add and remove buttons reaching the
// table and the group trees, and the buttons following the rights. With
// LD_SCREENSHOT_DIR set it also saves a picture of the dialog there.

#include "tests/statements/db/DreConfigFixture.h"
#include "tests/support/QtTestApplication.h"

#include "masterdata/AccountTreeModel.h"
#include "masterdata/ui/AccountTreeView.h"
#include "statements/ui/DlgConfigDRE.h"

#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace ld;
using namespace ld::fw;
using ld::masterdata::AccountTreeModel;
using ld::statements::TsysDlgConfigDRE;

namespace {

// Opens the dialog over a chart of accounts with one account already configured, then selects
// accounts and clicks the real buttons. A move is checked in the dialog's groups and in the stored
// rows, so a change that reached only one of them would show. The groups go by their type code,
// which differs from the position of their buttons: button 0 serves group 1 and button 1 serves
// group 0. Rights are set on a shared item before the dialog is built.
class DlgConfigDRETest : public test::DreConfigFixture {
protected:
  void SetUp() override {
    test::QtTestApplication::ensure();
    DreConfigFixture::SetUp();
    // Account 60 is of the first grade and is stored with itself as parent.
    exec(QStringLiteral("insert into CONFIGURACAO_DRE (ID_EMPRESA, ID_PLANO, CD_TIPO, CD_GRAU, CD_ORDEM, "
                        "ID_PLANO_PAI) values (1, 60, '3', '1', 0, 60)"));
  }

  std::unique_ptr<TsysDlgConfigDRE> makeDialog(TSecurityOptions options = {taBrowse, taInsert, taEdit,
                                                                           taDelete}) {
    rights.setOptions(options);
    auto d = std::make_unique<TsysDlgConfigDRE>(modules, control, presenter);
    // The unique_ptr owns the dialog, so Qt must not delete it on close as well; otherwise it
    // would be freed twice.
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    d->setRightsItem(&rights);
    d->show();
    return d;
  }

  // Lets the tests look accounts up by number in the model instead of by their place in the tree.
  static AccountTreeModel& chart(const TsysDlgConfigDRE& d) { return *d.TreeViewPlano->accountModel(); }
};

TEST_F(DlgConfigDRETest, TheChartOpensDownToGradeThreeAndTheButtonsMoveAccounts) {
  auto d = makeDialog();
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Configuração DRE"));
  AccountTreeModel& tree = chart(*d);
  QStringList roots;
  for (int row = 0; row < tree.rowCount(); ++row)
    roots << tree.index(row, 0).data().toString();
  EXPECT_EQ(roots, (QStringList{"RESULTADO", "CUSTOS", "NAO OPERACIONAL"}));
  // Opened at once down to grade 3; grade 4 is never loaded.
  EXPECT_TRUE(d->TreeViewPlano->isExpanded(tree.indexOfAccount(31)));
  EXPECT_TRUE(tree.indexOfAccount(32).isValid());
  // An invalid index means that the model holds no node for account 33, not merely that it is
  // folded away.
  EXPECT_FALSE(tree.indexOfAccount(33).isValid());
  EXPECT_FALSE(d->TreeViewPlano->isExpanded(tree.indexOfAccount(32)));

  // The groups as stored; the account that is there shows in its tree.
  EXPECT_EQ(d->groupAccounts("3"), QList<int>{60});
  EXPECT_EQ(d->groupTree("1")->topLevelItem(0)->text(0), QStringLiteral("Receitas"));

  // The add button works on the selected chart account, so a failed selection has to end the test
  // here.
  ASSERT_TRUE(d->selectChartAccount(31));
  QTest::mouseClick(d->addButtons.at(0), Qt::LeftButton); // Receitas
  EXPECT_EQ(d->groupAccounts("1"), QList<int>{31});
  // A row reads account, type, grade, order and parent: 31:1:2:0:30 is account 31 in group 1, of
  // grade 2, with order 0 and below account 30.
  EXPECT_EQ(configRows(), (QStringList{"31:1:2:0:30", "60:3:1:0:60"}));

  // Its child into Custos: refused, nothing moves.
  ASSERT_TRUE(d->selectChartAccount(32));
  // Account 32 lies below 31, which Receitas already holds, so placing it in another group would
  // count it twice. The message names both accounts and the group, and group 0 stays empty.
  QTest::mouseClick(d->addButtons.at(1), Qt::LeftButton);
  EXPECT_EQ(presenter.texts(), QStringList{"A conta [VENDAS] já está no D.R.E. pela conta [RECEITA BRUTA] do "
                                           "grupo [Receitas]."});
  EXPECT_TRUE(d->groupAccounts("0").isEmpty());

  // Removing: the root selected does nothing, the account's node removes it.
  QTreeWidget* receitas = d->groupTree("1");
  // The top node is the group's heading and stands for no account, so there is nothing to remove.
  receitas->setCurrentItem(receitas->topLevelItem(0));
  QTest::mouseClick(d->removeButtons.at(0), Qt::LeftButton);
  EXPECT_EQ(d->groupAccounts("1"), QList<int>{31});
  receitas->setCurrentItem(receitas->topLevelItem(0)->child(0));
  QTest::mouseClick(d->removeButtons.at(0), Qt::LeftButton);
  EXPECT_TRUE(d->groupAccounts("1").isEmpty());
  // Only the row written in SetUp is left.
  EXPECT_EQ(configRows(), QStringList{"60:3:1:0:60"});
}

TEST_F(DlgConfigDRETest, TheButtonsFollowTheMenuItemRights) {
  const struct {
    const char* name;
    TSecurityOptions options;
    bool add;
    bool remove;
  } cases[] = {{"browse", {taBrowse}, false, false},
               {"insert", {taInsert}, true, false},
               {"delete", {taDelete}, false, true},
               {"edit", {taEdit}, true, true}};
  // Each round builds a fresh dialog with its own rights. Insert alone opens the add buttons,
  // delete alone the remove buttons, and edit opens both.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    auto d = makeDialog(k.options);
    for (const QPushButton* b : d->addButtons)
      EXPECT_EQ(b->isEnabled(), k.add) << b->objectName().toStdString();
    for (const QPushButton* b : d->removeButtons)
      EXPECT_EQ(b->isEnabled(), k.remove) << b->objectName().toStdString();
  }
}

TEST_F(DlgConfigDRETest, Screenshot) {
  const QString dir = qEnvironmentVariable("LD_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "LD_SCREENSHOT_DIR not set";
  // One account each for groups 1 and 0, stored before the dialog is built, so the picture shows
  // filled groups.
  exec(QStringLiteral("insert into CONFIGURACAO_DRE (ID_EMPRESA, ID_PLANO, CD_TIPO, CD_GRAU, CD_ORDEM, "
                      "ID_PLANO_PAI) values (1, 31, '1', '2', 0, 30)"));
  exec(QStringLiteral("insert into CONFIGURACAO_DRE (ID_EMPRESA, ID_PLANO, CD_TIPO, CD_GRAU, CD_ORDEM, "
                      "ID_PLANO_PAI) values (1, 41, '0', '2', 0, 40)"));
  auto d = makeDialog();
  d->reloadGroup("1");
  d->reloadGroup("0");
  d->selectChartAccount(36);
  // Lets pending layout and painting finish before the picture is taken.
  QCoreApplication::processEvents();
  ASSERT_TRUE(d->grab().save(QDir(dir).filePath(QStringLiteral("config-dre.png"))));
}

} // namespace
