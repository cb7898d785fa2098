/*
 * Keeps a chart of accounts, its links to branches and cost centres, its assets and the opening
 * balances of each exercise in memory, and lists where database tables differ from them. A changed
 * amount travels upward, from asset to cost centre, branch and account, and the ancestors are then
 * rebuilt from their sub-accounts, taking signs into account. Removing a link first takes its
 * amounts out, then erases rows and recalculates. Accounts must be added before they are used,
 * because lookups by id throw for an unknown one. The comparison turns both sides into maps with
 * the same text keys.
 */
#include "tests/support/OpeningBalanceModel.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

#include <algorithm>
#include <stdexcept>

namespace ld::test {

namespace {

const QString kTwinSuffix = QStringLiteral(" DEP. (-)");
const QString kAutomaticObservation = QStringLiteral("PATRIMÔNIO CRIADO PELO SISTEMA");

// Gives "1.2" for "1.2.03" and a null string for "1", which has no dot. The whole tree rests on
// this: no account stores its parent.
QString parentCode(const QString& code) {
  const qsizetype dot = code.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : code.left(dot);
}

template <class Map, class Pred> bool anyKey(const Map& map, Pred pred) {
  return std::any_of(map.begin(), map.end(), [&pred](const auto& entry) { return pred(entry.first); });
}

// erase returns the entry after the removed one, so the walk goes on without touching an iterator
// that is no longer valid.
template <class Map, class Pred> void eraseKeys(Map& map, Pred pred) {
  for (auto it = map.begin(); it != map.end();)
    it = pred(it->first) ? map.erase(it) : std::next(it);
}

} // namespace

// --- the chart ---------------------------------------------------------------

void OpeningBalanceModel::addAccount(const Account& account) {
  // Parents are looked up by code, so a code used twice would make the tree ambiguous. Adding the
  // same account a second time throws as well, since its own code is found.
  if (accountByCode(account.code)) throw std::logic_error("account code used twice");
  m_accounts[account.id] = account;
}

// Takes the account out together with its links, its assets and its rows in each exercise.
// Sub-accounts stay in the chart, and the ancestors' rows are not recalculated here.
void OpeningBalanceModel::removeAccount(int id) {
  m_accounts.erase(id);
  eraseKeys(m_branchLinks, [id](const BranchKey& k) { return std::get<0>(k) == id; });
  eraseKeys(m_costCentreLinks, [id](const CostCentreKey& k) { return std::get<0>(k) == id; });
  eraseKeys(m_assets, [id](const AssetKey& k) { return std::get<0>(k) == id; });
  for (auto& [exercise, b] : m_balances) {
    b.accounts.erase(id);
    eraseKeys(b.branches, [id](const BranchKey& k) { return std::get<0>(k) == id; });
    eraseKeys(b.costCentres, [id](const CostCentreKey& k) { return std::get<0>(k) == id; });
    eraseKeys(b.assets, [id](const AssetKey& k) { return std::get<0>(k) == id; });
  }
}

// Changes the sign alone. Sums that depend on it stay as they are until a recalculation, which
// changeSign does.
void OpeningBalanceModel::setSign(int id, QChar sign) {
  m_accounts.at(id).sign = sign;
}

// When several branches are added as head office, the last one counts.
void OpeningBalanceModel::addBranch(int id, bool headOffice) {
  m_branches.insert(id);
  if (headOffice) m_headOffice = id;
}

void OpeningBalanceModel::addCostCentre(int id) {
  m_costCentres.insert(id);
}

std::optional<int> OpeningBalanceModel::accountByCode(const QString& code) const {
  for (const auto& [id, a] : m_accounts)
    if (a.code == code) return id;
  return std::nullopt;
}

// Finds the direct sub-accounts, sorted by code as text, so "1.10" comes before "1.2". changeSign
// relies on a fixed order when it takes the first of them.
std::vector<int> OpeningBalanceModel::children(int id) const {
  const QString& code = m_accounts.at(id).code;
  std::vector<std::pair<QString, int>> found;
  for (const auto& [child, a] : m_accounts)
    if (parentCode(a.code) == code) found.emplace_back(a.code, child);
  std::sort(found.begin(), found.end());
  std::vector<int> out;
  out.reserve(found.size());
  for (const auto& entry : found)
    out.push_back(entry.second);
  return out;
}

// Gives nothing both for a top account and for one whose parent code is not in the chart, so every
// climb in this class ends at either.
std::optional<int> OpeningBalanceModel::parent(int id) const {
  const QString code = parentCode(m_accounts.at(id).code);
  if (code.isEmpty()) return std::nullopt;
  return accountByCode(code);
}

// The number of dots plus one: "1.1.02" is grade 3.
int OpeningBalanceModel::grade(int id) const {
  return static_cast<int>(m_accounts.at(id).code.count(QLatin1Char('.'))) + 1;
}

int OpeningBalanceModel::headOffice() const {
  return m_headOffice;
}

// --- links and assets ---------------------------------------------------------

void OpeningBalanceModel::insertBranchLink(int account, int branch, QChar show) {
  // Links the account and then its ancestors, stopping at the first that is already linked, since
  // links are made all the way up. The account's own flag is overwritten even when the link
  // existed; that of an ancestor already linked is kept.
  int current = account;
  for (;;) {
    m_branchLinks[{current, branch}] = show;
    const std::optional<int> up = parent(current);
    if (!up || m_branchLinks.count({*up, branch})) return;
    current = *up;
  }
}

void OpeningBalanceModel::insertCostCentreLink(int account, int branch, int costCentre, QChar show) {
  bool synthetic = false;
  int current = account;
  for (;;) {
    // This has to be asked before the link is stored below, as afterwards it would always be
    // found. It notes whether an account with sub-accounts is newly linked, because such an
    // account needs a row derived from them.
    if (!m_costCentreLinks.count({current, branch, costCentre}) && !children(current).empty())
      synthetic = true;
    m_costCentreLinks[{current, branch, costCentre}] = show;
    const std::optional<int> up = parent(current);
    if (!up || m_costCentreLinks.count({*up, branch, costCentre})) break;
    current = *up;
  }
  // An account without sub-accounts holds its own amounts, so when no other kind was newly linked
  // there is nothing to derive.
  if (!synthetic) return;
  // Exercises without rows for the branch and cost centre keep theirs.
  for (auto& [exercise, b] : m_balances)
    if (anyKey(b.costCentres, [&](const CostCentreKey& k) {
          return std::get<1>(k) == branch && std::get<2>(k) == costCentre;
        }))
      rebuildLinkUp(account, branch, costCentre, b);
}

// Makes the links that are missing. An existing branch link keeps its flag; when the branch link
// is missing, the cost-centre link is set to 'S' even if it was there already.
void OpeningBalanceModel::checkBranchCostCentre(int account, int branch, int costCentre) {
  if (!m_branchLinks.count({account, branch})) {
    insertBranchLink(account, branch, QLatin1Char('S'));
    insertCostCentreLink(account, branch, costCentre, QLatin1Char('S'));
  } else if (!m_costCentreLinks.count({account, branch, costCentre})) {
    insertCostCentreLink(account, branch, costCentre, QLatin1Char('S'));
  }
}

// Keeps the wanted number when it is positive and free in that cost centre, else takes the highest
// plus one. With assets 1 and 4 present, asking for 2 gives 2, while asking for 4 or 0 gives 5. No
// balance row is made; the number used is returned.
int OpeningBalanceModel::insertAsset(int account, int branch, int costCentre, int number,
                                     const Asset& asset) {
  int highest = 0;
  for (const auto& [key, a] : m_assets)
    if (std::get<0>(key) == account && std::get<1>(key) == branch && std::get<2>(key) == costCentre)
      highest = std::max(highest, std::get<3>(key));
  if (number <= 0 || m_assets.count({account, branch, costCentre, number})) number = highest + 1;
  m_assets[{account, branch, costCentre, number}] = asset;
  return number;
}

// Sets the asset's amount to zero first, so that it leaves the cost centre, the branch, the
// account and the ancestors. The zero row remains in the given exercise, and rows in other
// exercises are not touched.
void OpeningBalanceModel::deleteAsset(int account, int branch, int costCentre, int number, QDate exercise) {
  updateAsset(account, branch, costCentre, number, Money(), exercise);
  m_assets.erase({account, branch, costCentre, number});
}

// Cuts the description so that the result has at most 60 characters: a name of 60 keeps its first
// 51, and the suffix takes the other nine.
QString OpeningBalanceModel::twinDescription(const QString& description) {
  return description.left(60 - kTwinSuffix.size()) + kTwinSuffix;
}

// --- balances -----------------------------------------------------------------

Money OpeningBalanceModel::signedSum(int parent, const std::vector<std::pair<int, Money>>& values) const {
  // A sub-account whose sign differs from the parent's is subtracted, and any sign other than 'C'
  // counts as debit. Under a debit parent, a debit 100 and a credit 30 make 70; under a credit
  // parent the same two make -70.
  const bool parentCredit = m_accounts.at(parent).sign == QLatin1Char('C');
  Money total;
  for (const auto& [child, value] : values) {
    const bool childCredit = m_accounts.at(child).sign == QLatin1Char('C');
    total += childCredit == parentCredit ? value : -value;
  }
  return total;
}

int OpeningBalanceModel::updateAsset(int account, int branch, int costCentre, int asset, Money value,
                                     QDate exercise) {
  Balances& b = m_balances[exercise];
  b.assets[{account, branch, costCentre, asset}] = value;
  // The cost centre gets the full sum of its asset rows instead of a difference, so an earlier
  // mismatch between the two does not survive. The asset check is switched off for this call,
  // because it would refuse any cost centre that has assets.
  Money sum;
  for (const auto& [key, amount] : b.assets)
    if (std::get<0>(key) == account && std::get<1>(key) == branch && std::get<2>(key) == costCentre)
      sum += amount;
  const int result = updateCostCentre(account, branch, costCentre, sum, exercise, false);
  return result < 0 ? result : 1;
}

int OpeningBalanceModel::updateCostCentre(int account, int branch, int costCentre, Money value,
                                          QDate exercise, bool checkAssets) {
  // A cost centre with assets draws its balance from them, so a direct change is refused with -3
  // and nothing is stored.
  if (checkAssets && anyKey(m_assets, [&](const AssetKey& k) {
        return std::get<0>(k) == account && std::get<1>(k) == branch && std::get<2>(k) == costCentre;
      }))
    return -3;
  // The branch takes the difference when other cost centres of it have rows,
  // else the new balance: while the branch equals the sum of its cost-centre
  // rows (the rule), both are that sum.
  Balances& b = m_balances[exercise];
  const bool others = anyKey(b.costCentres, [&](const CostCentreKey& k) {
    return std::get<0>(k) == account && std::get<1>(k) == branch && std::get<2>(k) != costCentre;
  });
  // The old amount is read before the row is overwritten. With cost centres of 30 and 20 and a
  // branch of 50, raising the first to 45 gives 50 - 30 + 45 = 65 for the branch.
  const Money old = costCentreBalance(account, branch, costCentre, exercise);
  const Money branchNew = others ? branchBalance(account, branch, exercise) - old + value : value;
  b.costCentres[{account, branch, costCentre}] = value;
  updateBranch(account, branch, branchNew, exercise, false);
  return 1;
}

int OpeningBalanceModel::updateBranch(int account, int branch, Money value, QDate exercise,
                                      bool checkCostCentres) {
  // Links are asked here, not rows: one cost-centre link on the branch is enough to refuse a
  // direct change, even if no amount was ever entered there.
  if (checkCostCentres && anyKey(m_costCentreLinks, [&](const CostCentreKey& k) {
        return std::get<0>(k) == account && std::get<1>(k) == branch;
      }))
    return -3;
  Balances& b = m_balances[exercise];
  const bool others = anyKey(
      b.branches, [&](const BranchKey& k) { return std::get<0>(k) == account && std::get<1>(k) != branch; });
  // The same step one level up. With branches of 120 and 80 and an account of 200, setting the
  // second to zero leaves 200 - 80 + 0 = 120; an account with no other branch row takes the new
  // amount as it is.
  const Money old = branchBalance(account, branch, exercise);
  const Money accountNew = others ? accountBalance(account, exercise) - old + value : value;
  b.branches[{account, branch}] = value;
  updateAccount(account, accountNew, exercise, false);
  return 1;
}

int OpeningBalanceModel::updateAccount(int account, Money value, QDate exercise, bool checkSubAccounts) {
  // A direct change is refused with -1 when the amount comes from below, that is from sub-accounts
  // or from branches. Calls from updateBranch skip this test, as they bring that very sum.
  if (checkSubAccounts) {
    if (!children(account).empty()) return -1;
    if (anyKey(m_branchLinks, [account](const BranchKey& k) { return std::get<0>(k) == account; })) return -1;
  }
  Balances& b = m_balances[exercise];
  b.accounts[account] = value;
  recalcAncestorsOf(account, b);
  return 1;
}

void OpeningBalanceModel::changeSign(int account, QChar sign, QDate exercise) {
  setSign(account, sign);
  // The new sign alters the account's own sum if it has sub-accounts, and its parent's sum in
  // either case. Storing the first sub-account's unchanged balance again rebuilds the account and
  // all above it; an account without sub-accounts is stored again itself, which rebuilds from its
  // parent upward.
  const std::vector<int> kids = children(account);
  const int posted = kids.empty() ? account : kids.front();
  updateAccount(posted, accountBalance(posted, exercise), exercise, false);
  const std::optional<int> up = parent(posted);
  if (!up) return;
  // The given exercise was rebuilt by the update above; the others start from the same parent.
  // recalc looks up an exercise that already exists, so the map does not grow during the loop.
  for (const auto& [ex, b] : m_balances)
    if (ex != exercise) recalc(*up, ex);
}

void OpeningBalanceModel::rebuildSynthetic(int account, Balances& b) {
  const std::vector<int> kids = children(account);
  // Rows start again from zero. One that has no link any more then ends at zero instead of keeping
  // an old amount, and the branch sums below, which are added up link by link, need this start.
  for (auto& [key, amount] : b.costCentres)
    if (std::get<0>(key) == account) amount = Money();
  for (auto& [key, amount] : b.branches)
    if (std::get<0>(key) == account) amount = Money();
  for (const auto& [link, show] : m_costCentreLinks) {
    const auto& [owner, branch, costCentre] = link;
    if (owner != account) continue;
    std::vector<std::pair<int, Money>> values;
    values.reserve(kids.size());
    for (int child : kids) {
      // A sub-account without a row there counts as zero, so one link can join sub-accounts of
      // which only some hold amounts.
      const auto it = b.costCentres.find({child, branch, costCentre});
      values.emplace_back(child, it == b.costCentres.end() ? Money() : it->second);
    }
    const Money sum = signedSum(account, values);
    b.costCentres[link] = sum;
    b.branches[{account, branch}] += sum;
  }
  // The account row comes from the sub-accounts' account rows and not from its own branch rows, so
  // amounts on sub-accounts without any branch are included.
  std::vector<std::pair<int, Money>> values;
  values.reserve(kids.size());
  for (int child : kids) {
    const auto it = b.accounts.find(child);
    values.emplace_back(child, it == b.accounts.end() ? Money() : it->second);
  }
  b.accounts[account] = signedSum(account, values);
}

// One branch and cost centre of the account and its ancestors (those with
// sub-accounts) from their sub-accounts' rows, with their branch and account
// rows.
void OpeningBalanceModel::rebuildLinkUp(int account, int branch, int costCentre, Balances& b) {
  // Goes from the bottom up, so that each account reads rows of its sub-accounts that are already
  // rebuilt. An account without sub-accounts is passed over, since its amounts are entered and not
  // derived.
  for (std::optional<int> at = account; at; at = parent(*at)) {
    const std::vector<int> kids = children(*at);
    if (kids.empty()) continue;
    std::vector<std::pair<int, Money>> values;
    if (m_costCentreLinks.count({*at, branch, costCentre})) {
      for (int child : kids) {
        const auto it = b.costCentres.find({child, branch, costCentre});
        values.emplace_back(child, it == b.costCentres.end() ? Money() : it->second);
      }
      b.costCentres[{*at, branch, costCentre}] = signedSum(*at, values);
    }
    // The branch is summed over all its linked cost centres, not just the one given. Without any
    // link, an existing branch row stays untouched.
    bool linked = false;
    Money branchSum;
    for (const auto& [link, show] : m_costCentreLinks)
      if (std::get<0>(link) == *at && std::get<1>(link) == branch) {
        linked = true;
        const auto it = b.costCentres.find(link);
        if (it != b.costCentres.end()) branchSum += it->second;
      }
    if (linked) b.branches[{*at, branch}] = branchSum;
    values.clear();
    for (int child : kids) {
      const auto it = b.accounts.find(child);
      values.emplace_back(child, it == b.accounts.end() ? Money() : it->second);
    }
    b.accounts[*at] = signedSum(*at, values);
  }
}

// The nearest ancestor has to come first: for "1.1.02" the row of "1.1" is rebuilt before "1"
// reads it.
void OpeningBalanceModel::recalcAncestorsOf(int account, Balances& b) {
  for (std::optional<int> up = parent(account); up; up = parent(*up))
    rebuildSynthetic(*up, b);
}

// Recalculates an account without sub-accounts, level by level from its assets. A level is
// replaced only where rows exist below it: a cost centre without asset rows, a branch without
// cost-centre rows or an account without branch rows keeps the amount entered there. The order
// matters, since each sum reads the rows written by the step before.
void OpeningBalanceModel::recalcAnalytic(int account, Balances& b) {
  std::map<CostCentreKey, Money> assetSums;
  for (const auto& [key, amount] : b.assets)
    if (std::get<0>(key) == account) assetSums[{account, std::get<1>(key), std::get<2>(key)}] += amount;
  for (const auto& [key, sum] : assetSums)
    b.costCentres[key] = sum;
  std::map<BranchKey, Money> costCentreSums;
  for (const auto& [key, amount] : b.costCentres)
    if (std::get<0>(key) == account) costCentreSums[{account, std::get<1>(key)}] += amount;
  for (const auto& [key, sum] : costCentreSums)
    b.branches[key] = sum;
  // Kept apart from the sum, because branch rows adding up to zero must set the account to zero,
  // while having no branch rows must leave it alone.
  bool branchRows = false;
  Money branchSum;
  for (const auto& [key, amount] : b.branches)
    if (std::get<0>(key) == account) {
      branchRows = true;
      branchSum += amount;
    }
  if (branchRows) b.accounts[account] = branchSum;
}

// Renews the account from what lies below it and then the ancestors. The exercise is created when
// it has no rows yet.
void OpeningBalanceModel::recalc(int account, QDate exercise) {
  Balances& b = m_balances[exercise];
  if (children(account).empty())
    recalcAnalytic(account, b);
  else
    rebuildSynthetic(account, b);
  recalcAncestorsOf(account, b);
}

// Removes, in every exercise, the assets under a branch (or under one of
// its cost centres) with their rows and, unless only the assets go, the
// cost-centre links and rows there (cost centre 1 kept when keepFirst).
void OpeningBalanceModel::removeUnder(int account, int branch, std::optional<int> costCentre, bool assetsOnly,
                                      bool keepFirst) {
  // Without a cost centre the whole branch matches. Branch links, branch rows and sums are left to
  // the callers, which take the amounts out before this call and recalculate after it.
  auto under = [&](int a, int f, int c) {
    return a == account && f == branch && (!costCentre || c == *costCentre);
  };
  eraseKeys(m_assets,
            [&](const AssetKey& k) { return under(std::get<0>(k), std::get<1>(k), std::get<2>(k)); });
  for (auto& [exercise, b] : m_balances)
    eraseKeys(b.assets,
              [&](const AssetKey& k) { return under(std::get<0>(k), std::get<1>(k), std::get<2>(k)); });
  if (assetsOnly) return;
  auto linkGoes = [&](const CostCentreKey& k) {
    return under(std::get<0>(k), std::get<1>(k), std::get<2>(k)) && !(keepFirst && std::get<2>(k) == 1);
  };
  eraseKeys(m_costCentreLinks, linkGoes);
  for (auto& [exercise, b] : m_balances)
    eraseKeys(b.costCentres, linkGoes);
}

// The exercises in which the account holds rows under a branch (or one of
// its cost centres), and the one given.
std::vector<QDate> OpeningBalanceModel::exercisesWithRowsUnder(int account, int branch,
                                                               std::optional<int> costCentre,
                                                               QDate exercise) const {
  auto under = [&](int a, int f, int c) {
    return a == account && f == branch && (!costCentre || c == *costCentre);
  };
  // Starting from the given exercise includes it even when it has no rows. The result is a copy in
  // date order, so callers can change the balances while they go through it.
  std::set<QDate> found{exercise};
  for (const auto& [ex, b] : m_balances) {
    // A branch row counts when the whole branch is asked for, but not for a single cost centre,
    // whose amounts lie in its own row and its assets.
    const bool rows = (!costCentre && b.branches.count({account, branch})) ||
                      anyKey(b.costCentres,
                             [&](const CostCentreKey& k) {
                               return under(std::get<0>(k), std::get<1>(k), std::get<2>(k));
                             }) ||
                      anyKey(b.assets, [&](const AssetKey& k) {
                        return under(std::get<0>(k), std::get<1>(k), std::get<2>(k));
                      });
    if (rows) found.insert(ex);
  }
  return {found.begin(), found.end()};
}

void OpeningBalanceModel::recalcEveryExercise(int account, QDate exercise) {
  // Naming the exercise creates it when missing, so that the loop reaches it too. This comes first
  // because the loop itself adds no exercise.
  m_balances[exercise];
  for (auto& [ex, b] : m_balances)
    recalc(account, ex);
}

// Gives the depreciation account the cost-centre links and assets of the source account, with zero
// balances in the given exercise. Ids that are not positive, equal ids and an invalid date are
// refused with -1 before anything changes.
int OpeningBalanceModel::insertDepreciationLinks(int source, int depreciation, QDate exercise) {
  if (source <= 0 || depreciation <= 0 || source == depreciation || !exercise.isValid()) return -1;
  // The links are copied first, because the loop below adds links to the very map they come from.
  std::vector<CostCentreKey> links;
  for (const auto& [key, show] : m_costCentreLinks)
    if (std::get<0>(key) == source) links.push_back(key);
  for (const auto& [owner, branch, costCentre] : links) {
    insertBranchLink(depreciation, branch, QLatin1Char('S'));
    insertCostCentreLink(depreciation, branch, costCentre, QLatin1Char('S'));
    // The asset check is off because the depreciation account may hold assets from an earlier
    // call. Their rows are set to zero further down.
    updateCostCentre(depreciation, branch, costCentre, Money(), exercise, false);
    std::vector<std::pair<int, Asset>> sourceAssets;
    for (const auto& [key, asset] : m_assets)
      if (std::get<0>(key) == source && std::get<1>(key) == branch && std::get<2>(key) == costCentre)
        sourceAssets.emplace_back(std::get<3>(key), asset);
    for (const auto& [number, asset] : sourceAssets) {
      // A twin is recognised by its origin, not by its number, so a repeated call finds it and
      // makes no second one. If the source asset is 3 and the target has a foreign 3 and a highest
      // number of 5, the twin becomes 6 with origin 3.
      std::optional<int> twin;
      for (const auto& [key, a] : m_assets)
        if (std::get<0>(key) == depreciation && std::get<1>(key) == branch &&
            std::get<2>(key) == costCentre && a.origin == number)
          twin = std::get<3>(key);
      if (!twin) {
        Asset copy = asset;
        copy.description = twinDescription(asset.description);
        copy.origin = number;
        twin = insertAsset(depreciation, branch, costCentre, number, copy);
      }
      updateAsset(depreciation, branch, costCentre, *twin, Money(), exercise);
    }
  }
  return 1;
}

int OpeningBalanceModel::deleteBranchLink(int account, int branch, QDate exercise) {
  const bool headOffice = branch == m_headOffice;
  // The amounts leave the account and its ancestors first, in every
  // exercise that holds rows under the branch.
  for (QDate ex : exercisesWithRowsUnder(account, branch, std::nullopt, exercise)) {
    // Cost centre 1 of the head office stays, so its row is the one set to zero. With 30 there and
    // 20 on cost centre 2, the branch falls from 50 to 20; for an account without sub-accounts the
    // last 20 go when cost centre 2 is erased and the branch summed again.
    if (headOffice)
      updateCostCentre(account, branch, 1, Money(), ex, false);
    else
      updateBranch(account, branch, Money(), ex, false);
  }
  removeUnder(account, branch, std::nullopt, false, headOffice);
  if (headOffice) {
    // Disabled, not removed.
    if (auto it = m_costCentreLinks.find({account, branch, 1}); it != m_costCentreLinks.end())
      it->second = QLatin1Char('N');
    if (auto it = m_branchLinks.find({account, branch}); it != m_branchLinks.end())
      it->second = QLatin1Char('N');
  } else {
    // The branch rows go as well as the link, because recalcAnalytic adds up branch rows without
    // asking for links.
    m_branchLinks.erase({account, branch});
    for (auto& [ex, b] : m_balances)
      b.branches.erase({account, branch});
  }
  // When the last branch of an account without sub-accounts is gone, the recalculation finds no
  // branch rows and leaves the account's amount alone. It is zero by then because the loop above
  // took the amount out.
  recalcEveryExercise(account, exercise);
  return 1;
}

int OpeningBalanceModel::deleteCostCentreLink(int account, int branch, int costCentre, QDate exercise) {
  if (costCentre <= 0) return -1;
  // Done before the rows are erased, for the same reason as in deleteBranchLink: a branch whose
  // last cost-centre row disappears keeps the amount it has at that moment.
  for (QDate ex : exercisesWithRowsUnder(account, branch, costCentre, exercise))
    updateCostCentre(account, branch, costCentre, Money(), ex, false);
  // Cost centre 1 is never unlinked: only its assets go.
  removeUnder(account, branch, costCentre, costCentre == 1, false);
  recalcEveryExercise(account, exercise);
  return 1;
}

// --- bulk links -------------------------------------------------------------------

bool OpeningBalanceModel::inGroup(int account, int group) const {
  // Group 0 goes by the first digit of the code, 3 to 6, but also takes accounts with a positive
  // rate or with correction: "1.2.3" with rate 10 belongs to it. Groups 1 to 4 go by type, and any
  // other number takes all accounts.
  const Account& a = m_accounts.at(account);
  switch (group) {
  case 0: {
    const QChar first = a.code.isEmpty() ? QChar() : a.code.front();
    return first == QLatin1Char('3') || first == QLatin1Char('4') || first == QLatin1Char('5') ||
           first == QLatin1Char('6') || a.rate > Money() || a.correction;
  }
  case 1:
    return a.type == QLatin1Char('1') || a.type == QLatin1Char('2');
  case 2:
    return a.type == QLatin1Char('1');
  case 3:
    return a.type == QLatin1Char('2');
  case 4:
    return a.type == QLatin1Char('0');
  default:
    return true;
  }
}

// An automatic asset of a bulk link, unless the owner already has one with
// that description or reference.
void OpeningBalanceModel::insertAutomaticAsset(int account, int branch, int costCentre,
                                               const QString& description) {
  const bool taken = std::any_of(m_assets.begin(), m_assets.end(), [&](const auto& entry) {
    const AssetKey& k = entry.first;
    return std::get<0>(k) == account && std::get<1>(k) == branch && std::get<2>(k) == costCentre &&
           (entry.second.description == description || entry.second.reference == description);
  });
  // Number 0 makes insertAsset pick the next one. The asset gets no balance row, so amounts stay
  // as they are.
  if (!taken)
    insertAsset(account, branch, costCentre, 0,
                {description, description, kAutomaticObservation, m_accounts.at(account).rate, 0});
}

void OpeningBalanceModel::importCostCentres(int group, int lastGrade, bool onlyHeadOffice, int headOffice,
                                            bool includeAssets) {
  std::vector<int> ids;
  // Only accounts of exactly this grade are chosen; those above them get their links through the
  // climb in the insert functions.
  for (const auto& [id, a] : m_accounts)
    if (grade(id) == lastGrade && inGroup(id, group)) ids.push_back(id);
  for (int id : ids) {
    const Account& a = m_accounts.at(id);
    const QString description = a.depreciationSource > 0 ? twinDescription(a.name) : a.name;
    // Cost centres on the head office only: the account is linked to it
    // first (as a link made alongside).
    if (onlyHeadOffice && !m_branchLinks.count({id, headOffice}))
      insertBranchLink(id, headOffice, QLatin1Char('N'));
    // With the head office alone wanted, the list holds at most that branch. Otherwise it holds
    // the branches the account is already linked to, so an account without any branch link gets
    // nothing.
    std::vector<int> branches;
    for (const auto& [key, show] : m_branchLinks)
      if (std::get<0>(key) == id && (!onlyHeadOffice || std::get<1>(key) == headOffice))
        branches.push_back(std::get<1>(key));
    for (int branch : branches)
      for (int costCentre : m_costCentres) {
        // A link that exists is passed over together with its asset, so a second run neither
        // changes flags nor adds assets to old links.
        if (m_costCentreLinks.count({id, branch, costCentre})) continue;
        insertCostCentreLink(id, branch, costCentre, QLatin1Char('S'));
        if (includeAssets && a.rate > Money()) insertAutomaticAsset(id, branch, costCentre, description);
      }
  }
}

void OpeningBalanceModel::importBranches(int group, int lastGrade, int defaultCostCentre,
                                         bool includeAssets) {
  std::vector<int> ids;
  for (const auto& [id, a] : m_accounts)
    if (grade(id) == lastGrade && inGroup(id, group)) ids.push_back(id);
  for (int id : ids) {
    const Account& a = m_accounts.at(id);
    const QString description = a.depreciationSource > 0 ? twinDescription(a.name) : a.name;
    for (int branch : m_branches) {
      // A branch already linked is skipped entirely, even if it lacks the default cost centre.
      if (m_branchLinks.count({id, branch})) continue;
      insertBranchLink(id, branch, QLatin1Char('S'));
      insertCostCentreLink(id, branch, defaultCostCentre, QLatin1Char('S'));
      if (includeAssets && a.rate > Money()) insertAutomaticAsset(id, branch, defaultCostCentre, description);
    }
  }
}

// --- reading ---------------------------------------------------------------------------

Money OpeningBalanceModel::difference(QDate exercise) const {
  Money assetLiability;
  Money result;
  for (const auto& [id, a] : m_accounts) {
    // Top accounts already contain the sums of those below, so lower grades would be counted
    // twice. Code "1" less code "2" makes one side; the other top accounts make the result, type
    // '1' added and types '2' and '0' taken off.
    if (grade(id) != 1) continue;
    const Money balance = accountBalance(id, exercise);
    if (a.code == QLatin1String("1"))
      assetLiability += balance;
    else if (a.code == QLatin1String("2"))
      assetLiability -= balance;
    else if (a.type == QLatin1Char('2') || a.type == QLatin1Char('0'))
      result -= balance;
    else if (a.type == QLatin1Char('1'))
      result += balance;
  }
  // With 100 on code "1" and 70 on code "2" the first side is 30. No result gives 30, a result of
  // 30 gives zero, and a result of 25 gives 25 - 30 = -5.
  if (result.isZero()) return assetLiability;
  return result == assetLiability ? Money() : result - assetLiability;
}

namespace {
// Reads one amount from the map that the member pointer selects. A missing exercise or row reads
// as zero and is not created, which matters because updates and recalculations act on the rows
// that exist.
template <class Map, class Key>
Money find(const std::map<QDate, OpeningBalanceModel::Balances>& all, QDate exercise,
           Map OpeningBalanceModel::Balances::*member, const Key& key) {
  const auto ex = all.find(exercise);
  if (ex == all.end()) return Money();
  const Map& map = ex->second.*member;
  const auto it = map.find(key);
  return it == map.end() ? Money() : it->second;
}
} // namespace

Money OpeningBalanceModel::accountBalance(int account, QDate exercise) const {
  return find(m_balances, exercise, &Balances::accounts, account);
}
Money OpeningBalanceModel::branchBalance(int account, int branch, QDate exercise) const {
  return find(m_balances, exercise, &Balances::branches, BranchKey{account, branch});
}
Money OpeningBalanceModel::costCentreBalance(int account, int branch, int costCentre, QDate exercise) const {
  return find(m_balances, exercise, &Balances::costCentres, CostCentreKey{account, branch, costCentre});
}
Money OpeningBalanceModel::assetBalance(int account, int branch, int costCentre, int asset,
                                        QDate exercise) const {
  return find(m_balances, exercise, &Balances::assets, AssetKey{account, branch, costCentre, asset});
}

// Checks stored amounts against the sums they should equal and gives one line for each breach.
// With sumsOnly just the accounts that have sub-accounts are checked. An exercise without any rows
// has no breaches.
QStringList OpeningBalanceModel::ruleBreaches(QDate exercise, bool sumsOnly) const {
  QStringList out;
  const auto ex = m_balances.find(exercise);
  if (ex == m_balances.end()) return out;
  const Balances& b = ex->second;
  auto breach = [&out](const QString& what, Money stored, Money expected) {
    if (stored != expected)
      out << QStringLiteral("%1: %2, expected %3").arg(what, stored.toString(3), expected.toString(3));
  };
  for (const auto& [id, a] : m_accounts) {
    const std::vector<int> kids = children(id);
    if (!kids.empty()) {
      std::vector<std::pair<int, Money>> values;
      values.reserve(kids.size());
      for (int child : kids)
        values.emplace_back(child, accountBalance(child, exercise));
      breach(QStringLiteral("account %1").arg(a.code), accountBalance(id, exercise), signedSum(id, values));
      std::map<int, Money> branchSums;
      for (const auto& [key, show] : m_costCentreLinks) {
        if (std::get<0>(key) != id) continue;
        const auto& [owner, branch, costCentre] = key;
        values.clear();
        for (int child : kids)
          values.emplace_back(child, costCentreBalance(child, branch, costCentre, exercise));
        const Money expected = signedSum(id, values);
        // The branch is later compared with the sum of the expected cost centres, not of the
        // stored ones, so a wrong cost-centre row does not make a right branch row look wrong.
        branchSums[branch] += expected;
        breach(QStringLiteral("account %1 branch %2 cost centre %3").arg(a.code).arg(branch).arg(costCentre),
               costCentreBalance(id, branch, costCentre, exercise), expected);
      }
      // A branch row without a linked cost centre finds no sum and is expected to be zero, which
      // is what rebuildSynthetic leaves there.
      for (const auto& [key, amount] : b.branches)
        if (std::get<0>(key) == id)
          breach(QStringLiteral("account %1 branch %2").arg(a.code).arg(std::get<1>(key)), amount,
                 branchSums[std::get<1>(key)]);
      continue;
    }
    if (sumsOnly) continue;
    // From here the checks follow recalcAnalytic: each level is compared only where rows exist
    // below it, so amounts entered directly at a level are accepted.
    std::map<CostCentreKey, Money> assetSums;
    for (const auto& [key, amount] : b.assets)
      if (std::get<0>(key) == id) assetSums[{id, std::get<1>(key), std::get<2>(key)}] += amount;
    for (const auto& [key, sum] : assetSums)
      breach(QStringLiteral("account %1 branch %2 cost centre %3 (assets)")
                 .arg(a.code)
                 .arg(std::get<1>(key))
                 .arg(std::get<2>(key)),
             costCentreBalance(id, std::get<1>(key), std::get<2>(key), exercise), sum);
    std::map<int, Money> costCentreSums;
    for (const auto& [key, amount] : b.costCentres)
      if (std::get<0>(key) == id) costCentreSums[std::get<1>(key)] += amount;
    for (const auto& [branch, sum] : costCentreSums)
      breach(QStringLiteral("account %1 branch %2 (cost centres)").arg(a.code).arg(branch),
             branchBalance(id, branch, exercise), sum);
    bool branchRows = false;
    Money branchSum;
    for (const auto& [key, amount] : b.branches)
      if (std::get<0>(key) == id) {
        branchRows = true;
        branchSum += amount;
      }
    if (branchRows)
      breach(QStringLiteral("account %1 (branches)").arg(a.code), accountBalance(id, exercise), branchSum);
  }
  return out;
}

// --- the tables against the model ---------------------------------------------------

namespace {

// Rows of a query: the key columns as text joined by "|", and one value.
std::map<QString, db::Value> readRows(db::Connection& connection, db::Transaction& tx, const QString& sql,
                                      int company) {
  db::Statement s(connection, tx, sql);
  s.setParam(QStringLiteral("E"), company);
  s.open(tx);
  std::map<QString, db::Value> out;
  while (s.fetch()) {
    QStringList key;
    // The last column is the value and the ones before it form the key, so the column order of
    // each query decides the key, as in "31/12/2023|12|1". A null key column shows as "<null>" and
    // still gets compared.
    for (int i = 0; i + 1 < s.columnCount(); ++i)
      key << (s.value(i).isNull() ? QStringLiteral("<null>") : s.value(i).toString().trimmed());
    out[key.join(QLatin1Char('|'))] = s.value(s.columnCount() - 1);
  }
  return out;
}

// As the database's dates read back as text.
QString dateKey(QDate d) {
  return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// The row keys of the table and of the model together, in order.
template <class Expected>
std::set<QString> allKeys(const std::map<QString, db::Value>& stored, const Expected& expected) {
  // Only the keys are used, so the expected map may hold amounts or texts. The set gives each key
  // once and the report a stable order.
  std::set<QString> keys;
  for (const auto& entry : stored)
    keys.insert(entry.first);
  for (const auto& entry : expected)
    keys.insert(entry.first);
  return keys;
}

void compareAmounts(QStringList& out, const QString& table, const std::map<QString, db::Value>& stored,
                    const std::map<QString, Money>& expected) {
  for (const QString& key : allKeys(stored, expected)) {
    const auto s = stored.find(key);
    const auto e = expected.find(key);
    const Money want = e == expected.end() ? Money() : e->second;
    // A null amount is reported even where the model has zero, while a row missing on either side
    // counts as zero and is no difference in itself.
    if (s != stored.end() && s->second.isNull()) {
      out << QStringLiteral("%1 [%2]: null, model %3").arg(table, key, want.toString(3));
      continue;
    }
    const Money have = s == stored.end() ? Money() : s->second.toMoney();
    if (have != want)
      out << QStringLiteral("%1 [%2]: table %3, model %4")
                 .arg(table, key, have.toString(3), want.toString(3));
  }
}

QString num(int v) {
  return QString::number(v);
}

} // namespace

// Uses a transaction of its own and so sees committed data. The overload that takes a transaction
// also sees changes made in it but not yet committed.
QStringList openingBalanceDifferences(db::Connection& connection, const OpeningBalanceModel& model) {
  db::TransactionGuard tx(connection);
  return openingBalanceDifferences(connection, *tx, model);
}

QStringList linkDifferences(db::Connection& connection, const OpeningBalanceModel& model) {
  db::TransactionGuard tx(connection);
  return linkDifferences(connection, *tx, model);
}

QStringList openingBalanceDifferences(db::Connection& connection, db::Transaction& tx,
                                      const OpeningBalanceModel& model) {
  const int company = model.company();
  std::map<QString, Money> accounts;
  std::map<QString, Money> branches;
  std::map<QString, Money> costCentres;
  std::map<QString, Money> assets;
  // The keys are put together in the column order of the queries below: date, account, branch,
  // cost centre, asset. A different order on one side would report rows as missing from both.
  for (const auto& [exercise, b] : model.exercises()) {
    const QString d = dateKey(exercise);
    for (const auto& [id, amount] : b.accounts)
      accounts[d + QLatin1Char('|') + num(id)] = amount;
    for (const auto& [key, amount] : b.branches)
      branches[QStringList{d, num(std::get<0>(key)), num(std::get<1>(key))}.join(QLatin1Char('|'))] = amount;
    for (const auto& [key, amount] : b.costCentres)
      costCentres[QStringList{d, num(std::get<0>(key)), num(std::get<1>(key)), num(std::get<2>(key))}.join(
          QLatin1Char('|'))] = amount;
    for (const auto& [key, amount] : b.assets)
      assets[QStringList{d, num(std::get<0>(key)), num(std::get<1>(key)), num(std::get<2>(key)),
                         num(std::get<3>(key))}
                 .join(QLatin1Char('|'))] = amount;
  }
  QStringList out;
  compareAmounts(out, QStringLiteral("PLANO_SALDO_ANTERIOR"),
                 readRows(connection, tx,
                          QStringLiteral("select SD_EXERCICIO, ID_PLANO, SD_SALDO_ANTERIOR "
                                         "from PLANO_SALDO_ANTERIOR where ID_EMPRESA = :E"),
                          company),
                 accounts);
  compareAmounts(out, QStringLiteral("FILIAL_SALDO_ANTERIOR"),
                 readRows(connection, tx,
                          QStringLiteral("select SD_EXERCICIO, ID_PLANO, ID_FILIAL, SD_SALDO_ANTERIOR "
                                         "from FILIAL_SALDO_ANTERIOR where ID_EMPRESA = :E"),
                          company),
                 branches);
  compareAmounts(
      out, QStringLiteral("CENTRO_CUSTO_SALDO_ANTERIOR"),
      readRows(connection, tx,
               QStringLiteral("select SD_EXERCICIO, ID_PLANO, ID_FILIAL, ID_CUSTO, SD_SALDO_ANTERIOR "
                              "from CENTRO_CUSTO_SALDO_ANTERIOR where ID_EMPRESA = :E"),
               company),
      costCentres);
  compareAmounts(
      out, QStringLiteral("PATRIMONIO_SALDO_ANTERIOR"),
      readRows(connection, tx,
               QStringLiteral("select SD_EXERCICIO, ID_PLANO, ID_FILIAL, ID_CUSTO, ID_PATRIMONIO, "
                              "SD_SALDO_ANTERIOR from PATRIMONIO_SALDO_ANTERIOR where ID_EMPRESA = :E"),
               company),
      assets);
  return out;
}

QStringList linkDifferences(db::Connection& connection, db::Transaction& tx,
                            const OpeningBalanceModel& model) {
  auto compare = [](QStringList& out, const QString& table, const std::map<QString, db::Value>& stored,
                    const std::map<QString, QString>& expected) {
    // Unlike with amounts, a missing row is a difference here, because an absent link is not the
    // same as one whose flag is 'N'.
    for (const QString& key : allKeys(stored, expected)) {
      const auto s = stored.find(key);
      const auto e = expected.find(key);
      const QString have = s == stored.end() ? QStringLiteral("<missing>") : s->second.toString().trimmed();
      const QString want = e == expected.end() ? QStringLiteral("<missing>") : e->second;
      if (have != want) out << QStringLiteral("%1 [%2]: table %3, model %4").arg(table, key, have, want);
    }
  };
  std::map<QString, QString> branchLinks;
  for (const auto& [key, show] : model.branchLinks())
    branchLinks[num(std::get<0>(key)) + QLatin1Char('|') + num(std::get<1>(key))] = QString(show);
  std::map<QString, QString> costCentreLinks;
  for (const auto& [key, show] : model.costCentreLinks())
    costCentreLinks[QStringList{num(std::get<0>(key)), num(std::get<1>(key)), num(std::get<2>(key))}.join(
        QLatin1Char('|'))] = QString(show);
  // Description and origin are joined into one text just as the query does it, with 0 for no
  // origin: "CAR <- 0". Reference, observation and rate are not compared.
  std::map<QString, QString> assets;
  for (const auto& [key, asset] : model.assets())
    assets[QStringList{num(std::get<0>(key)), num(std::get<1>(key)), num(std::get<2>(key)),
                       num(std::get<3>(key))}
               .join(QLatin1Char('|'))] = asset.description + QStringLiteral(" <- ") + num(asset.origin);
  QStringList out;
  const int company = model.company();
  compare(out, QStringLiteral("PLANO_FILIAL"),
          readRows(
              connection, tx,
              QStringLiteral("select ID_PLANO, ID_FILIAL, PF_EXIBIR from PLANO_FILIAL where ID_EMPRESA = :E"),
              company),
          branchLinks);
  compare(out, QStringLiteral("PLANO_CENTRO_CUSTO"),
          readRows(connection, tx,
                   QStringLiteral("select ID_PLANO, ID_FILIAL, ID_CUSTO, PC_EXIBIR from PLANO_CENTRO_CUSTO "
                                  "where ID_EMPRESA = :E"),
                   company),
          costCentreLinks);
  compare(out, QStringLiteral("PATRIMONIO"),
          readRows(connection, tx,
                   QStringLiteral("select ID_PLANO, ID_FILIAL, ID_CUSTO, ID_PATRIMONIO, "
                                  "PA_DESCRICAO || ' <- ' || coalesce(ID_PATRIMONIO_ORIGEM, 0) "
                                  "from PATRIMONIO where ID_EMPRESA = :E"),
                   company),
          assets);
  return out;
}

} // namespace ld::test
