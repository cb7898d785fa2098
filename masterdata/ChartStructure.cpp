/*
 * Works out where a new account goes in a company's chart, writes it with its links and opening
 * balances, and logs the change. PlaceFirstGrade and PlaceUnderParent give either a stop text or
 * the code to use; WriteNewAccount then takes that code as given and does not test it again. The
 * database work runs in the caller's transaction, and nothing here commits or rolls back, so after
 * a stop text the caller decides what happens to rows already written. The company, last grade and
 * exercise fixed at construction apply to every query and procedure call.
 */
#include "masterdata/ChartStructure.h"

#include "framework/base/Messages.h"
#include "framework/session/Rights.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "masterdata/AccountCodes.h"
#include "masterdata/AuditFields.h"
#include "masterdata/OpeningBalances.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"

#include <algorithm>

namespace ld::masterdata {

namespace {

// Empty text goes to the database as null, so an optional column holds one kind of "nothing". A
// first-grade account's parent code is written this way.
db::Value textOrNull(const QString& text) {
  return text.isEmpty() ? db::Value() : db::Value(text);
}

} // namespace

// The selection is tested first because the grade means nothing without a node. An empty result
// allows the new account: with a last grade of 5, a node of grade 4 passes and one of grade 5 is
// refused.
QString NewAccountRefusal(bool nodeSelected, int nodeGrade, int lastGrade) {
  if (!nodeSelected) return QStringLiteral("Você precisa selecionar uma conta !!!");
  if (nodeGrade >= lastGrade) return QStringLiteral("Você não pode incluir contas abaixo deste grau !!!");
  return {};
}

// Takes the highest number plus one and never fills a gap: "1", "2" and "5" give "6". An empty
// list gives "1".
QString NextFirstGradeCode(const QStringList& codes) {
  qint64 highest = 0;
  for (const QString& code : codes) {
    bool ok = false;
    const qint64 n = code.trimmed().toLongLong(&ok);
    // A code that is not a whole number fails the conversion and is passed over, so it can neither
    // raise the result nor stop the search.
    if (ok && n > highest) highest = n;
  }
  return QString::number(highest + 1);
}

// The type follows from the parent's group alone; the new account's own code plays no part. A
// parent in group 1 gives "3", one in group 2 or above gives "1".
QString NewAccountType(const QString& parentCode) {
  return AccountGroupOf(parentCode) < 2 ? QStringLiteral("3") : QStringLiteral("1");
}

// The company is taken from the session once, here, while the user id is read again at each use.
// An object therefore stays with the company it was built for.
ChartStructure::ChartStructure(fw::TsysDataModules& modules, const fw::TsysControl& session,
                               MessagePresenter& presenter, int lastGrade, QDate exercise)
    : m_modules(modules), m_session(session), m_presenter(presenter), m_company(session.Empresa),
      m_lastGrade(lastGrade), m_exercise(exercise) {}

// The company is part of the condition, so an id belonging to another company gives nullopt just
// as an unknown one does.
std::optional<ChartStructure::AccountRow> ChartStructure::readAccount(db::Transaction& tx, int id) {
  db::Connection& c = m_modules.VantorServer();
  db::Statement s(
      c, tx,
      QStringLiteral("select ID_PLANO, PL_COD_ORDEM, PL_COD_ORDEM_PARENTE, PL_DESCRICAO, PL_GRAU, "
                     "ID_PLANO_DEPRECIACAO from PLANO_CONTA where ID_EMPRESA = :E and ID_PLANO = :P"));
  s.setParam(QStringLiteral("E"), m_company);
  s.setParam(QStringLiteral("P"), id);
  s.execute(tx);
  if (!s.hasRow()) return std::nullopt;
  // Columns are read by position: a change to the select list must be matched here. The codes are
  // trimmed before use, the grade is kept as text in the table and becomes 0 when blank, and a
  // null depreciation source becomes 0, which the callers' "> 0" tests treat as none.
  return AccountRow{id,
                    s.value(1).toString().trimmed(),
                    s.value(2).toString().trimmed(),
                    s.value(3).toString(),
                    s.value(4).toString().trimmed().toInt(),
                    static_cast<int>(s.value(5).toInt(0))};
}

// Looks up only the id and leaves the rest to readAccount, so an AccountRow is filled from the
// table in one place.
std::optional<ChartStructure::AccountRow> ChartStructure::readAccountByCode(db::Transaction& tx,
                                                                            const QString& code) {
  db::Connection& c = m_modules.VantorServer();
  db::Statement s(
      c, tx, QStringLiteral("select ID_PLANO from PLANO_CONTA where ID_EMPRESA = :E and PL_COD_ORDEM = :C"));
  s.setParam(QStringLiteral("E"), m_company);
  s.setParam(QStringLiteral("C"), code);
  s.execute(tx);
  if (!s.hasRow()) return std::nullopt;
  const int id = static_cast<int>(s.value(0).toInt());
  // The id has been copied out by now; the lookup is finished before readAccount runs its own
  // statement in the same transaction.
  s.close();
  return readAccount(tx, id);
}

bool ChartStructure::hasChildren(db::Transaction& tx, const QString& code) {
  // First-grade accounts have a blank parent code, so an empty code could match them and report
  // children that belong to no account.
  if (code.isEmpty()) return false;
  db::Statement s(m_modules.VantorServer(), tx,
                  QStringLiteral("select first 1 1 from PLANO_CONTA where ID_EMPRESA = :E and "
                                 "PL_COD_ORDEM_PARENTE = :C"));
  s.setParam(QStringLiteral("E"), m_company);
  s.setParam(QStringLiteral("C"), code);
  s.execute(tx);
  return s.hasRow();
}

// An account left without sub-accounts counts as analytic to the recompute,
// which keeps the rows of a level with nothing below: the sums it held for
// its former sub-accounts go first.
void ChartStructure::clearOwnRows(db::Transaction& tx, int account) {
  // One table for each level: account, branch and cost centre. The delete has no exercise
  // condition, so the account's rows of all years go. Table names cannot be bound as parameters,
  // hence the fixed list put into the text.
  for (const char* table : {"PLANO_SALDO_ANTERIOR", "FILIAL_SALDO_ANTERIOR", "CENTRO_CUSTO_SALDO_ANTERIOR"}) {
    db::Statement s(
        m_modules.VantorServer(), tx,
        QStringLiteral("delete from %1 where ID_EMPRESA = :E and ID_PLANO = :P").arg(QLatin1String(table)));
    s.setParam(QStringLiteral("E"), m_company);
    s.setParam(QStringLiteral("P"), account);
    s.execute(tx);
  }
}

void ChartStructure::recalc(db::Transaction& tx, int account) {
  db::Connection& c = m_modules.VantorServer();
  db::StoredProc sp(c, QStringLiteral("SP_RECALC_SALDO_ANTERIOR"));
  // The procedure handles one exercise per call, so it is run for each year that ExercisesHeld
  // returns, with all parameters set anew each time.
  for (const QDate& exercise : OpeningBalances::ExercisesHeld(c, tx, m_company, m_exercise)) {
    sp.setParam(QStringLiteral("PID_EMPRESA"), m_company);
    sp.setParam(QStringLiteral("PID_PLANO"), account);
    sp.setParam(QStringLiteral("PEXERCICIO"), exercise);
    sp.execute(tx);
  }
}

// Shows the refusal itself, so a caller only has to return on false. `option` must be the numeric
// value of an fw::TSecurityOption, as it is cast without a check.
bool ChartStructure::mayChange(int option) {
  const fw::TSecurityOptions options =
      fw::GetUserAccess(m_modules, static_cast<int>(m_session.UserId), kChartEditorRight);
  if (options.contains(static_cast<fw::TSecurityOption>(option))) return true;
  ShowErrorMessage(m_presenter, QStringLiteral("Acesso negado !"));
  return false;
}

// --- new accounts --------------------------------------------------------------

NewAccountPlace ChartStructure::PlaceFirstGrade(db::Transaction& tx, const QString& name) {
  db::Connection& c = m_modules.VantorServer();
  NewAccountPlace place;
  {
    // Names must be unique among first-grade accounts. The coalesce and trim catch a parent code
    // stored as null, empty or blanks alike. A count always returns one row, so the value can be
    // read without hasRow.
    db::Statement s(c, tx,
                    QStringLiteral("select count(*) from PLANO_CONTA where ID_EMPRESA = :E and "
                                   "coalesce(trim(PL_COD_ORDEM_PARENTE), '') = '' and PL_DESCRICAO = :N"));
    s.setParam(QStringLiteral("E"), m_company);
    s.setParam(QStringLiteral("N"), name);
    s.execute(tx);
    if (s.value(0).toInt() > 0) {
      place.stop =
          QStringLiteral("Já existe uma conta com esta descrição [ ") + name + QStringLiteral(" ] !!!");
      return place;
    }
  }
  QStringList codes;
  // The codes are fetched and compared as numbers in NextFirstGradeCode; a max() over the text
  // column would put "9" above "10".
  db::Statement s(c, tx,
                  QStringLiteral("select PL_COD_ORDEM from PLANO_CONTA where ID_EMPRESA = :E and "
                                 "coalesce(trim(PL_COD_ORDEM_PARENTE), '') = ''"));
  s.setParam(QStringLiteral("E"), m_company);
  s.open(tx);
  while (s.fetch())
    codes << s.value(0).toString();
  s.close();
  place.code = NextFirstGradeCode(codes);
  return place;
}

NewAccountPlace ChartStructure::PlaceUnderParent(db::Transaction& tx, const QString& parentCode,
                                                 int parentGrade, const QString& parentText,
                                                 const QString& name, const QString& typed) {
  db::Connection& c = m_modules.VantorServer();
  // The checks run in the order name, code, depth, and the first that fails sets `stop` and
  // returns. Grade, parent code and code are filled in only once all three have passed.
  NewAccountPlace place;
  {
    db::Statement s(c, tx,
                    QStringLiteral("select first 1 1 from PLANO_CONTA where ID_EMPRESA = :E and "
                                   "PL_COD_ORDEM_PARENTE = :P and PL_DESCRICAO = :N"));
    s.setParam(QStringLiteral("E"), m_company);
    s.setParam(QStringLiteral("P"), parentCode);
    s.setParam(QStringLiteral("N"), name);
    s.execute(tx);
    if (s.hasRow()) {
      place.stop = QStringLiteral("Não pode existir duas Sub-Contas: ") + name +
                   QStringLiteral(" na Conta : ") + parentText + QStringLiteral(" !!!");
      return place;
    }
  }
  // After a refused save the field holds a full code: only its last segment
  // is the typed number. No code has more than eight grades, whatever the
  // company's count says.
  const int lastGrade = std::min(m_lastGrade, kMaxAccountGrades);
  const QString number = LastCodeSegment(typed);
  // A child of a parent at the maximum grade would need a ninth segment, so no code is built for
  // it. The empty candidate skips the duplicate check and is then always stopped by the depth
  // check, because lastGrade never exceeds the same maximum.
  const QString candidate =
      parentGrade < kMaxAccountGrades
          ? NextChildAccountCode(m_session, tx, parentCode, number, parentGrade + 1, m_company)
          : QString();
  // Comes before the depth check, so a code already in use is reported even when the parent is at
  // the last grade.
  if (!candidate.isEmpty() && readAccountByCode(tx, candidate)) {
    place.stop = QStringLiteral("Código de Ordem duplicado !!!! CodOrdem : ") + candidate;
    return place;
  }
  // With a company count of 10, lastGrade is 8: a parent of grade 7 gets a child of grade 8, and a
  // parent of grade 8 is stopped with a text naming 8.
  if (parentGrade >= lastGrade) {
    place.stop =
        QStringLiteral("Só pode existir no máximo ") + QString::number(lastGrade) + QStringLiteral(" Graus!");
    return place;
  }
  place.grade = parentGrade + 1;
  place.parentCode = parentCode;
  place.code = candidate;
  return place;
}

// Returns the new id, or nullopt with the reason in `stop`. By the time it stops, the account, its
// audit row and perhaps its links are already in the transaction, so the caller must roll back.
std::optional<int> ChartStructure::WriteNewAccount(db::Transaction& tx, const NewAccountData& data,
                                                   QString& stop) {
  db::Connection& c = m_modules.VantorServer();
  stop.clear();
  // A parent that was analytic until now may hold balance rows of its own.
  std::optional<AccountRow> parent;
  // Starts as true so that a first-grade account, or a parent code that is not found, skips the
  // rework of the parent at the end.
  bool parentHadChildren = true;
  if (data.grade > 1) {
    parent = readAccountByCode(tx, data.parentCode);
    // Has to be asked before the insert: afterwards the new account would itself count as a child
    // and the answer would always be true.
    if (parent) parentHadChildren = hasChildren(tx, parent->code);
  }

  db::StoredProc insert(c, QStringLiteral("SP_INSERT_PLANO"));
  insert.setParam(QStringLiteral("PID_EMPRESA"), m_company);
  // The 0 stands for a new account; its number comes back in RID_PLANO and keys everything written
  // below.
  insert.setParam(QStringLiteral("PID_PLANO"), 0);
  insert.setParam(QStringLiteral("PPL_DESCRICAO"), data.name);
  insert.setParam(QStringLiteral("PPL_COD_ORDEM_PARENTE"), textOrNull(data.parentCode));
  insert.setParam(QStringLiteral("PPL_COD_ORDEM"), data.code);
  insert.setParam(QStringLiteral("PPL_GRAU"), QString::number(data.grade));
  insert.setParam(QStringLiteral("PPL_DEPRECIACAO"), data.depreciation);
  insert.setParam(QStringLiteral("PPL_SINAL"), data.sign);
  insert.setParam(QStringLiteral("PPL_TAXA"), data.rate);
  insert.setParam(QStringLiteral("PPL_CORRECAO"), data.correction);
  insert.setParam(QStringLiteral("PID_PLANO_DEPRECIACAO"), data.depreciationSource);
  insert.setParam(QStringLiteral("PPL_TIPO"), data.type);
  insert.setParam(QStringLiteral("PID_USUARIO"), static_cast<int>(m_session.UserId));
  insert.setParam(QStringLiteral("PDT_UPDATE"), m_modules.now());
  insert.setParam(QStringLiteral("PGRAU1"), db::Value());
  insert.setParam(QStringLiteral("PID_FISCAL"), db::Value());
  insert.setParam(QStringLiteral("PID_AUTOMACAO"), db::Value());
  insert.setParam(QStringLiteral("PID_ZODAD"), db::Value());
  insert.setParam(QStringLiteral("PPL_COD_PERSONALIZADO"), textOrNull(data.customCode));
  insert.setParam(QStringLiteral("PPL_COD_NATUREZA"), textOrNull(data.nature));
  insert.setParam(QStringLiteral("PPL_COD_REFERENCIAL"), textOrNull(data.referentialCode));
  insert.setParam(QStringLiteral("PID_AGLUTINACAO_CONTA"),
                  data.aggregation > 0 ? db::Value(data.aggregation) : db::Value());
  insert.setParam(QStringLiteral("PPL_COD_REFERENCIAL_FCONT"), textOrNull(data.referentialCodeFcont));
  insert.execute(tx);
  const int id = static_cast<int>(insert.value(QStringLiteral("RID_PLANO")).toInt());

  const AccountRow written{id, data.code, data.parentCode, data.name, data.grade, data.depreciationSource};
  // The empty text makes writeAudit log the account's id instead of a count.
  writeAudit(tx, fw::opInsert, QString(), written, 1);

  const QString kind = OpeningBalances::kindLetter(data.code);
  // Only an account of the last grade gets a branch, a cost centre and perhaps an asset, with its
  // balance on the lowest of them. A higher account has no links, and its balance goes through
  // OpeningBalances.
  if (data.grade >= m_lastGrade) {
    const int headOffice = [&] {
      db::Statement s(
          c, tx,
          QStringLiteral("select min(ID_FILIAL) from FILIAL where ID_EMPRESA = :E and FL_MATRIZ = 'S'"));
      s.setParam(QStringLiteral("E"), m_company);
      s.execute(tx);
      // min() returns a row even when no branch matches; its null then becomes 0.
      return static_cast<int>(s.value(0).toInt(0));
    }();
    db::StoredProc branch(c, QStringLiteral("SP_INSERT_PLANO_FILIAL"));
    branch.setParam(QStringLiteral("PID_EMPRESA"), m_company);
    branch.setParam(QStringLiteral("PID_FILIAL"), headOffice);
    branch.setParam(QStringLiteral("PID_PLANO"), id);
    branch.setParam(QStringLiteral("PPF_EXIBIR"), QStringLiteral("N"));
    branch.execute(tx);
    db::StoredProc centre(c, QStringLiteral("SP_INSERT_PLANO_CENTRO_CUSTO"));
    centre.setParam(QStringLiteral("PID_EMPRESA"), m_company);
    centre.setParam(QStringLiteral("PID_FILIAL"), headOffice);
    centre.setParam(QStringLiteral("PID_PLANO"), id);
    centre.setParam(QStringLiteral("PID_CUSTO"), 1);
    centre.setParam(QStringLiteral("PPC_EXIBIR"), QStringLiteral("N"));
    centre.execute(tx);

    // A rate of 10 without a depreciation source creates the automatic asset. The same rate with a
    // source creates none, and the balance goes to the cost centre, as it does for a rate of 0.
    if (data.rate > Money() && data.depreciationSource <= 0) {
      db::StoredProc asset(c, QStringLiteral("SP_INSERT_PLANO_PATRIMONIO"));
      asset.setParam(QStringLiteral("PID_EMPRESA"), m_company);
      asset.setParam(QStringLiteral("PID_FILIAL"), headOffice);
      asset.setParam(QStringLiteral("PID_PLANO"), id);
      asset.setParam(QStringLiteral("PID_CUSTO"), 1);
      asset.setParam(QStringLiteral("PID_PATRIMONIO"), 0);
      asset.setParam(QStringLiteral("PPA_DESCRICAO"), data.name);
      asset.setParam(QStringLiteral("PPA_REFERENCIA"), data.name);
      asset.setParam(QStringLiteral("PPA_OBSERVACAO"), automaticAssetNote());
      asset.setParam(QStringLiteral("PPA_AQUISICAO"), db::Value());
      asset.setParam(QStringLiteral("PPA_TAXA"), data.rate);
      asset.setParam(QStringLiteral("PID_PATRIMONIO_ORIGEM"), 0);
      asset.setParam(QStringLiteral("PPA_VALOR_AQUISICAO"), Money());
      asset.execute(tx);
      const int number = static_cast<int>(asset.value(QStringLiteral("RID_PATRIMONIO")).toInt());
      // An absent balance writes nothing, while a balance of zero is still sent. It goes to the
      // asset just created, using the number the procedure returned, and not to the cost centre as
      // well.
      if (data.balance) {
        db::StoredProc balance(c, QStringLiteral("SP_UPDATE_SD_ANT_PATRIMONIO"));
        balance.setParam(QStringLiteral("PID_EMPRESA"), m_company);
        balance.setParam(QStringLiteral("PID_PLANO"), id);
        balance.setParam(QStringLiteral("PID_FILIAL"), headOffice);
        balance.setParam(QStringLiteral("PID_CUSTO"), 1);
        balance.setParam(QStringLiteral("PID_PATRIMONIO"), number);
        balance.setParam(QStringLiteral("PSALDO_NOVO"), *data.balance);
        balance.setParam(QStringLiteral("PEXERCICIO"), m_exercise);
        balance.setParam(QStringLiteral("PTIPO"), kind);
        balance.execute(tx);
      }
    } else if (data.balance) {
      db::StoredProc balance(c, QStringLiteral("SP_UPDATE_SD_ANT_CUSTO"));
      balance.setParam(QStringLiteral("PID_EMPRESA"), m_company);
      balance.setParam(QStringLiteral("PID_PLANO"), id);
      balance.setParam(QStringLiteral("PID_FILIAL"), headOffice);
      balance.setParam(QStringLiteral("PID_CUSTO"), 1);
      balance.setParam(QStringLiteral("PSALDO_NOVO"), *data.balance);
      balance.setParam(QStringLiteral("PEXERCICIO"), m_exercise);
      balance.setParam(QStringLiteral("PCHECK_PATRIMONIO"), QStringLiteral("N"));
      balance.setParam(QStringLiteral("PTIPO"), kind);
      balance.execute(tx);
    }

    // Runs after the links and any balance of the new account are written, and ties it to its
    // source as the depreciation account. Any result other than 1 stops the save, including a
    // null, which is read as 0.
    if (data.depreciationSource > 0) {
      db::StoredProc source(c, QStringLiteral("SP_INSERT_CONTA_ORIGEM_DEP"));
      source.setParam(QStringLiteral("PID_EMPRESA"), m_company);
      source.setParam(QStringLiteral("PID_CONTA_ORIGEM"), data.depreciationSource);
      source.setParam(QStringLiteral("PID_CONTA_DEP"), id);
      source.setParam(QStringLiteral("PEXERCICIO"), m_exercise);
      source.execute(tx);
      if (source.value(QStringLiteral("RRESULT")).toInt(0) != 1) {
        stop = QStringLiteral("Erro ao incluir os dados da conta origem!!!");
        return std::nullopt;
      }
    }
  } else if (data.balance) {
    // Only the account row is marked as changed, so this one balance is what gets saved. A refusal
    // from SaveOpeningBalances is passed on with its own text.
    OpeningBalances balances(c, tx, m_company, m_exercise);
    OpeningBalanceRows rows;
    rows.selectedCode = data.code;
    rows.account.balanceChanged = true;
    rows.account.account = id;
    rows.account.code = data.code;
    rows.account.balance = data.balance;
    OpeningBalanceSwitches switches;
    switches.lastGrade = m_lastGrade;
    const OpeningBalanceSave saved = balances.SaveOpeningBalances(rows, switches);
    if (saved.stopped()) {
      stop = saved.stop;
      return std::nullopt;
    }
  }

  // The parent's own rows turn into the sum of its sub-accounts.
  if (parent && !parentHadChildren) {
    clearOwnRows(tx, parent->id);
    recalc(tx, id);
    recalc(tx, parent->id);
  }
  return id;
}

// An empty `what` logs a single account with its id, and `count` and `target` are then ignored.
// Otherwise the row carries the number of accounts touched and, when given, the target.
void ChartStructure::writeAudit(db::Transaction& tx, int operation, const QString& what,
                                const AccountRow& account, int count, const QString& target) {
  AuditFields audit;
  audit.add(QStringLiteral("Conta"), account.code + QStringLiteral(" - ") + account.name);
  if (what.isEmpty()) {
    audit.add(QStringLiteral("Código"), QString::number(account.id));
  } else {
    if (!target.isEmpty()) audit.add(QStringLiteral("Destino"), target);
    audit.add(QStringLiteral("Contas"), QString::number(count));
  }
  // Written in the same transaction as the change, so a rollback takes the log row with it.
  m_modules.InsertLogRecord(tx, m_session, QStringLiteral("PLANO_CONTA"),
                            fw::TsysDataModules::BuildLogText(operation, what, &audit));
}

} // namespace ld::masterdata
