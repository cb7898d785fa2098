// Choosing an entry side: the typed code with its check digit, the fixed
// branch and cost centre checked against the account's links, the picker's
// answers, the counter-entry rules and where the cursor goes next.

#include "journal/EntrySides.h"

#include "tests/support/QStringPrinter.h"
#include "tests/support/RecordingPresenter.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

using namespace ld;
using namespace ld::journal;

namespace {

// A chart of analytic accounts 5 (CAIXA), 6 (VEÍCULOS, with assets),
// 11 (FORNECEDOR A) and 13 (CLIENTES); 4 is a synthetic account. Branches
// B1, B2; cost centres C1, C3; the links are listed per test.
class FakeService : public EntrySideService {
public:
  // Stands in for selecting an account in the tree. An unknown account returns false before
  // anything is changed, so the side keeps its former node. A known one resets branch, cost centre
  // and asset to 0 and leaves the account as the only node, which lets tests reuse the service
  // without clearing the trees.
  bool showAccountPath(EntrySideKind side, int account) override {
    if (!names.count(account)) return false;
    current[side] = {account, 0, 0, 0};
    nodes[side] = {names.at(account)};
    return true;
  }
  // names.at throws for an account outside the chart, so a path must have been shown on this side
  // first.
  QString currentNodeText(EntrySideKind side) override { return names.at(current[side].account); }
  masterdata::EntrySide selectedNode(EntrySideKind side) override { return current[side]; }
  void addBranchNode(EntrySideKind side, int, int branch, const QString& name) override {
    // Both the selection and the list of node names are updated, as tests read the two separately:
    // the selection feeds the draft and the names prove what was added to the tree.
    current[side].branch = branch;
    nodes[side] << name;
  }
  void addCostCentreNode(EntrySideKind side, int, int, int costCentre, const QString& name) override {
    current[side].costCentre = costCentre;
    nodes[side] << name;
  }
  masterdata::CounterpartRule counterpartByDebit(int debit) override {
    // Each rule lookup leaves a tag in one shared list: D for debit, C for credit and P for a
    // pair. The tests use it to prove which rule was asked for, in what order, and that no further
    // one was.
    lookups << QStringLiteral("D%1").arg(debit);
    return byDebit.count(debit) ? byDebit.at(debit) : masterdata::CounterpartRule{};
  }
  masterdata::CounterpartRule counterpartByCredit(int credit) override {
    lookups << QStringLiteral("C%1").arg(credit);
    return byCredit.count(credit) ? byCredit.at(credit) : masterdata::CounterpartRule{};
  }
  masterdata::CounterpartRule counterpartHistory(int debit, int credit) override {
    lookups << QStringLiteral("P%1/%2").arg(debit).arg(credit);
    const auto it = pairs.find({debit, credit});
    // The account of a pair rule is returned as 0 whatever the test stored, since both accounts
    // are already known and just the history is wanted.
    return it == pairs.end() ? masterdata::CounterpartRule{}
                             : masterdata::CounterpartRule{it->second.historyId, 0, it->second.historyText};
  }
  bool accountHasAssets(int account) override { return account == 6; }
  bool isAccountLinked(int account, int branch, int costCentre) override {
    // The question is recorded before it is answered, so a refused link shows up as well. The
    // tests on the picker need this to tell a check that passed from one that never took place.
    checked << QStringLiteral("%1/%2/%3").arg(account).arg(branch).arg(costCentre);
    return links.count({account, branch, costCentre}) > 0;
  }
  QString branchName(int branch) override { return QStringLiteral("B%1").arg(branch); }
  QString costCentreName(int costCentre) override { return QStringLiteral("C%1").arg(costCentre); }

  // Account 4 is left out on purpose, which is what makes showAccountPath refuse it.
  std::map<int, QString> names{{5, QStringLiteral("CAIXA")},
                               {6, QStringLiteral("VEÍCULOS")},
                               {11, QStringLiteral("FORNECEDOR A")},
                               {13, QStringLiteral("CLIENTES")}};
  std::set<std::tuple<int, int, int>> links;
  std::map<int, masterdata::CounterpartRule> byDebit;
  std::map<int, masterdata::CounterpartRule> byCredit;
  std::map<std::pair<int, int>, masterdata::CounterpartRule> pairs;
  std::map<EntrySideKind, masterdata::EntrySide> current;
  std::map<EntrySideKind, QStringList> nodes;
  QStringList lookups;
  QStringList checked;
};

// Answers with a scripted result and puts the scripted choice on the tree.
class FakePicker : public EntrySidePicker {
public:
  explicit FakePicker(FakeService& service) : m_service(service) {}
  // The request is stored for every answer. Only answer 1 writes to the tree, and it copies
  // branch, cost centre and asset but not the account, which stays as showAccountPath set it. With
  // 0 or -1 the tree is left alone, so the code under test has to supply the rest.
  int pickLinks(EntrySideKind side, const SidePickRequest& request) override {
    requests.push_back(request);
    if (answer == 1) {
      m_service.current[side].branch = chosen.branch;
      m_service.current[side].costCentre = chosen.costCentre;
      m_service.current[side].asset = chosen.asset;
    }
    return answer;
  }
  masterdata::CounterpartRule pickHistory() override { return {}; }
  int pickBranch(int current) override { return current; }
  int pickCostCentre(int current) override { return current; }

  int answer = 0;
  masterdata::EntrySide chosen;
  std::vector<SidePickRequest> requests;

private:
  // A reference to the fixture's service: the picker writes its choice where the code under test
  // will read it back through selectedNode.
  FakeService& m_service;
};

class EntrySidesTest : public ::testing::Test {
protected:
  EntrySidesTest() {
    // Branch 1 and the two names are what the pair messages fall back on when a value is not
    // fixed. The date in March 2024 supplies the "03/2024" in the expanded history.
    context.HeadOfficeBranch = 1;
    context.HeadOfficeName = QStringLiteral("MATRIZ");
    context.DefaultCostCentreName = QStringLiteral("GERAL");
    context.ExerciseStart = QDate(2024, 1, 1);
    draft.date = QDate(2024, 3, 15);
  }

  // Builds a new EntrySides for each choice, so whatever one call leaves for the next has to live
  // in the draft, the service or the context. The fixed values are handed over before SetSide,
  // which depends on them.
  EntrySides::Outcome set(EntrySideKind side, int account, bool byUser = true) {
    EntrySides sides(service, picker, presenter, context, draft);
    sides.setFixed(fixed);
    return sides.SetSide(side, account, byUser);
  }

  // Must be declared before the picker, whose initializer binds to it. C++ constructs members in
  // the order of their declaration.
  FakeService service;
  FakePicker picker{service};
  test::RecordingPresenter presenter;
  WorkbenchContext context;
  EntryDraft draft;
  EntrySides::Fixed fixed;
};

} // namespace

TEST(ParseAccountCode, DigitsOnlyWithTheCheckDigitDropped) {
  using Kind = TypedAccountCode::Kind;
  struct Case {
    const char* typed;
    bool checkDigit;
    TypedAccountCode expected;
  };
  // The check digit is the digit sum, reduced again while it has two digits. A lone "0" gives the
  // same default result as an empty edit, while a lone "5" is reported as a wrong check digit.
  // "abc" has no digits left once the letters are dropped and also ends as the default.
  const Case cases[] = {
      {"12341", true, {Kind::Code, 1234}},  // 1+2+3+4 = 10 -> 1
      {"1234-1", true, {Kind::Code, 1234}}, // as the edit shows it
      {"382", true, {Kind::Code, 38}},      // 11 -> 2
      {"12342", true, {Kind::WrongCheckDigit, 0}},
      {"5", true, {Kind::WrongCheckDigit, 0}}, // a lone digit has no code before it
      {"0", true, {}},
      {"", true, {}},
      {"1234", false, {Kind::Code, 1234}},
      {"12a3b4", false, {Kind::Code, 1234}}, // letters are dropped
      {"abc", false, {}},
      {"99999999999", false, {}}, // past any account number
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseAccountCode(QString::fromUtf8(c.typed), c.checkDigit), c.expected) << c.typed;
}

// The refusal comes before the draft is touched: both accounts stay 0, the typed history survives
// and the picker is never opened. The caller is told to clear the code. With code entry on, the
// credit side also asks for the focus to return to its code field.
TEST_F(EntrySidesTest, AnAccountThatIsNotAnalyticIsNotTaken) {
  draft.history = QStringLiteral("TYPED");
  const auto debit = set(EntrySideKind::Debit, 4);
  EXPECT_FALSE(debit.taken);
  EXPECT_TRUE(debit.clearCode);
  EXPECT_EQ(debit.focus.field, EntryField::None);
  context.CodeEntry = true;
  const auto credit = set(EntrySideKind::Credit, 4);
  EXPECT_TRUE(credit.clearCode);
  EXPECT_EQ(credit.focus.field, EntryField::CreditCode);
  EXPECT_EQ(draft.debit.account, 0);
  EXPECT_EQ(draft.credit.account, 0);
  EXPECT_EQ(draft.history, QStringLiteral("TYPED"));
  EXPECT_TRUE(picker.requests.empty());
}

// When the values are fixed, the link is decided without the picker. A linked account is taken and
// its fixed values are added to the tree. A refused one produces a single message, leaves account
// -1 with branch and cost centre 1, and keeps just the account's node. The message names the pair
// or the single value, depending on what is fixed.
TEST_F(EntrySidesTest, FixedValuesAreCheckedAgainstTheLinksWithoutAsking) {
  struct Case {
    const char* name;
    bool branches, costCentres;
    int fixedBranch, fixedCost;
    bool linked;
    QString message;            // empty: none
    masterdata::EntrySide side; // the credit side afterwards
    QStringList nodes;          // the tree afterwards
  };
  const QString x = QStringLiteral("\"FORNECEDOR A\"");
  const Case cases[] = {
      {"pair refused",
       true,
       true,
       2,
       3,
       false,
       QStringLiteral("Filial: [B2] e Centro de Custo: [C3]\nnão estão vinculados à conta: ") + x,
       {-1, 1, 1, 0},
       {QStringLiteral("FORNECEDOR A")}},
      {"pair linked",
       true,
       true,
       2,
       3,
       true,
       QString(),
       {11, 2, 3, 0},
       {QStringLiteral("FORNECEDOR A"), QStringLiteral("B2"), QStringLiteral("C3")}},
      {"cost centre refused",
       false,
       true,
       0,
       3,
       false,
       QStringLiteral("Centro de Custo: [C3]\nnão está vinculado à conta: ") + x,
       {-1, 1, 1, 0},
       {QStringLiteral("FORNECEDOR A")}},
      {"cost centre linked",
       true,
       true,
       0,
       3,
       true,
       QString(),
       {11, 1, 3, 0},
       {QStringLiteral("FORNECEDOR A"), QStringLiteral("C3")}},
      {"branch refused",
       true,
       false,
       2,
       0,
       false,
       QStringLiteral("Filial: [B2]\nnão está vinculada à conta: ") + x,
       {-1, 1, 1, 0},
       {QStringLiteral("FORNECEDOR A")}},
      {"branch linked",
       true,
       false,
       2,
       0,
       true,
       QString(),
       {11, 2, 1, 0},
       {QStringLiteral("FORNECEDOR A"), QStringLiteral("B2")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    presenter.clear();
    // The loop shares one fixture, so the side, the messages and the links of the previous row
    // have to go before the next one runs. This also drops the draft's date, which these rows do
    // not need.
    draft = EntryDraft{};
    context.UseBranches = c.branches;
    context.UseCostCentres = c.costCentres;
    fixed = {c.fixedBranch, c.fixedCost};
    service.links.clear();
    // A value that is not fixed is looked up as 1. In "cost centre linked" the fixed values are 0
    // and 3, so the link has to be stored as 11/1/3 to be found.
    const int linkBranch = c.fixedBranch > 0 ? c.fixedBranch : 1;
    const int linkCost = c.fixedCost > 0 ? c.fixedCost : 1;
    if (c.linked) service.links.insert({11, linkBranch, linkCost});
    set(EntrySideKind::Credit, 11);
    EXPECT_EQ(presenter.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    EXPECT_EQ(draft.credit.entrySide(), c.side);
    EXPECT_EQ(service.nodes[EntrySideKind::Credit], c.nodes);
    EXPECT_TRUE(picker.requests.empty());
  }
}

TEST_F(EntrySidesTest, AnAssetAccountAlwaysOpensThePicker) {
  context.UseBranches = context.UseCostCentres = context.UseAssets = true;
  fixed = {1, 1};
  // The link exists and both values are fixed, so the picker can't be opening for want of an
  // answer to those. It opens because the asset itself still has to be chosen.
  service.links.insert({6, 1, 1});
  picker.answer = 1;
  picker.chosen = {6, 1, 1, 4};
  set(EntrySideKind::Debit, 6);
  ASSERT_EQ(picker.requests.size(), 1u);
  EXPECT_TRUE(picker.requests[0].wantAsset);
  // The fixed branch is passed on to the picker along with the account's description.
  EXPECT_EQ(picker.requests[0].fixedBranch, 1);
  EXPECT_EQ(picker.requests[0].description, QStringLiteral("VEÍCULOS"));
  EXPECT_EQ(draft.debit.entrySide(), (masterdata::EntrySide{6, 1, 1, 4}));
  EXPECT_TRUE(draft.debit.hasAssets);
  EXPECT_TRUE(presenter.texts().isEmpty());
}

TEST_F(EntrySidesTest, ThePickersAnswerDecidesTheSide) {
  context.UseBranches = context.UseCostCentres = true;
  struct Case {
    const char* name;
    int answer;
    masterdata::EntrySide chosen;
    EntrySides::Fixed fixedValues;
    bool linked;
    masterdata::EntrySide side;
    QStringList messages;
  };
  // Answer 1 takes over the chosen branch 2 and cost centre 3. Answer 0 means that there was
  // nothing to choose, and the zeros in the tree become 1 and 1 in the draft. Answer -1 leaves the
  // account unconfirmed.
  const Case cases[] = {
      {"chosen", 1, {5, 2, 3, 0}, {}, true, {5, 2, 3, 0}, {}},
      {"no choice needed", 0, {5, 0, 0, 0}, {}, true, {5, 1, 1, 0}, {}},
      // Cancelled: the side stays unconfirmed and nothing is checked.
      {"cancelled", -1, {}, {0, 0}, false, {-1, 1, 1, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    presenter.clear();
    draft = EntryDraft{};
    picker.answer = c.answer;
    picker.chosen = c.chosen;
    fixed = c.fixedValues;
    set(EntrySideKind::Debit, 5);
    EXPECT_EQ(draft.debit.entrySide(), c.side);
    EXPECT_EQ(presenter.texts(), c.messages);
  }
  // Holds for all three rows together: with nothing fixed, no link is looked up, not even for a
  // choice made in the picker.
  EXPECT_TRUE(service.checked.isEmpty());
}

TEST_F(EntrySidesTest, AfterThePickerTheFixedValuesStillNeedTheirLinks) {
  // An asset account skips the check without asking; after the picker the
  // fixed values are checked, and the pair message names the default cost
  // centre or the head office where the other value is not fixed.
  context.UseBranches = context.UseCostCentres = context.UseAssets = true;
  picker.answer = 1;
  // The picked branch 2 and cost centre 1 differ from some of the fixed values. For fixed values 0
  // and 3 the link checked is 6/1/3, not 6/2/3, so the check is built from the fixed values and
  // not from the answer.
  picker.chosen = {6, 2, 1, 4};
  const QString x = QStringLiteral("\"VEÍCULOS\"");
  struct Case {
    EntrySides::Fixed fixedValues;
    QString checked;
    QString message;
  };
  const Case cases[] = {
      {{2, 3},
       QStringLiteral("6/2/3"),
       QStringLiteral("Filial: [B2] e Centro de Custo: [C3]\nnão estão vinculados à conta: ") + x},
      {{2, 0},
       QStringLiteral("6/2/1"),
       QStringLiteral("Filial: [B2] e Centro de Custo: [GERAL]\nnão estão vinculados à conta: ") + x},
      {{0, 3},
       QStringLiteral("6/1/3"),
       QStringLiteral("Filial: [MATRIZ] e Centro de Custo: [C3]\nnão estão vinculados à conta: ") + x},
  };
  for (const Case& c : cases) {
    presenter.clear();
    // Needed for the exact comparison below, which expects one check per row and would otherwise
    // see those of earlier rows.
    service.checked.clear();
    draft = EntryDraft{};
    fixed = c.fixedValues;
    set(EntrySideKind::Debit, 6);
    EXPECT_EQ(service.checked, QStringList{c.checked});
    EXPECT_EQ(presenter.texts(), QStringList{c.message});
    // Picking an asset is not enough: the refused link takes the account back to unconfirmed.
    EXPECT_EQ(draft.debit.account, DraftSide::kUnconfirmed);
  }
}

// Follows a rule from the debit to a complete entry. Rule 7 names account 11, so the credit side
// is filled first and {UC} can then expand to its name, FORNECEDOR A. As both sides are now set,
// the cursor skips the credit field and goes to the date.
TEST_F(EntrySidesTest, ADebitRuleFillsTheCreditSideAndTheHistory) {
  context.AutoCounterpart = true;
  service.byDebit[5] = {7, 11, QStringLiteral("PAGTO {UC} {MAtu}")};
  service.pairs[{5, 13}] = {9, 0, QStringLiteral("RECEBIDO DE {UC}")};
  const auto debit = set(EntrySideKind::Debit, 5);
  EXPECT_TRUE(debit.creditFilled);
  EXPECT_EQ(debit.creditAccount, 11);
  EXPECT_EQ(draft.credit.account, 11);
  EXPECT_EQ(draft.history, QStringLiteral("PAGTO FORNECEDOR A 03/2024"));
  EXPECT_EQ(draft.historyCode, 7);
  EXPECT_EQ(debit.focus, (FocusMove{EntryField::Date, false}));
  // The filled credit side looked up no rule of its own.
  EXPECT_EQ(service.lookups, QStringList{QStringLiteral("D5")});

  // The credit side chosen by hand afterwards takes the pair's history.
  const auto credit = set(EntrySideKind::Credit, 13);
  // A debit is already there, so the lookup is for the pair 5/13 and not for the credit alone. Its
  // text and code 9 replace those of the first rule.
  EXPECT_EQ(service.lookups.last(), QStringLiteral("P5/13"));
  EXPECT_EQ(draft.history, QStringLiteral("RECEBIDO DE CLIENTES"));
  EXPECT_EQ(draft.historyCode, 9);
  EXPECT_EQ(credit.focus.field, EntryField::Date);
}

TEST_F(EntrySidesTest, ACreditChosenFirstLooksUpItsOwnRuleButNotItsDebit) {
  context.AutoCounterpart = true;
  // The rule names debit account 5, yet the draft's debit stays 0 below. Filling the other side
  // works from debit to credit only; in this direction the rule gives just its history.
  service.byCredit[11] = {4, 5, QStringLiteral("COMPRA A PRAZO")};
  set(EntrySideKind::Credit, 11);
  EXPECT_EQ(service.lookups, QStringList{QStringLiteral("C11")});
  EXPECT_EQ(draft.history, QStringLiteral("COMPRA A PRAZO"));
  EXPECT_EQ(draft.debit.account, 0);
}

TEST_F(EntrySidesTest, WithoutCounterpartsTheTypedHistoryIsOnlyExpanded) {
  // This rule would fill both the credit side and the history, so the untouched credit proves that
  // the switch is respected. The typed text is still expanded, with {UD} becoming the debit
  // account's name.
  service.byDebit[5] = {7, 11, QStringLiteral("PAGTO")};
  draft.history = QStringLiteral("SAQUE {UD}");
  set(EntrySideKind::Debit, 5);
  EXPECT_TRUE(service.lookups.isEmpty());
  EXPECT_EQ(draft.credit.account, 0);
  EXPECT_EQ(draft.history, QStringLiteral("SAQUE CAIXA"));
  // A blank rule history leaves the typed text as the template.
  context.AutoCounterpart = true;
  // A rule whose text is blank gives neither text nor code: historyCode stays 0 although the rule
  // carries 7.
  service.byDebit[5] = {7, 0, QStringLiteral("   ")};
  draft.history = QStringLiteral("SAQUE {UD}");
  draft.historyCode = 0;
  set(EntrySideKind::Debit, 5);
  EXPECT_EQ(draft.history, QStringLiteral("SAQUE CAIXA"));
  EXPECT_EQ(draft.historyCode, 0);
}

// Either of two signs that the credit side is settled, nodes in its tree or an account to be kept,
// sends the cursor on to the date. Otherwise the entry mode decides between the credit's code
// field and its list.
TEST_F(EntrySidesTest, AfterTheDebitTheCursorGoesToTheCreditUnlessItIsThere) {
  struct Case {
    bool codeEntry, creditHasNodes, creditKept;
    EntryField expected;
  };
  const Case cases[] = {
      {true, false, false, EntryField::CreditCode},
      {false, false, false, EntryField::CreditList},
      {true, true, false, EntryField::Date},
      {false, false, true, EntryField::Date},
  };
  for (const Case& c : cases) {
    // The draft is replaced first, as the flags set below belong to it and the debit taken in the
    // row before would remain.
    draft = EntryDraft{};
    context.CodeEntry = c.codeEntry;
    draft.credit.treeHasNodes = c.creditHasNodes;
    draft.keepCreditAccount = c.creditKept;
    EXPECT_EQ(set(EntrySideKind::Debit, 5).focus.field, c.expected);
  }
}

// Differs from the cancelled row above in that values are fixed, which would normally bring a link
// check after the picker. The cancel has to end the work before that, or the check would run for
// account -1 and show a message about a choice the user has given up.
TEST_F(EntrySidesTest, ACancelledPickerChecksNoLinkOfTheUnconfirmedAccount) {
  context.UseBranches = context.UseCostCentres = context.UseAssets = true;
  fixed = {2, 3};
  picker.answer = -1;
  set(EntrySideKind::Debit, 6);
  ASSERT_EQ(picker.requests.size(), 1u);
  EXPECT_TRUE(service.checked.isEmpty());
  EXPECT_TRUE(presenter.texts().isEmpty());
  EXPECT_EQ(draft.debit.account, DraftSide::kUnconfirmed);
  // The description is kept even though the account is not confirmed, so the draft still tells
  // which account was being chosen.
  EXPECT_EQ(draft.debit.description, QStringLiteral("VEÍCULOS"));
}
