/*
 * Keeps the state behind four range edits and turns it into the selection the report procedures
 * take. Call open before the rest: it reads the two switches, resets the range numbers and finds
 * the head office. After that, an edit passes its text through EditEnter on focus and EditExit on
 * leaving, which updates text, number and name separately. The checks judge the texts as typed,
 * while choice and the two caption methods use the numbers, so a form has to keep both in step.
 */
#include "statements/BranchCostRange.h"

#include "framework/session/CompanyHeader.h"
#include "framework/session/SysControl.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace ld::statements {

namespace {

// Shown in place of a name, so a code that was looked up without success differs from one that has
// not been looked up, whose name is empty.
const QString kNone = QStringLiteral("<<>>");

// Pads to five digits without cutting longer numbers: 3 gives "00003", while 123456 stays
// "123456".
QString rangeEnds(const QString& label, int first, const QString& firstName, int last,
                  const QString& lastName) {
  return label + QString::number(first).rightJustified(5, u'0') + QLatin1Char('-') + firstName +
         QStringLiteral("  à  ") + QString::number(last).rightJustified(5, u'0') + QLatin1Char('-') +
         lastName;
}

} // namespace

BranchCostRange::BranchCostRange(fw::TsysControl& session, db::Connection& connection)
    : m_session(session), m_connection(connection) {
  m_names.fill(QString());
}

// The order of the tests matters: companyHeader() is consulted after hasCompanyHeader() has
// confirmed there is one, and its version is judged only when it is not empty.
bool BranchCostRange::readsBranchTable() const {
  // Without an installed header (or its version) the database is a current one.
  return !fw::hasCompanyHeader() || fw::companyHeader().DatabaseVersion.isEmpty() ||
         fw::companyHeader().readsBranchTable();
}

bool BranchCostRange::open() {
  const fw::PropertyList& p = m_session.CompanyProperties;
  // Exactly "S" turns a switch on; other text, including a lower-case "s", leaves it off.
  UseBranches = p.value(QStringLiteral("pr_filial")) == QLatin1String("S");
  UseCostCentres = p.value(QStringLiteral("pr_centro_custo")) == QLatin1String("S");
  m_values.fill(0);

  db::TransactionOptions options;
  options.readOnly = true;
  db::Transaction tx(m_connection, options);
  tx.start();
  // Evaluated once, because the choice of SQL and the later setParam must agree: PEXERCICIO exists
  // only in the procedure's query.
  const bool table = readsBranchTable();
  db::Statement q(
      m_connection, tx,
      table ? QStringLiteral("select first 1 ID_FILIAL, FL_NOME from FILIAL where ID_EMPRESA = "
                             ":EMPRESA and FL_MATRIZ = 'S' order by ID_FILIAL")
            : QStringLiteral("select first 1 RID_FILIAL, RFL_NOME from SP_LOCATE_FILIAIS(:PEXERCICIO) "
                             "where RID_EMPRESA = :EMPRESA and RFL_MATRIZ = 'S'"));
  q.setParam(QStringLiteral("EMPRESA"), m_session.Empresa);
  if (!table) q.setParam(QStringLiteral("PEXERCICIO"), m_session.GetPeriodStart());
  q.open(tx);
  // On this exit the switches are already set and the numbers are zero, but the head office fields
  // keep what they held before.
  if (!q.fetch()) return false;
  HeadOfficeBranch = static_cast<int>(q.value(0).toInt());
  HeadOfficeName = q.value(1).toString().trimmed();
  q.close();
  // Sets the numbers and leaves the edit texts alone. checkBranches skips the branch pair in this
  // mode, so the empty texts do no harm there.
  if (!UseBranches) {
    setValue(RangeField::InitialBranch, HeadOfficeBranch);
    setValue(RangeField::FinalBranch, HeadOfficeBranch);
  }
  return true;
}

// The whole trimmed text must be a number: " 12 " gives 12, while "12a", an empty text and a value
// too large for int give 0. A minus sign is accepted, so "-3" gives -3 and callers test for values
// above 0.
int BranchCostRange::codeNumber(const QString& text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  return ok ? n : 0;
}

// The baseline comes from the text passed in, not from the stored range number.
void BranchCostRange::EditEnter(RangeField field, const QString& text) {
  setText(field, text);
  EnteredValue = codeNumber(text);
}

// Compares numbers, not texts. Entering with "3" and leaving with "003" stores the new text but
// returns false and keeps the name. Clearing the edit instead gives 0, which differs from 3, so
// the range end becomes 0 and the name "<<>>".
bool BranchCostRange::EditExit(RangeField field, const QString& text) {
  setText(field, text);
  const int number = codeNumber(text);
  if (number == EnteredValue) return false;
  setValue(field, number);
  const bool branch = field == RangeField::InitialBranch || field == RangeField::FinalBranch;
  m_names[index(field)] = branch ? branchName(number) : costCentreName(number);
  // Enter keeps the focus in the edit: the next exit compares with this.
  EnteredValue = number;
  return true;
}

QString BranchCostRange::branchName(int branch) const {
  // Answered without a query, so clearing an edit does not touch the database.
  if (branch < 1) return kNone;
  db::TransactionOptions options;
  options.readOnly = true;
  db::Transaction tx(m_connection, options);
  tx.start();
  const bool table = readsBranchTable();
  db::Statement q(
      m_connection, tx,
      table ? QStringLiteral("select FL_NOME from FILIAL where ID_EMPRESA = :EMPRESA and ID_FILIAL = :ID")
            : QStringLiteral("select RFL_NOME from SP_LOCATE_FILIAIS(:PEXERCICIO) where RID_EMPRESA = "
                             ":EMPRESA and RID_FILIAL = :ID"));
  q.setParam(QStringLiteral("EMPRESA"), m_session.Empresa);
  if (!table) q.setParam(QStringLiteral("PEXERCICIO"), m_session.GetPeriodStart());
  q.setParam(QStringLiteral("ID"), branch);
  q.open(tx);
  return q.fetch() ? q.value(0).toString().trimmed() : kNone;
}

// Unlike branchName, this reads the same table whatever the database version, so it needs no
// period parameter.
QString BranchCostRange::costCentreName(int costCentre) const {
  if (costCentre < 1) return kNone;
  db::TransactionOptions options;
  options.readOnly = true;
  db::Transaction tx(m_connection, options);
  tx.start();
  db::Statement q(m_connection, tx,
                  QStringLiteral("select CU_DESCRICAO from CENTRO_CUSTO where ID_EMPRESA = :EMPRESA and "
                                 "ID_CUSTO = :ID"));
  q.setParam(QStringLiteral("EMPRESA"), m_session.Empresa);
  q.setParam(QStringLiteral("ID"), costCentre);
  q.open(tx);
  return q.fetch() ? q.value(0).toString().trimmed() : kNone;
}

namespace {

// Exactly one end empty, or the start above the end (as numbers).
bool badPair(const QString& first, const QString& last) {
  // Emptiness is tested apart from the numbers because codeNumber gives 0 for both an empty text
  // and "0".
  const bool a = first.trimmed().isEmpty();
  const bool b = last.trimmed().isEmpty();
  if (a != b) return true;
  // As numbers "9" to "10" is in order, though as text "9" would sort after "10". Equal ends pass,
  // and so do two empty ones, since 0 is not above 0.
  return BranchCostRange::codeNumber(first) > BranchCostRange::codeNumber(last);
}

} // namespace

QString BranchCostRange::checkBranches() const {
  if (UseBranches && badPair(text(RangeField::InitialBranch), text(RangeField::FinalBranch)))
    return QStringLiteral("Preencha a seleção de filiais corretamente !!!");
  return QString();
}

QString BranchCostRange::checkCostCentres() const {
  static const QString message = QStringLiteral("Preencha a seleção de centro de custo corretamente !!!");
  if (!UseCostCentres) return QString();
  if (badPair(text(RangeField::InitialCostCentre), text(RangeField::FinalCostCentre))) return message;
  // The pair has passed by now, so a filled start means the final cost centre is filled too.
  if (UseBranches && !text(RangeField::InitialCostCentre).trimmed().isEmpty() &&
      text(RangeField::FinalBranch).trimmed().isEmpty())
    return message;
  return QString();
}

// The second block runs after the first so that "C" replaces "F" while the branch range stays
// filled. Branches 1 to 3 with cost centres 10 to 20 give type "C" carrying both ranges; without
// the cost centres the same branches give "F". If neither block applies, the defaults remain: "G"
// and zeros.
RangeChoice BranchCostRange::choice() const {
  RangeChoice c;
  const int fi = value(RangeField::InitialBranch);
  const int ff = value(RangeField::FinalBranch);
  const int ci = value(RangeField::InitialCostCentre);
  const int cf = value(RangeField::FinalCostCentre);
  if (UseBranches && fi > 0 && ff > 0) {
    c.type = QStringLiteral("F");
    c.initialBranch = fi;
    c.finalBranch = ff;
  }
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
  const int fi = value(RangeField::InitialBranch);
  const int ff = value(RangeField::FinalBranch);
  // The switch has to be tested as well: without branches open puts the head office in both ends,
  // so the numbers alone would produce a caption.
  if (!UseBranches || fi <= 0 || ff <= 0) return QString();
  return rangeEnds(QStringLiteral("Estabelecimento: "), fi, name(RangeField::InitialBranch), ff,
                   name(RangeField::FinalBranch));
}

QString BranchCostRange::costCentreRangeText() const {
  const int ci = value(RangeField::InitialCostCentre);
  const int cf = value(RangeField::FinalCostCentre);
  if (!UseCostCentres || ci <= 0 || cf <= 0) return QString();
  return rangeEnds(QStringLiteral("Centro Custo: "), ci, name(RangeField::InitialCostCentre), cf,
                   name(RangeField::FinalCostCentre));
}

} // namespace ld::statements
