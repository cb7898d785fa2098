/*
 * Links the working company's cost centres or branches to a group of accounts in bulk, through one
 * stored procedure for each kind of run. Both runs check the user's right, ask for confirmation,
 * and count what was made by comparing table totals read before and after the procedure in the
 * same transaction. The cost-centre run commits in a single pass. The branch run is made twice: a
 * trial that is rolled back gives the counts, and after a second question the real pass is
 * committed only if the company's rows and the counts still match the trial. The company's
 * settings and its head office are read on first use and then kept in the object.
 */
#include "masterdata/AssociarPlano.h"

#include "framework/session/Rights.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "framework/shell/MenuSecurityOptions.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"

#include <stdexcept>
#include <vector>

namespace ld::masterdata {

namespace {

const QString kNoHeadOffice = QStringLiteral("Você precisa informar uma matriz !!! ");
const QString kAskCostCentres =
    QStringLiteral("Deseja asscociar todos os centros de custos ao plano de contas ??? ");
const QString kAskBranches = QStringLiteral("Deseja asscociar todas as Filias ao plano de contas ??? ");
const QString kDone = QStringLiteral("O sistema concluiu a associação!");
// Asked after the trial pass of LinkBranches, when its work has already been rolled back; a yes
// starts the second pass.
const QString kKeep = QStringLiteral("O sistema concluiu a associação. Deseja gravar definitivamente???");
const QString kCancelled = QStringLiteral("Operação cancelada pelo usuário!!");
const QString kErrorPrefix = QStringLiteral("Ocorreu o seguinte erro : ");
const QString kAccessDenied = QStringLiteral("Acesso negado !");
const QString kChanged =
    QStringLiteral("As filiais, o plano de contas ou os vínculos foram alterados em outra estação enquanto a "
                   "pergunta estava aberta.\nNada foi gravado. Execute a operação novamente.");

// A bulk run waits a little for rows another workstation holds, then fails
// with the lock error instead of hanging.
db::TransactionOptions runOptions() {
  db::TransactionOptions options;
  options.lockTimeoutSeconds = 3;
  return options;
}

// The rows of the company's link tables and assets, read inside the run's
// transaction: the difference before and after is what the run made.
struct LinkTotals {
  qint64 branchLinks = 0;
  qint64 costCentreLinks = 0;
  qint64 assets = 0;
};

// Counts three tables in one statement, so the row always exists even when the company has no
// links at all. It must run in the run's own transaction, which is the one that sees the
// procedure's uncommitted rows.
LinkTotals readTotals(db::Connection& connection, db::Transaction& tx, int company) {
  db::Statement s(connection, tx,
                  QStringLiteral("select (select count(*) from PLANO_FILIAL where ID_EMPRESA = :E), "
                                 "(select count(*) from PLANO_CENTRO_CUSTO where ID_EMPRESA = :E), "
                                 "(select count(*) from PATRIMONIO where ID_EMPRESA = :E) "
                                 "from RDB$DATABASE"));
  s.setParam(QStringLiteral("E"), company);
  s.execute(tx);
  // The values are taken by position, so the order of the three subselects must stay that of the
  // members of LinkTotals.
  return {s.value(0).toInt(), s.value(1).toInt(), s.value(2).toInt()};
}

// The company's rows that linking the branches reads or adds to, table by
// table in key order, each with its record version: another workstation
// that writes one of them gives it a new version.
using RunRows = std::vector<std::vector<db::Value>>;

// Returns a snapshot that can be compared with == against a later one. An inserted, deleted or
// rewritten row in one of the tables makes the two differ.
RunRows readRunRows(db::Connection& connection, db::Transaction& tx, int company) {
  struct Table {
    const char* name;
    const char* keys;
  };
  // The key columns serve as both the select list and the sort order. Without a fixed order, two
  // reads of the same rows could come back in different sequences and look like a change.
  static const Table tables[] = {
      {"FILIAL", "ID_FILIAL"},
      {"CENTRO_CUSTO", "ID_CUSTO"},
      {"PLANO_CONTA", "ID_PLANO"},
      {"PLANO_FILIAL", "ID_FILIAL, ID_PLANO"},
      {"PLANO_CENTRO_CUSTO", "ID_FILIAL, ID_PLANO, ID_CUSTO"},
      {"PATRIMONIO", "ID_FILIAL, ID_PLANO, ID_CUSTO, ID_PATRIMONIO"},
  };
  RunRows rows;
  for (const Table& t : tables) {
    const QString name = QLatin1String(t.name);
    const QString keys = QLatin1String(t.keys);
    // The marker %1 stands twice in the text, so one argument fills both the columns and the sort.
    // Table and column names come from the fixed list above; the company travels as a parameter.
    db::Statement s(connection, tx,
                    QStringLiteral("select %1, RDB$RECORD_VERSION from %2 where ID_EMPRESA = :E order by %1")
                        .arg(keys, name));
    s.setParam(QStringLiteral("E"), company);
    s.open(tx);
    // A row with just the table's name opens each section, so that rows of neighbouring tables
    // cannot be taken for one another and an empty table still has its place.
    rows.push_back({db::Value(name)});
    while (s.fetch())
      rows.push_back(s.row().values());
    s.close();
  }
  return rows;
}

// The run's one audit row: the group and what was made.
class RunAudit : public fw::AuditSource {
public:
  RunAudit(LinkAccountGroup group, const LinkRunCount& count) : m_group(group), m_count(count) {}
  std::vector<fw::AuditField> auditFields() const override {
    // The captions carry the keyboard mark of the radio buttons, which the audit text must not
    // show: group 1 is logged as "1 - Receita e Despesa".
    QString caption = linkAccountGroupCaptions().value(static_cast<int>(m_group));
    caption.remove(QLatin1Char('&'));
    return {
        {QStringLiteral("Grupo"), QStringLiteral("%1 - %2").arg(static_cast<int>(m_group)).arg(caption)},
        {QStringLiteral("Vínculos"), QString::number(m_count.links)},
        {QStringLiteral("Patrimônios"), QString::number(m_count.assets)},
    };
  }

private:
  LinkAccountGroup m_group;
  LinkRunCount m_count;
};

// The audit row goes through the run's transaction, so it is kept or rolled back together with the
// links it describes.
void writeAudit(fw::TsysDataModules& modules, const fw::TsysControl& session, db::Transaction& tx,
                const QString& table, const QString& operation, LinkAccountGroup group,
                const LinkRunCount& count) {
  const RunAudit audit(group, count);
  modules.InsertLogRecord(tx, session, table,
                          fw::TsysDataModules::BuildLogText(fw::opInsert, operation, &audit));
}

// The procedures take the group as text: Todas is sent as "5". Renumbering the enumeration would
// therefore change which accounts are linked.
QString groupParam(LinkAccountGroup group) {
  return QString::number(static_cast<int>(group));
}

} // namespace

// The list is indexed by the value of LinkAccountGroup, so both must keep the same order. The
// audit reads its group name from here too.
const QStringList& linkAccountGroupCaptions() {
  static const QStringList captions = {
      QStringLiteral("Ativo &Imobilizado e Resultado"),
      QStringLiteral("Rece&ita e Despesa"),
      QStringLiteral("&Receita"),
      QStringLiteral("&Despesa"),
      QStringLiteral("&Custo"),
      QStringLiteral("&Todas"),
  };
  return captions;
}

bool MayOpenLinkCommand(fw::TsysDataModules& modules, const fw::TsysControl& session, int right) {
  return fw::grantsAccess(fw::GetUserAccess(modules, static_cast<int>(session.UserId), right));
}

AssociarPlano::AssociarPlano(fw::TsysDataModules& modules, fw::TsysControl& session,
                             MessagePresenter& presenter)
    : m_modules(modules), m_session(session), m_presenter(presenter) {}

// The aggregate gives one row even without a match, and its null becomes 0. If several branches
// are marked as head office, the one with the lowest number is taken.
int AssociarPlano::FindHeadOffice() {
  db::Connection& c = m_modules.VantorServer();
  db::TransactionGuard tx(c);
  db::Statement s(c, *tx,
                  QStringLiteral("select min(ID_FILIAL) from FILIAL "
                                 "where ID_EMPRESA = :E and FL_MATRIZ = 'S'"));
  s.setParam(QStringLiteral("E"), static_cast<int>(m_session.Empresa));
  s.execute(*tx);
  const int branch = s.value(0).isNull() ? 0 : static_cast<int>(s.value(0).toInt());
  tx.commit();
  return branch;
}

// An answer of 0 is remembered as well, so a head office registered later is not noticed by this
// object. The flag is set after the lookup, so a lookup that throws is tried again next time.
int AssociarPlano::HeadOfficeOnce() {
  if (!m_headOfficeChecked) {
    m_headOffice = FindHeadOffice();
    m_headOfficeChecked = true;
  }
  return m_headOffice;
}

bool AssociarPlano::CheckHeadOffice() {
  if (HeadOfficeOnce() > 0) return true;
  ShowErrorMessage(m_presenter, kNoHeadOffice);
  return false;
}

// The outer join keeps the EMPRESA row when the company has no properties row, so the exercise
// start is still read. Without a company row the members keep their earlier values.
void AssociarPlano::Prepare() {
  db::Connection& c = m_modules.VantorServer();
  db::TransactionGuard tx(c);
  db::Statement s(
      c, *tx,
      QStringLiteral("select p.PR_FILIAL, p.PR_CENTRO_CUSTO, p.PR_GRAU, e.EM_EXERCICIO "
                     "from EMPRESA e left join PROPRIEDADE_EMPRESA p on p.ID_EMPRESA = e.ID_EMPRESA "
                     "where e.ID_EMPRESA = :E"));
  s.setParam(QStringLiteral("E"), static_cast<int>(m_session.Empresa));
  s.open(*tx);
  if (s.fetch()) {
    m_branchControl = s.value(0).toString().trimmed() == QLatin1String("S");
    m_costCentreControl = s.value(1).toString().trimmed() == QLatin1String("S");
    m_lastGrade = s.value(2).toString().trimmed();
    m_exerciseStart = s.value(3).toDate();
  }
  s.close();
  tx.commit();
  // Set only after the commit: if the read throws, the next run calls Prepare again.
  m_prepared = true;
}

// Returns true only after the commit. A denied right, a "no" to the question and an error all give
// false, and only the "no" shows no message.
bool AssociarPlano::LinkCostCentres(LinkAccountGroup group, bool headOfficeOnly) {
  // The right is asked when the run starts: the user may have changed.
  if (!MayOpenLinkCommand(m_modules, m_session, kAssociarCustoRight)) {
    ShowErrorMessage(m_presenter, kAccessDenied);
    return false;
  }
  if (!ConfirmYesNo(m_presenter, kAskCostCentres)) return false;
  // Cleared once the user has agreed, so the counts of an earlier run do not pass for this one's.
  // A denied right or a "no" leaves the earlier counts in place.
  m_lastRun = {};
  try {
    if (!m_prepared) Prepare();
    // The procedure gets 0 as head office when the run covers all branches; the lookup is then not
    // made.
    const int headOffice = headOfficeOnly ? HeadOfficeOnce() : 0;
    db::Connection& c = m_modules.VantorServer();
    db::TransactionGuard tx(c, runOptions());
    const int company = static_cast<int>(m_session.Empresa);
    // Both totals are read on the same transaction as the procedure: 120 cost-centre links before
    // and 150 after are reported as 30 new ones.
    const LinkTotals before = readTotals(c, *tx, company);
    db::StoredProc sp(c, QStringLiteral("SP_IMPORT_CENTRO_CUSTO"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), company);
    sp.setParam(QStringLiteral("PTIPO"), groupParam(group));
    sp.setParam(QStringLiteral("PLAST_GRAU"), m_lastGrade);
    sp.setParam(QStringLiteral("PSOMENTE_MATRIZ"),
                headOfficeOnly ? QStringLiteral("S") : QStringLiteral("N"));
    sp.setParam(QStringLiteral("PID_MATRIZ"), headOffice);
    sp.setParam(QStringLiteral("PEXERCICIO"), m_exerciseStart);
    sp.setParam(QStringLiteral("PINCLUIR_PATRIMONIO"), QStringLiteral("S"));
    sp.execute(*tx);
    const LinkTotals after = readTotals(c, *tx, company);
    m_lastRun = {after.costCentreLinks - before.costCentreLinks, after.assets - before.assets};
    // Written before the commit, so there is no committed run without its audit row. An error here
    // undoes the links as well.
    writeAudit(m_modules, m_session, *tx, QStringLiteral("PLANO_CENTRO_CUSTO"),
               QStringLiteral("Vincular Centros de Custos"), group, m_lastRun);
    tx.commit();
  } catch (const std::exception& e) {
    // The guard has rolled the run back.
    ShowErrorMessage(m_presenter, kErrorPrefix + db::errorMessage(e));
    return false;
  }
  ShowInfoMessage(m_presenter, kDone);
  return true;
}

// Makes the run twice around the second question. True means that the second pass was committed; a
// refusal, an error or a change by another workstation gives false with nothing written.
bool AssociarPlano::LinkBranches(LinkAccountGroup group) {
  if (!MayOpenLinkCommand(m_modules, m_session, kAssociarFilialRight)) {
    ShowErrorMessage(m_presenter, kAccessDenied);
    return false;
  }
  if (!ConfirmYesNo(m_presenter, kAskBranches)) return false;
  m_lastRun = {};
  db::Connection& c = m_modules.VantorServer();
  const int company = static_cast<int>(m_session.Empresa);
  // The run itself, in the transaction given: what it made.
  const auto link = [&](db::Transaction& tx) {
    // The same steps serve the trial and the real pass, so their counts can be compared directly.
    // The transaction comes from the caller, and this code neither commits nor rolls it back.
    const LinkTotals before = readTotals(c, tx, company);
    db::StoredProc sp(c, QStringLiteral("SP_IMPORT_FILIAL"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), company);
    sp.setParam(QStringLiteral("PTIPO"), groupParam(group));
    sp.setParam(QStringLiteral("PLAST_GRAU"), m_lastGrade);
    sp.setParam(QStringLiteral("PCUSTO_PADRAO"), 1);
    // No exercise: the zero date.
    sp.setParam(QStringLiteral("PEXERCICIO"), QDate(1899, 12, 30));
    sp.setParam(QStringLiteral("PINCLUIR_PATRIMONIO"), QStringLiteral("S"));
    sp.execute(tx);
    const LinkTotals after = readTotals(c, tx, company);
    return LinkRunCount{after.branchLinks - before.branchLinks, after.assets - before.assets};
  };

  // First the run is made and rolled back: the second question is asked
  // with nothing locked, about what the run makes.
  RunRows planned;
  try {
    if (!m_prepared) Prepare();
    db::TransactionGuard tx(c, runOptions());
    // The snapshot has to be read before the procedure runs; afterwards it would hold the trial's
    // own new rows and never match the state found in the second pass.
    planned = readRunRows(c, *tx, company);
    // There is no commit after this on purpose: leaving the block lets the guard roll the trial
    // back, and only the counts and the snapshot survive.
    m_lastRun = link(*tx);
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, kErrorPrefix + db::errorMessage(e));
    return false;
  }
  // Declining keeps m_lastRun, so the caller can still see what the run would have made.
  if (!ConfirmYesNo(m_presenter, kKeep)) {
    ShowInfoMessage(m_presenter, kCancelled);
    return false;
  }

  // Then it is written, unless another workstation changed the branches,
  // the chart or its links meanwhile.
  try {
    db::TransactionGuard tx(c, runOptions());
    // The order matters: the rows are compared first, and the procedure runs only when they match.
    // Its counts must then equal the trial's, so 40 links announced and 39 made also ends without
    // a commit, and the guard rolls the pass back.
    if (readRunRows(c, *tx, company) != planned || link(*tx) != m_lastRun) {
      ShowWarningMessage(m_presenter, kChanged);
      return false;
    }
    // Only this pass is logged; the trial writes no audit row.
    writeAudit(m_modules, m_session, *tx, QStringLiteral("PLANO_FILIAL"), QStringLiteral("Vincular Filiais"),
               group, m_lastRun);
    tx.commit();
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, kErrorPrefix + db::errorMessage(e));
    return false;
  }
  return true;
}

} // namespace ld::masterdata
