/*
 * Links branches, cost centres and assets to accounts of the chart, and registers, edits and
 * unlinks them, mirroring the work on the depreciation account that points back to the account,
 * where there is one. The link, register and delete operations check the user's right first, then
 * do their changes and the log record in one transaction, so that leaving before the commit keeps
 * none of it. UpdateAsset instead works inside the caller's transaction and hands back the refusal
 * text. An asset and its depreciation twin are tied by the origin number: the asset is inserted
 * first, its number goes into the twin, and later edits and deletes find the twin through it.
 */
#include "masterdata/ChartLinks.h"

#include "framework/base/Messages.h"
#include "framework/session/Rights.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "masterdata/AuditFields.h"
#include "masterdata/ChartStructure.h"
#include "masterdata/OpeningBalances.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"

#include <set>
#include <stdexcept>

namespace ld::masterdata {

namespace {

// Nine characters, leading blank included; TwinDescription takes its length off the 60 it allows,
// so a longer suffix shortens the part of the description that is kept.
const QString kTwinSuffix = QStringLiteral(" DEP. (-)");

// Used by the transactions that write. A row locked by another user is waited for at most 3
// seconds, after which the operation fails and its catch block shows the error instead of the
// screen hanging.
db::TransactionOptions linkOptions() {
  db::TransactionOptions options;
  options.lockTimeoutSeconds = 3;
  return options;
}

// The refusal of an operation whose text is the whole message.
class Refusal : public std::runtime_error {
public:
  // The text is kept a second time as a QString, so messageOf can show the accented Portuguese
  // wording without converting it back from what().
  explicit Refusal(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
  const QString& text() const { return m_text; }

private:
  QString m_text;
};

// A Refusal is shown word for word; other exceptions go through db::errorMessage for their text.
// The dynamic_cast works because the handlers catch by reference, which keeps the real type.
QString messageOf(const std::exception& e) {
  if (const auto* refusal = dynamic_cast<const Refusal*>(&e)) return refusal->text();
  return db::errorMessage(e);
}

// Both an invalid date and 30/12/1899, the zero date, mean "no acquisition date" and are stored as
// null, so the zero date does not get into PATRIMONIO as if it were a real day.
db::Value dateOrNull(QDate date) {
  return !date.isValid() || date == QDate(1899, 12, 30) ? db::Value() : db::Value(date);
}

// What the operations need to know of an account. A positive source means the account is itself
// the depreciation account of another one, whose ID it holds; a positive rate together with no
// source makes linking create assets automatically.
struct AccountInfo {
  QString code;
  QString name;
  Money rate;
  int source = 0;
};

// Reads through the caller's transaction and throws a Refusal when the company has no such
// account, so callers can use the result without testing it. A null source becomes 0, which the
// callers treat as "no source".
AccountInfo readAccount(db::Connection& c, db::Transaction& tx, int company, int account) {
  db::Statement s(
      c, tx,
      QStringLiteral("select PL_COD_ORDEM, PL_DESCRICAO, PL_TAXA, ID_PLANO_DEPRECIACAO from PLANO_CONTA "
                     "where ID_EMPRESA = :E and ID_PLANO = :P"));
  s.setParam(QStringLiteral("E"), company);
  s.setParam(QStringLiteral("P"), account);
  s.execute(tx);
  if (!s.hasRow()) throw Refusal(QStringLiteral("Registro não encontrado !"));
  return {s.value(0).toString().trimmed(), s.value(1).toString(), s.value(2).toMoney(),
          static_cast<int>(s.value(3).toInt(0))};
}

// The show flag is "S" for a link the user asked for and "N" for one made only because the level
// below needs it, as LinkCostCentres does for the branch when branches are not controlled.
void linkBranch(db::Connection& c, db::Transaction& tx, int company, int account, int branch,
                const char* show) {
  db::StoredProc sp(c, QStringLiteral("SP_INSERT_PLANO_FILIAL"));
  sp.setParam(QStringLiteral("PID_EMPRESA"), company);
  sp.setParam(QStringLiteral("PID_FILIAL"), branch);
  sp.setParam(QStringLiteral("PID_PLANO"), account);
  sp.setParam(QStringLiteral("PPF_EXIBIR"), QString::fromLatin1(show));
  sp.execute(tx);
}

// Same flag as in linkBranch: LinkBranches passes "N" for centre 1, which it adds under each new
// branch, while LinkCostCentres passes "S" for the centres chosen.
void linkCentre(db::Connection& c, db::Transaction& tx, int company, int account, int branch, int centre,
                const char* show) {
  db::StoredProc sp(c, QStringLiteral("SP_INSERT_PLANO_CENTRO_CUSTO"));
  sp.setParam(QStringLiteral("PID_EMPRESA"), company);
  sp.setParam(QStringLiteral("PID_FILIAL"), branch);
  sp.setParam(QStringLiteral("PID_PLANO"), account);
  sp.setParam(QStringLiteral("PID_CUSTO"), centre);
  sp.setParam(QStringLiteral("PPC_EXIBIR"), QString::fromLatin1(show));
  sp.execute(tx);
}

// The query must give the ID, the name and the number of existing links, in that order, and must
// have a parameter E, which is bound here. A count above 0 becomes a checked item. It opens its
// own transaction, so a caller that already has one open does not read the list through it.
std::vector<LinkMenuItem> menuItems(db::Connection& c, int company, const QString& sql,
                                    const QList<std::pair<QString, db::Value>>& params) {
  db::TransactionGuard tx(c);
  db::Statement s(c, *tx, sql);
  s.setParam(QStringLiteral("E"), company);
  for (const auto& [name, value] : params)
    s.setParam(name, value);
  s.open(*tx);
  std::vector<LinkMenuItem> items;
  while (s.fetch())
    items.push_back(
        {static_cast<int>(s.value(0).toInt()), s.value(1).toString().trimmed(), s.value(2).toInt() > 0});
  s.close();
  tx.commit();
  return items;
}

} // namespace

// The result has at most 60 characters. A description of 58 characters is cut to 51 and gets the 9
// of the suffix, which makes 60; "Van" is not cut and becomes "Van DEP. (-)". The cut falls on the
// description, so the suffix stays whole.
QString TwinDescription(const QString& description) {
  return description.left(60 - kTwinSuffix.size()) + kTwinSuffix;
}

// An empty half is filled from the other: "Van" with no reference gives "Van" twice, and no
// description with "R1" gives "R1" twice. If both are empty the first test returns two empty
// texts, which RegisterAsset then refuses. Only truly empty texts count here, not blanks.
std::pair<QString, QString> CopyDescriptionAndReference(const QString& description,
                                                        const QString& reference) {
  if (reference.isEmpty()) return {description, description};
  if (description.isEmpty()) return {reference, reference};
  return {description, reference};
}

ChartLinks::ChartLinks(fw::TsysDataModules& modules, const fw::TsysControl& session,
                       MessagePresenter& presenter, QDate exercise)
    : m_modules(modules), m_session(session), m_presenter(presenter), m_company(session.Empresa),
      m_exercise(exercise) {}

// Reads the user's rights for the chart editor at each call and shows the refusal itself, so
// callers just return without another message.
bool ChartLinks::allowed(int option) {
  const fw::TSecurityOptions options =
      fw::GetUserAccess(m_modules, static_cast<int>(m_session.UserId), kChartEditorRight);
  if (options.contains(static_cast<fw::TSecurityOption>(option))) return true;
  ShowErrorMessage(m_presenter, QStringLiteral("Acesso negado !"));
  return false;
}

// min() gives one row even when nothing matches, so no hasRow test is needed; the null it then
// holds is turned into 0, meaning that no branch is marked as head office.
int ChartLinks::headOffice(db::Transaction& tx) {
  db::Statement s(
      m_modules.VantorServer(), tx,
      QStringLiteral("select min(ID_FILIAL) from FILIAL where ID_EMPRESA = :E and FL_MATRIZ = 'S'"));
  s.setParam(QStringLiteral("E"), m_company);
  s.execute(tx);
  return static_cast<int>(s.value(0).toInt(0));
}

// The relation is stored on the depreciation account, whose ID_PLANO_DEPRECIACAO names the source,
// so it is looked up backwards from the source. If several accounts name the same source the
// lowest ID wins, and 0 means there is none; callers test for > 0 before mirroring their work.
int ChartLinks::DepreciationAccountOf(db::Transaction& tx, int account) {
  db::Statement s(m_modules.VantorServer(), tx,
                  QStringLiteral("select first 1 ID_PLANO from PLANO_CONTA where ID_EMPRESA = :E and "
                                 "ID_PLANO_DEPRECIACAO = :P order by ID_PLANO"));
  s.setParam(QStringLiteral("E"), m_company);
  s.setParam(QStringLiteral("P"), account);
  s.execute(tx);
  return s.hasRow() ? static_cast<int>(s.value(0).toInt()) : 0;
}

// Lists all the company's branches, linked or not; the subquery counts the links to this account,
// which menuItems turns into the check mark.
std::vector<LinkMenuItem> ChartLinks::BranchItems(int account) {
  return menuItems(
      m_modules.VantorServer(), m_company,
      QStringLiteral("select F.ID_FILIAL, F.FL_NOME, (select count(*) from PLANO_FILIAL L where "
                     "L.ID_EMPRESA = F.ID_EMPRESA and L.ID_FILIAL = F.ID_FILIAL and L.ID_PLANO = :P) "
                     "from FILIAL F where F.ID_EMPRESA = :E order by F.ID_FILIAL"),
      {{QStringLiteral("P"), account}});
}

// Same pattern as BranchItems, but a centre is checked only if it is linked under this very
// branch: centre 4 linked in branch 1 is still unchecked when asked for branch 2.
std::vector<LinkMenuItem> ChartLinks::CostCentreItems(int account, int branch) {
  return menuItems(
      m_modules.VantorServer(), m_company,
      QStringLiteral("select C.ID_CUSTO, C.CU_DESCRICAO, (select count(*) from PLANO_CENTRO_CUSTO L "
                     "where L.ID_EMPRESA = C.ID_EMPRESA and L.ID_FILIAL = :F and L.ID_PLANO = :P and "
                     "L.ID_CUSTO = C.ID_CUSTO) from CENTRO_CUSTO C where C.ID_EMPRESA = :E "
                     "order by C.ID_CUSTO"),
      {{QStringLiteral("P"), account}, {QStringLiteral("F"), branch}});
}

// Account, description and origin are passed apart from the input, and input.account and
// input.description are not read, so one AssetInput can serve both the asset and its twin. Origin
// is 0 for an asset of its own and the asset's number for a twin. The new number comes back from
// the procedure in RID_PATRIMONIO.
int ChartLinks::insertAsset(db::Transaction& tx, const AssetInput& input, int account,
                            const QString& description, int origin) {
  db::StoredProc sp(m_modules.VantorServer(), QStringLiteral("SP_INSERT_PLANO_PATRIMONIO"));
  sp.setParam(QStringLiteral("PID_EMPRESA"), m_company);
  sp.setParam(QStringLiteral("PID_FILIAL"), input.branch);
  sp.setParam(QStringLiteral("PID_PLANO"), account);
  sp.setParam(QStringLiteral("PID_CUSTO"), input.costCentre);
  sp.setParam(QStringLiteral("PID_PATRIMONIO"), 0);
  sp.setParam(QStringLiteral("PPA_DESCRICAO"), description);
  sp.setParam(QStringLiteral("PPA_REFERENCIA"), input.reference);
  sp.setParam(QStringLiteral("PPA_OBSERVACAO"),
              input.observation.isEmpty() ? db::Value() : db::Value(input.observation));
  sp.setParam(QStringLiteral("PPA_AQUISICAO"), dateOrNull(input.acquisition));
  sp.setParam(QStringLiteral("PPA_TAXA"), input.rate);
  sp.setParam(QStringLiteral("PID_PATRIMONIO_ORIGEM"), origin);
  sp.setParam(QStringLiteral("PPA_VALOR_AQUISICAO"), Money());
  sp.execute(tx);
  return static_cast<int>(sp.value(QStringLiteral("RID_PATRIMONIO")).toInt());
}

// The new balance passed is always zero; only the exercise and the account kind vary. Going
// through the procedure rather than a plain update is what lets the levels above follow.
void ChartLinks::setAssetBalance(db::Transaction& tx, int account, int branch, int costCentre, int asset,
                                 QDate exercise, const QString& kind) {
  db::StoredProc sp(m_modules.VantorServer(), QStringLiteral("SP_UPDATE_SD_ANT_PATRIMONIO"));
  sp.setParam(QStringLiteral("PID_EMPRESA"), m_company);
  sp.setParam(QStringLiteral("PID_PLANO"), account);
  sp.setParam(QStringLiteral("PID_FILIAL"), branch);
  sp.setParam(QStringLiteral("PID_CUSTO"), costCentre);
  sp.setParam(QStringLiteral("PID_PATRIMONIO"), asset);
  sp.setParam(QStringLiteral("PSALDO_NOVO"), Money());
  sp.setParam(QStringLiteral("PEXERCICIO"), exercise);
  sp.setParam(QStringLiteral("PTIPO"), kind);
  sp.execute(tx);
}

// The asset's balance goes to 0 in every exercise that holds one (so the
// levels above lose it), then its balance rows and the asset itself go: the
// asset balance table has no key to the asset that would take them along.
void ChartLinks::removeAsset(db::Transaction& tx, int account, int branch, int costCentre, int asset,
                             const QString& kind) {
  db::Connection& c = m_modules.VantorServer();
  // Shared by the select and both deletes, with bind filling its five parameters. A change to one
  // of the two needs the same change in the other.
  const QString key =
      QStringLiteral("ID_EMPRESA = :E and ID_FILIAL = :F and ID_PLANO = :P and ID_CUSTO = :C and "
                     "ID_PATRIMONIO = :A");
  const auto bind = [&](db::Statement& s) {
    s.setParam(QStringLiteral("E"), m_company);
    s.setParam(QStringLiteral("F"), branch);
    s.setParam(QStringLiteral("P"), account);
    s.setParam(QStringLiteral("C"), costCentre);
    s.setParam(QStringLiteral("A"), asset);
  };
  // Starts with the current exercise, so that one is zeroed even if the asset has no balance row
  // in it. Being a set, it drops repeats: with rows for 2023 and 2024 and 2024 as the current
  // exercise, two calls follow, not three. The dates are all read and the cursor closed before the
  // first balance is changed.
  std::set<QDate> exercises{m_exercise};
  {
    db::Statement s(c, tx, QStringLiteral("select SD_EXERCICIO from PATRIMONIO_SALDO_ANTERIOR where ") + key);
    bind(s);
    s.open(tx);
    while (s.fetch())
      exercises.insert(s.value(0).toDate());
    s.close();
  }
  for (const QDate& exercise : exercises)
    setAssetBalance(tx, account, branch, costCentre, asset, exercise, kind);
  // The balances must have been zeroed by now: once these rows are gone there is nothing left to
  // tell which exercises still had to be taken out of the totals.
  for (const char* table : {"PATRIMONIO_SALDO_ANTERIOR", "PATRIMONIO"}) {
    db::Statement s(c, tx, QStringLiteral("delete from %1 where ").arg(QLatin1String(table)) + key);
    bind(s);
    s.execute(tx);
  }
}

// Writes through the caller's transaction, so the log record is kept or dropped together with the
// change it describes. The number logged under "what" is a count for the link operations, but the
// new asset's number for RegisterAsset.
void ChartLinks::audit(db::Transaction& tx, const QString& table, int operation, const QString& key,
                       const QString& what, int account, int count) {
  AuditFields fields;
  fields.add(QStringLiteral("Conta"), QString::number(account));
  fields.add(what, QString::number(count));
  m_modules.InsertLogRecord(tx, m_session, table, fw::TsysDataModules::BuildLogText(operation, key, &fields));
}

// An empty list of branches means all that are not yet linked. The name given becomes both
// description and reference of the assets created automatically.
bool ChartLinks::LinkBranches(int account, const QString& name, const std::vector<int>& branches) {
  if (!allowed(fw::taInsert)) return false;
  db::Connection& c = m_modules.VantorServer();
  try {
    db::TransactionGuard tx(c, linkOptions());
    const AccountInfo info = readAccount(c, *tx, m_company, account);
    const int depreciation = DepreciationAccountOf(*tx, account);
    // Keeps only the unlinked branches among those asked for. With branches 1, 2 and 5 of which 2
    // is linked, asking for {2, 5} leaves {5}, and an empty list leaves {1, 5}. IDs that are no
    // branch of the company drop out.
    std::vector<int> missing;
    for (const LinkMenuItem& item : BranchItems(account))
      if (!item.checked &&
          (branches.empty() || std::find(branches.begin(), branches.end(), item.id) != branches.end()))
        missing.push_back(item.id);
    // Assets are created only for an account with a rate that is not itself a depreciation
    // account; the twins of the latter are made from the source account's side.
    const bool automatic = info.rate > Money() && info.source <= 0;
    for (const int branch : missing) {
      AssetInput asset;
      asset.branch = branch;
      asset.costCentre = 1;
      asset.reference = name;
      asset.observation = automaticAssetNote();
      asset.rate = info.rate;
      // The branch link comes first, then centre 1 under it, then the asset, which is filed under
      // both.
      linkBranch(c, *tx, m_company, account, branch, "S");
      linkCentre(c, *tx, m_company, account, branch, 1, "N");
      const int number = automatic ? insertAsset(*tx, asset, account, name, 0) : 0;
      if (depreciation > 0) {
        linkBranch(c, *tx, m_company, depreciation, branch, "S");
        linkCentre(c, *tx, m_company, depreciation, branch, 1, "N");
        // The twin carries the number of the asset just inserted as its origin. UpdateAsset and
        // DeleteLink rely on that number to find it.
        if (automatic) insertAsset(*tx, asset, depreciation, TwinDescription(name), number);
      }
    }
    audit(*tx, QStringLiteral("PLANO_FILIAL"), fw::opInsert, QStringLiteral("Vincular Filiais"),
          QStringLiteral("Filiais"), account, static_cast<int>(missing.size()));
    tx.commit();
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter,
                     QStringLiteral("Não foi possível incluir esta Filial !!!\n") + messageOf(e));
    return false;
  }
  return true;
}

// With an empty list it links all the centres missing under one branch. Unlike LinkBranches it
// takes no name: the automatic assets are called after the account as read from the database.
bool ChartLinks::LinkCostCentres(int account, int branch, const std::vector<int>& costCentres,
                                 bool branchControl) {
  if (!allowed(fw::taInsert)) return false;
  db::Connection& c = m_modules.VantorServer();
  try {
    db::TransactionGuard tx(c, linkOptions());
    const AccountInfo info = readAccount(c, *tx, m_company, account);
    // The branch passed in counts only when branches are controlled and it is positive. Branch 7
    // stays 7 with control on; with control off, or with 0, the head office takes its place. This
    // must come before the list of centres is read, since the check marks depend on the branch.
    if (!branchControl || branch <= 0) branch = headOffice(*tx);
    // Without branch control the user does not see the branch level, but the centres still hang
    // below a branch, so its link is made with the flag "N".
    if (!branchControl) linkBranch(c, *tx, m_company, account, branch, "N");
    const int depreciation = DepreciationAccountOf(*tx, account);
    std::vector<int> missing;
    for (const LinkMenuItem& item : CostCentreItems(account, branch))
      if (!item.checked && (costCentres.empty() ||
                            std::find(costCentres.begin(), costCentres.end(), item.id) != costCentres.end()))
        missing.push_back(item.id);
    const bool automatic = info.rate > Money() && info.source <= 0;
    for (const int centre : missing) {
      AssetInput asset;
      asset.branch = branch;
      asset.costCentre = centre;
      asset.reference = info.name;
      asset.observation = automaticAssetNote();
      asset.rate = info.rate;
      linkCentre(c, *tx, m_company, account, branch, centre, "S");
      const int number = automatic ? insertAsset(*tx, asset, account, info.name, 0) : 0;
      if (depreciation > 0) {
        linkCentre(c, *tx, m_company, depreciation, branch, centre, "S");
        if (automatic) insertAsset(*tx, asset, depreciation, TwinDescription(info.name), number);
      }
    }
    audit(*tx, QStringLiteral("PLANO_CENTRO_CUSTO"), fw::opInsert,
          QStringLiteral("Vincular Centros de Custos"), QStringLiteral("Centros de Custo"), account,
          static_cast<int>(missing.size()));
    tx.commit();
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter,
                     QStringLiteral("Não foi possível incluir este Centro de Custo !!!\n") + messageOf(e));
    return false;
  }
  return true;
}

// Returns the new asset's number, or nothing after a refusal or an error, whose message has been
// shown by then. The typed input is copied because missing branch and centre are filled in below.
// The two required texts are tested before a transaction is opened.
std::optional<int> ChartLinks::RegisterAsset(const AssetInput& typed) {
  AssetInput input = typed;
  if (!allowed(fw::taInsert)) return std::nullopt;
  if (input.description.trimmed().isEmpty()) {
    ShowInfoMessage(m_presenter, QStringLiteral("Informe a descrição do patrimônio!!!"));
    return std::nullopt;
  }
  if (input.reference.trimmed().isEmpty()) {
    ShowInfoMessage(m_presenter, QStringLiteral("Informe uma referência!!!"));
    return std::nullopt;
  }
  db::Connection& c = m_modules.VantorServer();
  try {
    db::TransactionGuard tx(c, linkOptions());
    // These defaults have to be set before the duplicate test and the inserts, which all use them:
    // otherwise the test would look under branch 0 or centre 0 and miss the existing assets.
    if (input.branch <= 0) input.branch = headOffice(*tx);
    if (input.costCentre <= 0) input.costCentre = 1;
    const int depreciation = DepreciationAccountOf(*tx, input.account);
    // Description and reference must each be unique within the same branch, account and centre;
    // the same reference under another centre is accepted. The description is tested first, so if
    // both are taken only its message appears. The column name comes from this fixed pair, while
    // the typed text is bound as a parameter.
    for (const auto& [column, text] :
         {std::pair{QStringLiteral("PA_DESCRICAO"), QStringLiteral("Descrição do patrimônio já existe!!!")},
          std::pair{QStringLiteral("PA_REFERENCIA"), QStringLiteral("Referência já existe!!!")}}) {
      db::Statement s(
          c, *tx,
          QStringLiteral("select first 1 1 from PATRIMONIO where ID_EMPRESA = :E and ID_FILIAL = :F and "
                         "ID_PLANO = :P and ID_CUSTO = :C and %1 = :V")
              .arg(column));
      s.setParam(QStringLiteral("E"), m_company);
      s.setParam(QStringLiteral("F"), input.branch);
      s.setParam(QStringLiteral("P"), input.account);
      s.setParam(QStringLiteral("C"), input.costCentre);
      s.setParam(QStringLiteral("V"),
                 column == QStringLiteral("PA_DESCRICAO") ? input.description : input.reference);
      s.execute(*tx);
      // Leaves the try block, so the transaction guard is destroyed uncommitted before the handler
      // shows the text; no transaction waits open behind the message.
      if (s.hasRow()) throw Refusal(text);
    }
    const int number = insertAsset(*tx, input, input.account, input.description, 0);
    if (depreciation > 0) {
      const int twin = insertAsset(*tx, input, depreciation, TwinDescription(input.description), number);
      // Only the twin gets a zero opening balance here, in the current exercise; the asset itself
      // is left without this call.
      setAssetBalance(*tx, depreciation, input.branch, input.costCentre, twin, m_exercise,
                      QStringLiteral("A"));
    }
    audit(*tx, QStringLiteral("PATRIMONIO"), fw::opInsert, QStringLiteral("Patrimonio"),
          QStringLiteral("Patrimônio"), input.account, number);
    tx.commit();
    return number;
  } catch (const std::exception& e) {
    ShowInfoMessage(m_presenter, QStringLiteral("Erro ao gravar o patrimônio!!!\n") + messageOf(e));
    return std::nullopt;
  }
}

// Gives the refusal text, or an empty string once the rows are written. It neither commits nor
// checks rights, and database errors pass through to the caller, who owns the transaction. Branch
// and centre must already be the stored ones, as no defaults are filled in here.
QString ChartLinks::UpdateAsset(db::Transaction& tx, const AssetInput& input) {
  db::Connection& c = m_modules.VantorServer();
  const QString key =
      QStringLiteral("ID_EMPRESA = :E and ID_FILIAL = :F and ID_PLANO = :P and ID_CUSTO = :C");
  for (const auto& [column, text] :
       {std::pair{QStringLiteral("PA_DESCRICAO"), QStringLiteral("Descrição do patrimônio já existe!!!")},
        std::pair{QStringLiteral("PA_REFERENCIA"), QStringLiteral("Referência já existe!!!")}}) {
    // The asset's own row is left out by ID_PATRIMONIO <> :A; without that, saving an asset with
    // its description unchanged would be refused as a duplicate of itself.
    db::Statement s(c, tx,
                    QStringLiteral("select first 1 1 from PATRIMONIO where ") + key +
                        QStringLiteral(" and ID_PATRIMONIO <> :A and %1 = :V").arg(column));
    s.setParam(QStringLiteral("E"), m_company);
    s.setParam(QStringLiteral("F"), input.branch);
    s.setParam(QStringLiteral("P"), input.account);
    s.setParam(QStringLiteral("C"), input.costCentre);
    s.setParam(QStringLiteral("A"), input.asset);
    s.setParam(QStringLiteral("V"),
               column == QStringLiteral("PA_DESCRICAO") ? input.description : input.reference);
    s.execute(tx);
    if (s.hasRow()) return text;
  }
  const int depreciation = DepreciationAccountOf(tx, input.account);
  // The parameter A is the edited asset's number in both uses; the condition passed in "which"
  // decides whether it is matched against the row's own number or against the origin of a twin.
  // The twin takes the same reference, note, date and rate, and differs only in its description.
  const auto write = [&](int account, const QString& description, const QString& which) {
    db::Statement s(
        c, tx,
        QStringLiteral("update PATRIMONIO set PA_DESCRICAO = :D, PA_REFERENCIA = :R, PA_OBSERVACAO = :O, "
                       "PA_AQUISICAO = :Q, PA_TAXA = :T where ") +
            key + which);
    s.setParam(QStringLiteral("E"), m_company);
    s.setParam(QStringLiteral("F"), input.branch);
    s.setParam(QStringLiteral("P"), account);
    s.setParam(QStringLiteral("C"), input.costCentre);
    s.setParam(QStringLiteral("A"), input.asset);
    s.setParam(QStringLiteral("D"), description);
    s.setParam(QStringLiteral("R"), input.reference);
    s.setParam(QStringLiteral("O"), input.observation.isEmpty() ? db::Value() : db::Value(input.observation));
    s.setParam(QStringLiteral("Q"), dateOrNull(input.acquisition));
    s.setParam(QStringLiteral("T"), input.rate);
    s.execute(tx);
  };
  write(input.account, input.description, QStringLiteral(" and ID_PATRIMONIO = :A"));
  if (depreciation > 0)
    write(depreciation, TwinDescription(input.description), QStringLiteral(" and ID_PATRIMONIO_ORIGEM = :A"));
  return {};
}

// Removes a branch, centre or asset from an account, and its counterpart from the depreciation
// account. False covers a denied right, a "no" from the user and a failure alike.
bool ChartLinks::DeleteLink(LinkNodeKind kind, int account, int branch, int costCentre, int asset) {
  if (!allowed(fw::taDelete)) return false;
  db::Connection& c = m_modules.VantorServer();
  AccountInfo info;
  {
    // A short transaction of its own, finished before the question is asked, so none stays open
    // while the user decides.
    db::TransactionGuard tx(c);
    info = readAccount(c, *tx, m_company, account);
    tx.commit();
  }
  // On a depreciation account the delete is turned away: its entries mirror those of the source
  // account and go when the delete is done there.
  if (info.source > 0) {
    ShowInfoMessage(m_presenter, QStringLiteral("Você deve excluir este item na Conta de Origem!!!"));
    return false;
  }
  static const QString kQuestions[] = {QStringLiteral("Deseja excluir a Filial selecionada???"),
                                       QStringLiteral("Deseja excluir o Centro de Custo selecionado???"),
                                       QStringLiteral("Deseja excluir o Patrimônio selecionado???")};
  static const QString kFailures[] = {QStringLiteral("Não foi possível excluir esta filial!!!\n"),
                                      QStringLiteral("Não foi possível excluir este Centro de Custos!!!\n"),
                                      QStringLiteral("Não foi possível excluir Este Patrimônio!!!\n")};
  // The kind is used as an index, so both text tables must stay in the order of the LinkNodeKind
  // values: branch, cost centre, asset.
  const auto index = static_cast<size_t>(kind);
  if (!ConfirmYesNo(m_presenter, kQuestions[index])) return false;
  try {
    db::TransactionGuard tx(c, linkOptions());
    const int depreciation = DepreciationAccountOf(*tx, account);
    // The letter comes from the account's code, and the same one is used for the depreciation
    // account's entries.
    const QString letter = OpeningBalances::kindLetter(info.code);
    const auto unlink = [&](int owner) {
      db::StoredProc sp(c, kind == LinkNodeKind::Branch ? QStringLiteral("SP_DELETE_PLANO_FILIAL")
                                                        : QStringLiteral("SP_DELETE_PLANO_CENTRO_CUSTO"));
      sp.setParam(QStringLiteral("PID_EMPRESA"), m_company);
      sp.setParam(QStringLiteral("PID_PLANO"), owner);
      sp.setParam(QStringLiteral("PID_FILIAL"), branch);
      if (kind == LinkNodeKind::CostCentre) sp.setParam(QStringLiteral("PID_CUSTO"), costCentre);
      sp.setParam(QStringLiteral("PEXERCICIO"), m_exercise);
      sp.setParam(QStringLiteral("PTIPO"), letter);
      sp.execute(*tx);
      // The procedure reports a refusal as -1, and a missing result is read as -1 too. If the
      // depreciation account is refused after the account itself was unlinked, the early return
      // skips the commit, so the first unlink is not kept either.
      return sp.value(QStringLiteral("RRESULT")).toInt(-1) != -1;
    };
    QString key;
    QString table;
    if (kind == LinkNodeKind::Asset) {
      removeAsset(*tx, account, branch, costCentre, asset, letter);
      if (depreciation > 0) {
        db::Statement s(
            c, *tx,
            QStringLiteral("select ID_PATRIMONIO from PATRIMONIO where ID_EMPRESA = :E and ID_FILIAL = :F "
                           "and ID_PLANO = :P and ID_CUSTO = :C and ID_PATRIMONIO_ORIGEM = :A"));
        s.setParam(QStringLiteral("E"), m_company);
        s.setParam(QStringLiteral("F"), branch);
        s.setParam(QStringLiteral("P"), depreciation);
        s.setParam(QStringLiteral("C"), costCentre);
        s.setParam(QStringLiteral("A"), asset);
        s.open(*tx);
        // The numbers are collected and the cursor closed before the first removal, because
        // removeAsset deletes from the very table being read.
        std::vector<int> twins;
        while (s.fetch())
          twins.push_back(static_cast<int>(s.value(0).toInt()));
        s.close();
        for (const int twin : twins)
          removeAsset(*tx, depreciation, branch, costCentre, twin, letter);
      }
      key = QStringLiteral("Patrimonio");
      table = QStringLiteral("PATRIMONIO");
    } else {
      // A refusal of the procedure ends the delete without a message.
      if (!unlink(account) || (depreciation > 0 && !unlink(depreciation))) return false;
      key = kind == LinkNodeKind::Branch ? QStringLiteral("Filial") : QStringLiteral("Centro Custo");
      table = kind == LinkNodeKind::Branch ? QStringLiteral("PLANO_FILIAL")
                                           : QStringLiteral("PLANO_CENTRO_CUSTO");
    }
    // The log names only the levels that apply: a branch delete logs account and branch, a centre
    // adds its number, and an asset adds both centre and asset.
    AuditFields fields;
    fields.add(QStringLiteral("Conta"), QString::number(account));
    fields.add(QStringLiteral("Filial"), QString::number(branch));
    if (kind != LinkNodeKind::Branch) fields.add(QStringLiteral("Centro Custo"), QString::number(costCentre));
    if (kind == LinkNodeKind::Asset) fields.add(QStringLiteral("Patrimônio"), QString::number(asset));
    m_modules.InsertLogRecord(*tx, m_session, table,
                              fw::TsysDataModules::BuildLogText(fw::opDelete, key, &fields));
    tx.commit();
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, kFailures[index] + messageOf(e));
    return false;
  }
  return true;
}

} // namespace ld::masterdata
