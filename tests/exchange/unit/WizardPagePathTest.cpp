// The wizard's page paths: which page each step shows, the steps a path
// skips, and the next button's caption.

#include "tests/support/QStringPrinter.h"

#include "exchange/WizardPagePath.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using ld::exchange::WizardPagePath;

namespace {

TEST(WizardPagePath, StepsForwardAlongThePathAndStopsAtItsEnd) {
  WizardPagePath p;
  ASSERT_TRUE(p.SetPagePath(2, {0, 1, 6, 5, 9}));
  ASSERT_TRUE(p.setCurrentPath(2));
  std::vector<int> shown;
  shown.reserve(4);
  for (int i = 0; i < 4; ++i)
    shown.push_back(p.NextPage().value_or(-99));
  EXPECT_EQ(shown, (std::vector<int>{1, 6, 5, 9}));
  EXPECT_EQ(p.NextPage(), std::nullopt);
  EXPECT_EQ(p.currentStep(), 4);
  EXPECT_EQ(p.currentPage(), 9);
  for (int step = 5; step < WizardPagePath::kSteps; ++step)
    EXPECT_EQ(p.pageAt(2, step), -1) << step;
}

TEST(WizardPagePath, SkipsPositionsWithoutAPageBothWays) {
  WizardPagePath p;
  ASSERT_TRUE(p.SetPagePath(0, {0, -1, 3}));
  EXPECT_FALSE(p.priorEnabled());
  EXPECT_EQ(p.PriorPage(), std::nullopt); // at step 0: nothing changes
  EXPECT_EQ(p.currentStep(), 0);
  EXPECT_EQ(p.NextPage(), 3);
  EXPECT_EQ(p.currentStep(), 2);
  EXPECT_TRUE(p.priorEnabled());
  EXPECT_EQ(p.PriorPage(), 0);
  EXPECT_EQ(p.currentStep(), 0);
  EXPECT_FALSE(p.priorEnabled());
}

TEST(WizardPagePath, PathsOutsideTheTableAreRefusedWithoutChange) {
  WizardPagePath p;
  ASSERT_TRUE(p.SetPagePath(10, {4, 2}));
  EXPECT_FALSE(p.SetPagePath(-1, {1}));
  EXPECT_FALSE(p.SetPagePath(11, {1}));
  EXPECT_FALSE(p.SetPagePath(10, std::vector<int>(12, 7)));
  EXPECT_TRUE(p.SetPagePath(10, std::vector<int>(11, 7))); // eleven fill the row
  EXPECT_EQ(p.pageAt(10, 10), 7);
  EXPECT_FALSE(p.setCurrentPath(11));
  EXPECT_FALSE(p.setCurrentPath(-1));
  EXPECT_EQ(p.currentPath(), 0);
  // A row never set holds zeros, as the new form's table did.
  EXPECT_EQ(p.pageAt(3, 4), 0);
  EXPECT_EQ(p.pageAt(11, 0), -1);
}

TEST(WizardPagePath, TheNextButtonReadsConcluirOnTheFinishPage) {
  WizardPagePath p;
  p.setFinishPage(3);
  EXPECT_EQ(p.nextCaption(3), QStringLiteral("&Concluir"));
  EXPECT_EQ(p.nextCaption(2), QStringLiteral("&Avançar >"));
}

} // namespace
