// The page's checks before an entry posts: the order of the chain, each
// refusal's text and focus, and the cases that must pass.

#include "journal/EntryValidator.h"

#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RecordingPresenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace ld;
using namespace ld::journal;
using Outcome = ValidationResult::Outcome;

namespace {

// A complete entry of a company that uses branches, cost centres and
// assets: CAIXA (5) against FORNECEDOR A (11), head office 1.
EntryDraft completeDraft() {
  // Neither account has assets, so the asset checks stay quiet until a case sets hasAssets itself.
  EntryDraft d;
  d.debit = {5, 1, 1, 0, false, true, QStringLiteral("CAIXA")};
  d.credit = {11, 1, 1, 0, false, true, QStringLiteral("FORNECEDOR A")};
  // The date lies both after the exercise start and inside the working year of fullContext(), two
  // rules that are refused with different texts.
  d.date = QDate(2024, 3, 15);
  d.amount = Money::fromInt(100);
  d.history = QStringLiteral("PAGTO FORNECEDOR");
  d.batch = 1;
  return d;
}

// Together with completeDraft() this is the base that must pass the whole chain, so a refusal
// comes from what the case changed. User 7 is the one the owner check compares with, and the
// supervisor flag is left unset.
WorkbenchContext fullContext() {
  WorkbenchContext c;
  c.CanInsert = c.CanEdit = c.CanBrowse = c.CanDelete = true;
  c.UseBranches = c.UseCostCentres = c.UseAssets = true;
  c.Company = 2;
  c.UserId = 7;
  c.WorkingYear = 2024;
  c.ExerciseStart = QDate(2024, 1, 1);
  c.HeadOfficeBranch = 1;
  c.Mode = WorkbenchMode::Insert;
  return c;
}

// The loaded entry copies the draft's own values, so only the type and the user given here make a
// difference to the checks.
LoadedEntry loadedOf(const EntryDraft& d, const char* type, int user) {
  LoadedEntry e;
  e.batch = 1;
  e.item = 3;
  e.debit = d.debit.entrySide();
  e.credit = d.credit.entrySide();
  e.amount = d.amount;
  e.date = d.date;
  e.history = d.history;
  e.type = QString::fromLatin1(type);
  e.userId = user;
  return e;
}

// Takes its copy of the draft at the moment of the call. What a case changes afterwards counts as
// an edit the user made to the loaded entry, and a mode set before the call is overwritten.
void edit(EntryDraft& d, WorkbenchContext& c, const char* type, int user) {
  c.Mode = WorkbenchMode::Edit;
  d.loaded = loadedOf(d, type, user);
}

// Turns the focus into a word so that a failed comparison prints a readable name. The switch has
// no default, which lets a compiler warn when a new target is not listed; the question mark covers
// values outside the enumeration.
const char* name(FocusTarget f) {
  switch (f) {
  case FocusTarget::None:
    return "None";
  case FocusTarget::DebitTree:
    return "DebitTree";
  case FocusTarget::CreditTree:
    return "CreditTree";
  case FocusTarget::Date:
    return "Date";
  case FocusTarget::Amount:
    return "Amount";
  case FocusTarget::History:
    return "History";
  }
  return "?";
}

// One row of the tables below. The change receives a fresh draft and context and spoils them; the
// remaining fields say what the chain must answer. The defaults of focus and sideCode suit both a
// pass and a refusal that points at no field.
struct CheckCase {
  const char* label;
  std::function<void(EntryDraft&, WorkbenchContext&)> change;
  const char* text; // nullptr: the chain passes
  FocusTarget focus = FocusTarget::None;
  int sideCode = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CheckCase. Without it a failing row would be printed as raw bytes instead of its label.
void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.label;
}

class EntryValidatorChecks : public ::testing::TestWithParam<CheckCase> {
protected:
  // GoogleTest builds and destroys a fixture for every row, so the session's write-back is turned
  // off here before its destructor can run.
  EntryValidatorChecks() { session.setWriteBackOnDestroy(false); }

  // The declaration order matters: modules are built on the session, and the validator on modules
  // and presenter. Members are destroyed in reverse, so nothing outlives what it refers to.
  fw::TsysControl session;
  fw::TsysDataModules modules{session};
  test::RecordingPresenter presenter;
  EntryValidator validator{modules, presenter};
};

// Each row starts from the passing base, applies its one change and runs the chain once. The
// result and the recorded messages are then checked against each other as well as against the row.
TEST_P(EntryValidatorChecks, RefusesWithTheTextAndFocusOrPasses) {
  const CheckCase& c = GetParam();
  EntryDraft draft = completeDraft();
  WorkbenchContext context = fullContext();
  c.change(draft, context);

  const ValidationResult r = validator.checkPage(draft, context);

  // Compared before the split between pass and refusal, so a passing row must also leave the side
  // code at 0.
  EXPECT_EQ(r.sideCode, c.sideCode);
  if (!c.text) {
    EXPECT_EQ(r.outcome, Outcome::Passed);
    // A pass has to be silent: a message shown on the way would be a failure even with the right
    // outcome.
    EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join(QStringLiteral(" | ")).toStdString();
    return;
  }
  EXPECT_EQ(r.outcome, Outcome::Refused);
  EXPECT_EQ(r.message, QString::fromUtf8(c.text));
  EXPECT_EQ(name(r.focus), name(c.focus));
  // An ASSERT, because last() below needs a recorded call. It also proves that the chain stops at
  // its first refusal instead of showing several messages.
  ASSERT_EQ(presenter.calls().size(), 1u);
  EXPECT_EQ(presenter.last().kind, MessageKind::Information);
  EXPECT_EQ(presenter.last().text, QString::fromUtf8(c.text));
}

using D = EntryDraft;
using C = WorkbenchContext;

// This text stands for both sides together. The -9 and -8 refusals use similar texts that name the
// debit or the credit account.
const char* const kNoAccountText =
    "Você precisa informar a(s) conta(s) corretamente !!!\nprovavelmente você não selecionou os sub-itens.";
const char* const kOwnerText = "ATENÇÃO !!! Este lançamento pertence a outro usuário.\n"
                               "Para alterá-lo só pelo próprio usuário ou um SUPERVISOR.";
const char* const kEqualText = "Conta Débito igual a conta Crédito !!!";
// The text serves two refusals: an amount beyond the limit in either direction, and a field whose
// content could not be read as an amount.
const char* const kAmountLimitText =
    "Você precisa informar um valor válido, de no máximo 999.999.999.999,99 !!!";

// The right that is asked for depends on the mode: Edit needs CanEdit, Insert needs CanInsert, and
// Browse needs none. The missing head office is a refusal of its own, given here with all rights
// present.
INSTANTIATE_TEST_SUITE_P(
    Rights, EntryValidatorChecks,
    ::testing::Values(CheckCase{"edit without the edit right",
                                [](D& d, C& c) {
                                  // User 7 also owns the loaded entry, so the refusal can come
                                  // only from the missing right and not from the owner check.
                                  edit(d, c, "N", 7);
                                  c.CanEdit = false;
                                },
                                "Usuário não tem acesso para alterar Lancamentos Contábeis !!!"},
                      CheckCase{"insert without the insert right", [](D&, C& c) { c.CanInsert = false; },
                                "Usuário não tem acesso para incluir Lancamentos Contábeis !!!"},
                      // The side's focus is set before the rights refuse.
                      CheckCase{"insert without the right, debit branch missing",
                                [](D& d, C& c) {
                                  // Two faults at once. The text is the one for the missing right,
                                  // but the focus and the code -2 from the side check stay in the
                                  // result.
                                  c.CanInsert = false;
                                  d.debit.branch = -1;
                                },
                                "Usuário não tem acesso para incluir Lancamentos Contábeis !!!",
                                FocusTarget::DebitTree, -2},
                      CheckCase{"browse mode needs no right",
                                [](D&, C& c) {
                                  c.Mode = WorkbenchMode::Browse;
                                  // All three rights are off, the browse right included, and the
                                  // chain still passes.
                                  c.CanInsert = c.CanEdit = c.CanBrowse = false;
                                },
                                nullptr},
                      CheckCase{"no head office", [](D&, C& c) { c.HeadOfficeBranch = 0; },
                                "Você precisa informar uma matriz !!! "}));

// The labels begin with the expected side code. Rows with two faults fix the order of the checks,
// since only the first may be reported: the loaded entry's type, then a missing account, then the
// debit side with asset, branch and cost centre, then the credit side's own fields.
INSTANTIATE_TEST_SUITE_P(
    AccountSides, EntryValidatorChecks,
    ::testing::Values(
        CheckCase{"-11 loaded correction entry, before any side check",
                  [](D& d, C& c) {
                    // The entry is loaded first and loses its accounts afterwards. Empty accounts
                    // alone would give -1, so -11 shows that the loaded type is looked at earlier.
                    edit(d, c, "D", 7);
                    d.debit.account = d.credit.account = 0;
                  },
                  "Você não pode alterar lancamentos de Correção !!!", FocusTarget::None, -11},
        CheckCase{"-10 loaded closing entry", [](D& d, C& c) { edit(d, c, "E", 7); },
                  "Você não pode alterar lançamentos de Encerramento !!!", FocusTarget::None, -10},
        CheckCase{"-1 no account on either side",
                  [](D& d, C&) {
                    // Code -1 needs both sides without a usable account; with only one side
                    // cleared the entry can still pass, as a later row shows.
                    d.debit.clear();
                    d.credit.clear();
                  },
                  kNoAccountText, FocusTarget::DebitTree, -1},
        CheckCase{"-1 both sides unconfirmed",
                  [](D& d, C&) { d.debit.account = d.credit.account = DraftSide::kUnconfirmed; },
                  kNoAccountText, FocusTarget::DebitTree, -1},
        CheckCase{"-9 debit tree shown, account unconfirmed, before the credit side's checks",
                  [](D& d, C&) {
                    // When just one side is unconfirmed, the refusal names that side; when both
                    // are, the general -1 above is given. The credit branch missing here would be
                    // -3 and has to wait.
                    d.debit.account = DraftSide::kUnconfirmed;
                    d.credit.branch = -1;
                  },
                  "Você precisa Informar corretamente a conta DÉBITO !!! \n"
                  "provavelmente você não selecionou os sub-itens.",
                  FocusTarget::DebitTree, -9},
        CheckCase{"-8 credit tree shown, account unconfirmed",
                  [](D& d, C&) { d.credit.account = DraftSide::kUnconfirmed; },
                  "Você precisa Informar corretamente a conta CRÉDITO !!!\n"
                  "provavelmente você não selecionou os sub-itens.",
                  FocusTarget::CreditTree, -8},
        CheckCase{"-6 debit asset before the debit branch",
                  [](D& d, C&) {
                    // The asset counts only because hasAssets is set. Asset and branch are both
                    // missing, marked by -1, and the asset is reported.
                    d.debit.hasAssets = true;
                    d.debit.asset = -1;
                    d.debit.branch = -1;
                  },
                  "Você precisa Informar um Patrimônio para a conta Débito !!!", FocusTarget::DebitTree, -6},
        CheckCase{"-2 debit branch before the debit cost centre",
                  [](D& d, C&) {
                    // With the asset check out of play, the missing branch wins over the missing
                    // cost centre, giving -2 and not -4.
                    d.debit.branch = -1;
                    d.debit.costCentre = -1;
                  },
                  "Você precisa Informar uma filial para a conta Débito !!!", FocusTarget::DebitTree, -2},
        CheckCase{"-4 debit cost centre before the credit side",
                  [](D& d, C&) {
                    // The last debit check still comes before the credit side: -4 is expected
                    // although the credit branch alone would give -3.
                    d.debit.costCentre = -1;
                    d.credit.branch = -1;
                  },
                  "Você precisa Informar um Centro de Custos para a conta Débito !!!", FocusTarget::DebitTree,
                  -4},
        CheckCase{"-7 credit asset missing, debit complete",
                  [](D& d, C&) {
                    // The same pair of changes as on the debit side, but now the focus must go to
                    // the credit tree.
                    d.credit.hasAssets = true;
                    d.credit.asset = -1;
                  },
                  "Você precisa Informar um Patrimônio para a conta Crédito !!!", FocusTarget::CreditTree,
                  -7},
        CheckCase{"-3 credit branch", [](D& d, C&) { d.credit.branch = -1; },
                  "Você precisa Informar uma filial para a conta Crédito !!!", FocusTarget::CreditTree, -3},
        CheckCase{"-5 credit cost centre", [](D& d, C&) { d.credit.costCentre = -1; },
                  "Você precisa Informar um Centro de Custos para a conta Crédito !!!",
                  FocusTarget::CreditTree, -5},
        CheckCase{"a side without an account is not checked",
                  [](D& d, C&) {
                    // Clearing the side takes it out of the checks, so the missing branch and cost
                    // centre set next must not matter. The entry passes with its credit side
                    // alone.
                    d.debit.clear();
                    d.debit.branch = d.debit.costCentre = -1;
                  },
                  nullptr},
        CheckCase{"switches off: missing branch, cost centre and asset pass",
                  [](D& d, C& c) {
                    // Each switch silences its own check. The faults are spread over both sides,
                    // and any one of them would be refused with its switch on.
                    c.UseBranches = c.UseCostCentres = c.UseAssets = false;
                    d.debit.branch = d.credit.costCentre = -1;
                    d.debit.hasAssets = true;
                    d.debit.asset = -1;
                  },
                  nullptr},
        CheckCase{"an account without assets needs none",
                  [](D& d, C&) { d.debit.asset = d.credit.asset = -1; }, nullptr},
        CheckCase{"a loaded normal entry of the user passes", [](D& d, C& c) { edit(d, c, "N", 7); },
                  nullptr},
        CheckCase{"a loaded imported entry passes", [](D& d, C& c) { edit(d, c, "I", 7); }, nullptr}));

INSTANTIATE_TEST_SUITE_P(
    HistoryAmountDate, EntryValidatorChecks,
    ::testing::Values(
        CheckCase{"blank history", [](D& d, C&) { d.history = QStringLiteral("   "); },
                  "Você precisa Informar um Histórico !!!", FocusTarget::History},
        CheckCase{"amount 0", [](D& d, C&) { d.amount = Money(); }, "Você precisa informar algum valor !!! ",
                  FocusTarget::Amount},
        CheckCase{"a negative amount passes", [](D& d, C&) { d.amount = Money::fromInt(-5); }, nullptr},
        CheckCase{"the largest amount passes (here negative)",
                  [](D& d, C&) { d.amount = *Money::parse("-999.999.999.999,99", ','); }, nullptr},
        CheckCase{"a cent past the largest amount",
                  [](D& d, C&) { d.amount = *Money::parse("1000000000000", '.'); }, kAmountLimitText,
                  FocusTarget::Amount},
        CheckCase{"a negative amount past it",
                  [](D& d, C&) { d.amount = *Money::parse("-1000000000000", '.'); }, kAmountLimitText,
                  FocusTarget::Amount},
        // A text that is no amount reads 0, but is not taken for a missing
        // amount.
        CheckCase{"an amount field that holds no amount",
                  [](D& d, C&) {
                    // Amount 0 without the flag gives the text for a missing amount. With the flag
                    // the limit text is expected, so the flag outranks the zero.
                    d.amount = Money();
                    d.amountUnreadable = true;
                  },
                  kAmountLimitText, FocusTarget::Amount},
        CheckCase{"the history is checked before an unreadable amount",
                  [](D& d, C&) {
                    // The amount itself is still the valid 100 here; the flag alone makes it
                    // unreadable, and the empty history is reported first.
                    d.amountUnreadable = true;
                    d.history.clear();
                  },
                  "Você precisa Informar um Histórico !!!", FocusTarget::History},
        CheckCase{"date before the exercise", [](D& d, C& c) { c.ExerciseStart = d.date.addDays(1); },
                  "Você precisa informar uma data válida !!! ", FocusTarget::Date},
        CheckCase{"no date", [](D& d, C&) { d.date = QDate(); }, "Você precisa informar uma data válida !!! ",
                  FocusTarget::Date},
        CheckCase{"the exercise's first day passes", [](D& d, C& c) { c.ExerciseStart = d.date; }, nullptr},
        // An exercise that began in the year before the working year.
        CheckCase{"date in the exercise but not in the working year",
                  [](D& d, C& c) {
                    // 10 December 2023 lies after the exercise start of 1 July 2023, so the date
                    // check lets it through. The working year is 2024, which brings the later
                    // refusal, and that one sets no focus.
                    c.ExerciseStart = QDate(2023, 7, 1);
                    d.date = QDate(2023, 12, 10);
                  },
                  "ATENÇÃO !!! A data do lançamento está fora do exercício selecionado."}));

// The owner check compares the loaded entry's user, 8 in these rows, with user 7 of the context.
// The rows after it decide when two sides count as equal: account, branch and cost centre must all
// match.
INSTANTIATE_TEST_SUITE_P(OwnerAndSides, EntryValidatorChecks,
                         ::testing::Values(CheckCase{"another user's entry, not supervisor",
                                                     [](D& d, C& c) { edit(d, c, "N", 8); }, kOwnerText},
                                           CheckCase{"another user's entry, supervisor",
                                                     [](D& d, C& c) {
                                                       // The same foreign entry as in the row before; the
                                                       // supervisor flag alone turns the refusal into a
                                                       // pass.
                                                       edit(d, c, "N", 8);
                                                       c.IsSupervisor = true;
                                                     },
                                                     nullptr},
                                           CheckCase{"another user's entry loaded, posting a new one",
                                                     [](D& d, C& c) {
                                                       // edit() switches to Edit mode, so Insert has to be
                                                       // set after it. The foreign entry stays loaded, but
                                                       // its owner matters only when that entry itself is
                                                       // altered.
                                                       edit(d, c, "N", 8);
                                                       c.Mode = WorkbenchMode::Insert;
                                                     },
                                                     nullptr},
                                           CheckCase{"equal account, branch and cost centre",
                                                     [](D& d, C&) { d.credit = d.debit; }, kEqualText},
                                           CheckCase{"equal sides with different assets",
                                                     [](D& d, C&) {
                                                       // The assets 1 and 2 differ and the sides are still
                                                       // refused as equal, since assets take no part in the
                                                       // comparison.
                                                       d.credit = d.debit;
                                                       d.debit.hasAssets = d.credit.hasAssets = true;
                                                       d.debit.asset = 1;
                                                       d.credit.asset = 2;
                                                     },
                                                     kEqualText},
                                           CheckCase{"equal account, another cost centre",
                                                     [](D& d, C&) {
                                                       // The copy makes both sides account 5, branch 1,
                                                       // cost centre 1. Cost centre 2 on the credit side is
                                                       // then enough to tell them apart, as a transfer
                                                       // within one account.
                                                       d.credit = d.debit;
                                                       d.credit.costCentre = 2;
                                                     },
                                                     nullptr},
                                           CheckCase{"equal account, another branch",
                                                     [](D& d, C&) {
                                                       d.credit = d.debit;
                                                       d.credit.branch = 2;
                                                     },
                                                     nullptr}));

// The cursor stop comes before every other check and shows nothing.
TEST(EntryValidatorCursorStop, SelectsTheFirstAtSignAndStops) {
  // Built by hand in the same order as the fixture's members, since this test checks a selection
  // that CheckCase has no fields for.
  fw::TsysControl session;
  session.setWriteBackOnDestroy(false);
  fw::TsysDataModules modules(session);
  test::RecordingPresenter presenter;
  const EntryValidator validator(modules, presenter);

  struct StopCase {
    const char* history;
    int start;
  };
  // Positions count from 0: in the first text the sign follows the six characters of "PAGTO ". The
  // last text has two signs, at 3 and 8, and the first one is wanted.
  for (const StopCase& s : {StopCase{"PAGTO @ REF", 6}, StopCase{"@", 0}, StopCase{"NF @ DE @", 3}}) {
    EntryDraft draft = completeDraft();
    WorkbenchContext context = fullContext();
    draft.history = QString::fromUtf8(s.history);
    // Failures further down the chain wait until the text is complete.
    draft.amount = Money();
    // Either the missing right or the zero amount would refuse this entry if the chain got that
    // far.
    context.CanInsert = false;

    const ValidationResult r = validator.checkPage(draft, context);
    EXPECT_EQ(r.outcome, Outcome::CursorStop) << s.history;
    EXPECT_EQ(r.selectStart, s.start) << s.history;
    EXPECT_EQ(r.selectLength, 1) << s.history;
    EXPECT_EQ(name(r.focus), name(FocusTarget::History));
  }
  // One presenter serves all three rounds, so this single check covers each of them.
  EXPECT_TRUE(presenter.calls().empty());
}

} // namespace
