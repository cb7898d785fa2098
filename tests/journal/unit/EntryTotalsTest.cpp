// The group's running totals, the group close and the fixed-value hints.

#include "journal/EntryTotals.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace ld;
using namespace ld::journal;

namespace {

// The parse result is dereferenced unchecked, so the text must be a valid amount with a point as
// decimal mark and no thousands separators.
Money money(const char* text) {
  return *Money::parse(std::string_view(text), '.');
}

// Answers with totals the test sets beforehand and logs each read as a short text, so a test can
// check which reads were made, in what order and with which arguments. G2/17 is company 2, group
// 17; L1/7/S is company 1, batch 7, batches in use.
class FakeTotals : public EntryTotalsSource {
public:
  GroupTotals groupTotals(int company, int group) override {
    asked << QStringLiteral("G%1/%2").arg(company).arg(group);
    return totals;
  }
  Money generalDifference(int company, int batch, bool useBatches) override {
    asked << QStringLiteral("L%1/%2/%3").arg(company).arg(batch).arg(useBatches ? 'S' : 'N');
    return general;
  }
  GroupTotals totals;
  Money general;
  QStringList asked;
};

// Only the group read fails; the general difference would still be answered by the base class.
class FailingTotals : public FakeTotals {
public:
  GroupTotals groupTotals(int, int) override { throw std::runtime_error("sem conexão"); }
};

} // namespace

TEST(EntryTotals, AnOpenGroupShowsWhatIsMissing) {
  WorkbenchContext context;
  context.Company = 2;
  context.CurrentGroup = 17;
  FakeTotals source;
  source.totals = {money("1100"), money("60"), money("1040")};
  // The arguments after the source are the batch, whether the general difference is wanted, and
  // whether the grid is forced open. With both flags off a single group read is expected and
  // general stays empty.
  const TotalsView view = RefreshTotals(context, source, 3, false, false);
  EXPECT_EQ(view.debit, QStringLiteral("1.100,00"));
  EXPECT_EQ(view.credit, QStringLiteral("60,00"));
  EXPECT_EQ(view.difference, QStringLiteral("1.040,00"));
  // The group number is padded with zeros to ten digits, while gridGroup carries the plain number.
  EXPECT_EQ(view.groupNumber, QStringLiteral("0000000017"));
  EXPECT_EQ(view.gridGroup, 17);
  EXPECT_FALSE(view.general);
  EXPECT_EQ(context.GroupDifference, money("1040"));
  EXPECT_EQ(source.asked, QStringList{QStringLiteral("G2/17")});
}

TEST(EntryTotals, TheGridOpensOnlyWhenForcedOrUnbalanced) {
  struct Case {
    int group;
    const char* difference;
    bool force;
    int gridGroup;
  };
  // A gridGroup of 0 means the grid stays shut. A balanced group 17 opens only when forced, a
  // difference of one cent opens it unforced, and without a group even force opens nothing.
  const Case cases[] = {
      {17, "0", false, 0}, {17, "0", true, 17}, {17, "-0.01", false, 17}, {0, "0", true, 0}};
  for (const Case& c : cases) {
    WorkbenchContext context;
    context.CurrentGroup = c.group;
    FakeTotals source;
    source.totals = {money("5"), money("5"), money(c.difference)};
    EXPECT_EQ(RefreshTotals(context, source, 0, false, c.force).gridGroup, c.gridGroup);
  }
}

TEST(EntryTotals, NoGroupShowsZerosAndTheGeneralDifferenceWhenChecked) {
  WorkbenchContext context;
  context.Company = 1;
  context.UseBatches = true;
  // A difference left over from an earlier group. It has to be reset to zero when no group is
  // open, or it would pass for the difference of the next one.
  context.GroupDifference = money("3");
  FakeTotals source;
  source.general = money("-25.5");
  const TotalsView view = RefreshTotals(context, source, 7, true, true);
  EXPECT_EQ(view.debit, QStringLiteral("0,00"));
  EXPECT_EQ(view.difference, QStringLiteral("0,00"));
  EXPECT_EQ(view.groupNumber, QStringLiteral("0000000000"));
  EXPECT_EQ(view.general, QStringLiteral("-25,50"));
  EXPECT_TRUE(context.GroupDifference.isZero());
  // Without a group only the general difference is read; a group read would add a G entry to this
  // list.
  EXPECT_EQ(source.asked, QStringList{QStringLiteral("L1/7/S")});
}

TEST(EntryTotals, TheGroupClosesOnlyAtExactlyZero) {
  // 0.0001 would look like 0,00 at the two decimals shown, yet it must keep the group open.
  for (const char* difference : {"0.0001", "-40", "0"}) {
    WorkbenchContext context;
    context.CurrentGroup = 17;
    context.GroupDifference = money(difference);
    // The view already shows a difference of 0,00 in each round, so the decision can rest only on
    // the exact amount in the context.
    TotalsView view{QStringLiteral("100,00"),
                    QStringLiteral("100,00"),
                    QStringLiteral("0,00"),
                    QStringLiteral("0000000017"),
                    0,
                    std::nullopt};
    const bool closes = context.GroupDifference.isZero();
    EXPECT_EQ(CloseGroupIfBalanced(context, view), closes) << difference;
    // A close resets the context and the view together; a refused close must leave both as they
    // were.
    EXPECT_EQ(context.CurrentGroup, closes ? 0 : 17);
    EXPECT_EQ(view.groupNumber, closes ? QStringLiteral("0000000000") : QStringLiteral("0000000017"));
    EXPECT_EQ(view.debit, closes ? QStringLiteral("0,00") : QStringLiteral("100,00"));
  }
}

TEST(EntryTotals, AFailedReadKeepsTheGroupOpen) {
  // The difference of the open group is unknown after a failed read: it
  // stays what it was, so a later close does not take it for 0.
  WorkbenchContext context;
  context.CurrentGroup = 17;
  context.GroupDifference = money("40");
  FailingTotals source;
  // The exception must reach the caller, and the context may take a new difference only once the
  // read has succeeded.
  EXPECT_THROW(RefreshTotals(context, source, 0, false, true), std::runtime_error);
  EXPECT_EQ(context.GroupDifference, money("40"));
  TotalsView view;
  EXPECT_FALSE(CloseGroupIfBalanced(context, view));
  EXPECT_EQ(context.CurrentGroup, 17);
}

TEST(EntryTotals, FixedValuesHints) {
  // Branch and cost centre numbers are padded to three digits: 2 becomes 002 and 31 becomes 031.
  EntryFixedValues fixed{2, QStringLiteral("FILIAL SUL"), 31, QStringLiteral("VENDAS")};
  EXPECT_EQ(fixed.branchHint(), QStringLiteral("Filial Fixada: 002 FILIAL SUL"));
  EXPECT_EQ(fixed.costCentreHint(), QStringLiteral("Custo Fixado: 031 VENDAS"));
}
