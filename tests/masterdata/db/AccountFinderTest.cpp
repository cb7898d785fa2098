// Finding an account of the chart editor by typing its reduced code (with
// and without the check digit) into the "Código" edit, shown in the account
// tree; and the two orders of the "Pesquisar Conta" list.

#include "masterdata/AccountFinder.h"
#include "masterdata/AccountSearchList.h"
#include "tests/masterdata/db/AccountTreeFixture.h"

using namespace ld;
using namespace ld::masterdata;
using ld::test::AccountTreeFixture;

namespace {

// Adds account 123 to the shared chart and drives AccountFinder::find against a real tree model,
// with the tree's ShowAccountPath as the callback that looks an account up and selects it. The
// helper enter returns both the finder's answer and the tree's current node, so a test sees when
// the two disagree. Refusals are read from the fixture's presenter. The last two tests load the
// search list from the same chart without a tree.
class AccountFinderTest : public AccountTreeFixture {
protected:
  void SetUp() override {
    AccountTreeFixture::SetUp();
    addAccount(1, 123, QStringLiteral("1.01.004"), QStringLiteral("BANCO CENTO E VINTE E TRES"));
  }

  // Enter in the "Código" edit of a fresh tree: what was found, and the
  // reduced code of the tree's current node afterwards (0 for none).
  std::pair<std::optional<int>, int> enter(const QString& typed, bool checkDigitMode) {
    // A new model per call means no selection is left from an earlier case, so a current node of 0
    // proves that a refused code selected nothing. The id is read out before the model is
    // destroyed on return.
    auto model = makeModel();
    model->LoadTopAccounts();
    const std::optional<int> found = AccountFinder::find(
        typed, checkDigitMode, presenter, [&](int id) { return model->ShowAccountPath(id, false); });
    const QModelIndex current = model->currentIndex();
    return {found, current.isValid() ? current.data(AccountTreeModel::AccountIdRole).toInt() : 0};
  }
};

TEST_F(AccountFinderTest, TypedCodeShowsTheAccountInTheTree) {
  const struct {
    const char* typed;
    bool checkDigitMode;
    std::optional<int> found;
  } cases[] = {
      {"1236", true, 123},  // 1 + 2 + 3 = 6
      {"123-6", true, 123}, // only the digits count
      {"123", false, 123},
      {"0123", false, 123},
      {"12", false, 12},             // an account of grade 3 under "10"
      {"9999", false, std::nullopt}, // no such account
      {"", false, std::nullopt},
      {"0", true, std::nullopt},
      {"abc", true, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto [found, current] = enter(QString::fromLatin1(c.typed), c.checkDigitMode);
    EXPECT_EQ(found, c.found) << c.typed;
    EXPECT_EQ(current, c.found.value_or(0)) << c.typed;
  }
  // Unknown, empty and digitless input fails quietly, without a message box.
  EXPECT_TRUE(presenter.texts().isEmpty()) << presenter.texts().join('\n').toStdString();
}

TEST_F(AccountFinderTest, WrongCheckDigitIsRefusedWithAnErrorBox) {
  // 124 is read as 12 with digit 4, but 1 + 2 = 3, so it is refused though account 12 exists. 5 is
  // taken as a check digit with no code before it, though account 5 exists.
  for (const char* typed : {"1235", "124", "5"}) {
    presenter.clear();
    const auto [found, current] = enter(QString::fromLatin1(typed), true);
    EXPECT_EQ(found, std::nullopt) << typed;
    EXPECT_EQ(current, 0) << typed;
    EXPECT_EQ(presenter.texts(MessageKind::Error), QStringList{"Digito verificador inválido!!!"}) << typed;
  }
}

TEST_F(AccountFinderTest, SearchListInChartOrderComparesSegmentsAsNumbers) {
  AccountSearchListModel list;
  list.load(modules, 1, 3, AccountListOrder::Chart);
  QStringList shown;
  for (int row = 0; row < list.rowCount(); ++row)
    shown << list.index(row, 0).data().toString();
  // The indent is three spaces per grade. Accounts of the last grade follow their parent by name,
  // not by code: BANCO (1.01.004) comes before MEIO (1.01.003), while 1.100 comes after 1.99 and
  // 10 after 2.
  EXPECT_EQ(shown, (QStringList{"   ATIVO", "      CIRCULANTE", "         ALFA CAIXA",
                                "         BANCO CENTO E VINTE E TRES", "         MEIO", "         ZETA BANCO",
                                "      OUTROS", "      CENTESIMO", "   PASSIVO", "   DEZ", "      SUB DEZ",
                                "         ANALITICA DEZ"}));
  EXPECT_EQ(list.columnCount(), 1);
  const int row = list.rowOfCode(QStringLiteral("1.01.004"));
  ASSERT_GE(row, 0);
  EXPECT_EQ(list.index(row, 0).data(Qt::UserRole).toInt(), 123);
  // Only a full code matches; a mere prefix of existing codes gives -1.
  EXPECT_EQ(list.rowOfCode(QStringLiteral("1.01.00")), -1);
}

TEST_F(AccountFinderTest, SearchListInAlphabeticalOrderNamesTheParent) {
  AccountSearchListModel list;
  list.load(modules, 1, 3, AccountListOrder::Alphabetical);
  ASSERT_EQ(list.columnCount(), 2);
  EXPECT_EQ(list.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Conta"));
  EXPECT_EQ(list.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Conta Sintética"));
  QStringList shown;
  for (int row = 0; row < list.rowCount(); ++row)
    shown << list.index(row, 0).data().toString() + QLatin1Char('|') + list.index(row, 1).data().toString();
  // The second column is empty for a top account, and names carry no indent in this order.
  EXPECT_EQ(shown, (QStringList{"ALFA CAIXA|CIRCULANTE", "ANALITICA DEZ|SUB DEZ", "ATIVO|",
                                "BANCO CENTO E VINTE E TRES|CIRCULANTE", "CENTESIMO|ATIVO",
                                "CIRCULANTE|ATIVO", "DEZ|", "MEIO|CIRCULANTE", "OUTROS|ATIVO", "PASSIVO|",
                                "SUB DEZ|DEZ", "ZETA BANCO|CIRCULANTE"}));
  EXPECT_EQ(list.rowAt(list.rowOfCode(QStringLiteral("10.01.001"))).accountId, 12);
}

} // namespace
