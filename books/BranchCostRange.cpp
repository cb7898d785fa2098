/*
 * Holds the ends of a report's branch and cost-centre ranges as parallel arrays of typed texts,
 * accepted numbers and looked-up names, and turns them into checks, a procedure selection and
 * heading texts. open comes first, because the checks, the selection and the headings depend on
 * the switches and the head office it reads. EditEnter and EditExit then feed the arrays as the
 * user moves through the edits. The checks look at the texts, while the selection and the headings
 * look at the numbers, so a text stored through setText alone does not reach the selection.
 */
#include "books/BranchCostRange.h"

#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace ld::books {

namespace {

const QString kNone = QStringLiteral("<<>>");

} // namespace

// " 007 " gives 7; "12a", an empty text or a number too large for an int gives 0, which the rest
// of the class treats as no code.
int rangeNumber(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

// The order of the tests matters: the header is asked for its version only once it is known to be
// installed.
bool readsBranchTable() {
  // Without an installed header (or its version) the database is a current one.
  return !fw::hasCompanyHeader() || fw::companyHeader().DatabaseVersion.isEmpty() ||
         fw::companyHeader().readsBranchTable();
}

QString rangeEndsText(const QString& label, const QString& separator, const QString& firstCode,
                      const QString& firstName, const QString& lastCode, const QString& lastName) {
  // The padding never cuts: "3" becomes "00003", a six-digit code keeps all its digits.
  return label + firstCode.trimmed().rightJustified(5, u'0') + QLatin1Char('-') + firstName + separator +
         lastCode.trimmed().rightJustified(5, u'0') + QLatin1Char('-') + lastName;
}

BranchCostRange::BranchCostRange(fw::TsysControl& session, fw::TsysDataModules& modules)
    : m_session(session), m_modules(modules) {}

namespace {

// Runs a read in the given transaction, or in a read-only one of its own.
template <typename Read> auto inTransaction(db::Connection& connection, db::Transaction* given, Read&& read) {
  // A given transaction is used as it stands: starting and ending it stay with whoever passed it
  // to setTransaction.
  if (given) return read(*given);
  db::TransactionOptions options;
  options.readOnly = true;
  db::Transaction tx(connection, options);
  tx.start();
  // The statement and this transaction are gone once the call returns, so a read must hand back
  // plain values, as the numbers and strings here are.
  return read(tx);
}

} // namespace

std::optional<std::pair<int, QString>> BranchCostRange::readHeadOffice() const {
  db::Connection& connection = m_modules.VantorServer();
  return inTransaction(connection, m_transaction, [&](db::Transaction& tx) {
    const bool table = readsBranchTable();
    // Both queries give the number first and the name second, so the fetch below can read by
    // position. In the table, several branches marked as head office resolve to the lowest
    // ID_FILIAL.
    db::Statement q(
        connection, tx,
        table ? QStringLiteral("select first 1 ID_FILIAL, FL_NOME from FILIAL where ID_EMPRESA = "
                               ":EMPRESA and FL_MATRIZ = 'S' order by ID_FILIAL")
              : QStringLiteral("select first 1 RID_FILIAL, RFL_NOME from SP_LOCATE_FILIAIS(:PEXERCICIO) "
                               "where RID_EMPRESA = :EMPRESA and RFL_MATRIZ = 'S'"));
    q.setParam(QStringLiteral("EMPRESA"), m_session.Empresa);
    // Only the procedure's text contains this parameter, so it is bound only on that path.
    if (!table) q.setParam(QStringLiteral("PEXERCICIO"), m_session.GetPeriodStart());
    q.open(tx);
    std::optional<std::pair<int, QString>> office;
    if (q.fetch())
      office = std::make_pair(static_cast<int>(q.value(0).toInt()), q.value(1).toString().trimmed());
    return office;
  });
}

bool BranchCostRange::open() {
  const fw::PropertyList& p = m_session.CompanyProperties;
  UseBranches = p.value(QStringLiteral("pr_filial")) == QLatin1String("S");
  UseCostCentres = p.value(QStringLiteral("pr_centro_custo")) == QLatin1String("S");
  // Cleared before the early return, so that a company without a head office keeps no numbers from
  // an earlier open.
  m_values.fill(0);
  const auto office = readHeadOffice();
  if (!office) return false;
  HeadOfficeBranch = office->first;
  HeadOfficeName = office->second;
  // choice tests UseBranches before it looks at these ends: with head office 1 and no cost centres
  // chosen it still gives "G", not "F".
  if (!UseBranches) {
    setValue(RangeEdit::InitialBranch, HeadOfficeBranch);
    setValue(RangeEdit::FinalBranch, HeadOfficeBranch);
  }
  return true;
}

void BranchCostRange::EditEnter(RangeEdit field, const QString& text) {
  setText(field, text);
  EnteredValue = rangeNumber(text);
}

bool BranchCostRange::EditExit(RangeEdit field, const QString& text) {
  setText(field, text);
  const int number = rangeNumber(text);
  // Numbers are compared, not texts: "3" retyped as "003" costs no query, yet the new text is
  // already stored for the checks.
  if (number == EnteredValue) return false;
  setValue(field, number);
  const bool branch = field == RangeEdit::InitialBranch || field == RangeEdit::FinalBranch;
  m_names[index(field)] = branch ? branchName(number) : costCentreName(number);
  // Enter keeps the focus in the edit: the next exit compares with this.
  EnteredValue = number;
  return true;
}

QString BranchCostRange::branchName(int branch) const {
  // 0 is what an empty or unreadable text gives, so it is answered without a query.
  if (branch < 1) return kNone;
  db::Connection& connection = m_modules.VantorServer();
  return inTransaction(connection, m_transaction, [&](db::Transaction& tx) {
    const bool table = readsBranchTable();
    db::Statement q(
        connection, tx,
        table ? QStringLiteral("select FL_NOME from FILIAL where ID_EMPRESA = :EMPRESA and ID_FILIAL = :ID")
              : QStringLiteral("select RFL_NOME from SP_LOCATE_FILIAIS(:PEXERCICIO) where "
                               "RID_EMPRESA = :EMPRESA and RID_FILIAL = :ID"));
    q.setParam(QStringLiteral("EMPRESA"), m_session.Empresa);
    if (!table) q.setParam(QStringLiteral("PEXERCICIO"), m_session.GetPeriodStart());
    q.setParam(QStringLiteral("ID"), branch);
    q.open(tx);
    return q.fetch() ? q.value(0).toString().trimmed() : kNone;
  });
}

QString BranchCostRange::costCentreName(int costCentre) const {
  if (costCentre < 1) return kNone;
  db::Connection& connection = m_modules.VantorServer();
  return inTransaction(connection, m_transaction, [&](db::Transaction& tx) {
    // Unlike the branches, cost centres come from the same table whatever the database version, so
    // no period is needed.
    db::Statement q(
        connection, tx,
        QStringLiteral(
            "select CU_DESCRICAO from CENTRO_CUSTO where ID_EMPRESA = :EMPRESA and ID_CUSTO = :ID"));
    q.setParam(QStringLiteral("EMPRESA"), m_session.Empresa);
    q.setParam(QStringLiteral("ID"), costCentre);
    q.open(tx);
    return q.fetch() ? q.value(0).toString().trimmed() : kNone;
  });
}

namespace {

// Exactly one end empty, or the start above the end (as numbers).
bool badPair(const QString& first, const QString& last) {
  // Two empty ends pass, since 0 is not above 0, and mean no restriction; "5" to "3" fails, "3" to
  // "3" passes.
  const bool a = first.trimmed().isEmpty();
  const bool b = last.trimmed().isEmpty();
  if (a != b) return true;
  return rangeNumber(first) > rangeNumber(last);
}

} // namespace

QString BranchCostRange::checkBranches() const {
  if (UseBranches && badPair(text(RangeEdit::InitialBranch), text(RangeEdit::FinalBranch)))
    return QStringLiteral("Preencha a seleção de filiais corretamente !!!");
  return QString();
}

QString BranchCostRange::checkCostCentres() const {
  static const QString message = QStringLiteral("Preencha a seleção de centro de custo corretamente !!!");
  if (!UseCostCentres) return QString();
  if (badPair(text(RangeEdit::InitialCostCentre), text(RangeEdit::FinalCostCentre))) return message;
  // badPair has passed by now, so the pair is either filled or empty as a whole and testing its
  // initial end is enough.
  if (UseBranches && !text(RangeEdit::InitialCostCentre).trimmed().isEmpty() &&
      text(RangeEdit::FinalBranch).trimmed().isEmpty())
    return message;
  return QString();
}

RangeSelection BranchCostRange::choice() const {
  RangeSelection c;
  c.type = QStringLiteral("G");
  const int fi = value(RangeEdit::InitialBranch);
  const int ff = value(RangeEdit::FinalBranch);
  const int ci = value(RangeEdit::InitialCostCentre);
  const int cf = value(RangeEdit::FinalCostCentre);
  if (UseBranches && fi > 0 && ff > 0) {
    c.type = QStringLiteral("F");
    c.initialBranch = fi;
    c.finalBranch = ff;
  }
  // Comes after the branch step and replaces only the type: branches 1 to 3 with cost centres 10
  // to 20 give "C" with all four ends set. Without branches and with head office 1, the branch
  // range becomes 1 to 1.
  if (ci > 0 && cf > 0) {
    if (!UseBranches) {
      c.initialBranch = HeadOfficeBranch;
      c.finalBranch = HeadOfficeBranch;
    }
    c.type = QStringLiteral("C");
    c.initialCostCentre = ci;
    c.finalCostCentre = cf;
  }
  return c;
}

QString BranchCostRange::branchRangeText() const {
  const int fi = value(RangeEdit::InitialBranch);
  const int ff = value(RangeEdit::FinalBranch);
  // One end at 0 is enough to leave the line out, so a heading never shows half a range.
  if (!UseBranches || fi <= 0 || ff <= 0) return QString();
  return rangeEndsText(QStringLiteral("Estabelecimento: "), QStringLiteral("  à  "), QString::number(fi),
                       name(RangeEdit::InitialBranch), QString::number(ff), name(RangeEdit::FinalBranch));
}

QString BranchCostRange::costCentreRangeText() const {
  const int ci = value(RangeEdit::InitialCostCentre);
  const int cf = value(RangeEdit::FinalCostCentre);
  if (!UseCostCentres || ci <= 0 || cf <= 0) return QString();
  return rangeEndsText(QStringLiteral("Centro Custo: "), QStringLiteral("  à  "), QString::number(ci),
                       name(RangeEdit::InitialCostCentre), QString::number(cf),
                       name(RangeEdit::FinalCostCentre));
}

} // namespace ld::books
