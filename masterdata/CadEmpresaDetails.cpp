/*
 * Keeps the two child datasets of a company and writes their changes inside the transaction the
 * caller passes in. Each open() takes a snapshot of the rows as read; hasPendingUpdates() and
 * applyUpdates() compare the current rows with it to decide between insert, update and nothing.
 * New rows go through a stored procedure with the master's company code, changed ones through a
 * generated UPDATE that must hit one row. The snapshots are not refreshed by a write, so the
 * details have to be opened again after a successful save before the next one.
 */
#include "masterdata/CadEmpresaDetails.h"

#include "framework/base/Messages.h"
#include "framework/data/SqlBuilder.h"
#include "framework/data/SqlBuilderProc.h"
#include "framework/data/SysTable.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"

namespace ld::masterdata {

using namespace ld::fw;

namespace {

const QString kDetailsCompany = QStringLiteral("ID_EMPRESA");
const QString kBranch = QStringLiteral("ID_FILIAL");
const QString kOldCompany = QStringLiteral("OLD_ID_EMPRESA");
const QString kOldBranch = QStringLiteral("OLD_ID_FILIAL");

// Values in field order, so two snapshots of the same query can be compared position by position.
// The OLD_ columns are part of it.
std::vector<db::Value> rowValues(const TDataSet& set) {
  std::vector<db::Value> values;
  for (const auto& f : set.fields())
    values.push_back(f->value());
  return values;
}

// The OLD_ columns are read, never written.
void protectOldColumns(TDataSet& set) {
  for (const auto& f : set.fields())
    if (f->fieldName().startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive)) f->setTag(-1);
}

void runUpdate(db::Connection& connection, db::Transaction& transaction, const SqlCommand& command) {
  db::Statement s(connection, transaction, command.text());
  for (const auto& p : command.params)
    s.setParam(p.first, p.second);
  s.execute(transaction);
  // An UPDATE that matches no row is not an error to the database. Without this check a row
  // deleted in the meantime would pass as saved.
  if (s.affectedRows() != 1) RaiseSysDatabaseError(QStringLiteral("Registro não encontrado !"));
}

qint64 masterCode(const TSysTable& master) {
  return master.fieldByName(kDetailsCompany).asInteger();
}

} // namespace

// --- Branches --------------------------------------------------------------------------------

FiliaisDetail::FiliaisDetail(SqlQuery& query, TSysTable& master) : RecordDetail(query), m_master(master) {}

// Rebuilds the snapshot by walking the rows, then puts the cursor back where it was. Pending
// deletions are forgotten here, while m_saved is left alone so that savedBranches() still answers
// after the re-read that follows a save.
void FiliaisDetail::open(const TDataSet& master) {
  RecordDetail::open(master);
  SqlQuery& q = dataSet();
  protectOldColumns(q);
  m_stored.clear();
  m_deleted.clear();
  const int current = q.currentIndex();
  for (int row = 0; row < q.recordCount(); ++row) {
    q.moveTo(row);
    m_stored[{q.fieldByName(kOldCompany).asInteger(), q.fieldByName(kOldBranch).asInteger()}] = rowValues(q);
  }
  if (current >= 0 && current < q.recordCount()) q.moveTo(current);
}

// A row that was posted but never saved is out of Insert state, so the state alone cannot tell;
// its empty OLD_ID_FILIAL does.
bool FiliaisDetail::isStoredRow() const {
  const SqlQuery& q = dataSet();
  if (q.state() == TDataSetState::Insert || q.currentIndex() < 0) return false;
  const TField* old = q.findField(kOldBranch);
  return old && !old->isNull();
}

void FiliaisDetail::rememberDeletedRow() {
  // A branch added and removed before any save has nothing in the database to delete.
  if (!isStoredRow()) return;
  const SqlQuery& q = dataSet();
  m_deleted << QPair<qint64, qint64>{q.fieldByName(kOldCompany).asInteger(),
                                     q.fieldByName(kOldBranch).asInteger()};
}

// Meant for rows that passed isStoredRow(), since it looks the snapshot up by the OLD_ key. A key
// absent from the snapshot counts as changed.
bool FiliaisDetail::rowChanged() const {
  const SqlQuery& q = dataSet();
  const auto it =
      m_stored.find({q.fieldByName(kOldCompany).asInteger(), q.fieldByName(kOldBranch).asInteger()});
  return it == m_stored.end() || it->second != rowValues(q);
}

// Stops at the first new or changed row. Although const, it moves the dataset's cursor while
// looking and restores it at the end.
bool FiliaisDetail::hasPendingUpdates() const {
  if (!m_deleted.isEmpty()) return true;
  SqlQuery& q = dataSet();
  const int current = q.currentIndex();
  bool pending = false;
  for (int row = 0; row < q.recordCount() && !pending; ++row) {
    q.moveTo(row);
    pending = !isStoredRow() || rowChanged();
  }
  if (current >= 0 && current < q.recordCount()) q.moveTo(current);
  return pending;
}

// Deletions go first, then the rows in grid order. With branch 1 untouched, 2 edited, 3 deleted
// and one new row, this runs one DELETE, one UPDATE and one procedure call, and m_saved becomes 1,
// 2 and the new number. m_deleted is kept, so a save that fails can be repeated with the same
// deletions.
void FiliaisDetail::applyUpdates(db::Connection& connection, db::Transaction& transaction) {
  SqlQuery& q = dataSet();
  const qint64 company = masterCode(m_master);
  QList<int> saved;
  for (const auto& key : m_deleted) {
    db::Statement s(
        connection, transaction,
        QStringLiteral("delete from FILIAL where ID_EMPRESA = :ID_EMPRESA and ID_FILIAL = :ID_FILIAL"));
    s.setParam(kDetailsCompany, static_cast<long long>(key.first));
    s.setParam(kBranch, static_cast<long long>(key.second));
    s.execute(transaction);
  }
  const int current = q.currentIndex();
  for (int row = 0; row < q.recordCount(); ++row) {
    q.moveTo(row);
    if (!isStoredRow()) {
      // A new branch: the procedure numbers it under the company's code
      // (which a new company only has now).
      db::StoredProc sp(connection, QStringLiteral("SP_INSERT_FILIAL"));
      SetStoredProcParams(sp, q, true, transaction);
      // Set after the row's own values, so that the master's code is the one used.
      sp.setParam(QStringLiteral("PID_EMPRESA"), static_cast<long long>(company));
      ExecStoredProc(sp, transaction);
      saved << static_cast<int>(sp.value(QStringLiteral("RID_FILIAL")).toInt());
      continue;
    }
    if (rowChanged())
      runUpdate(connection, transaction,
                buildUpdateSQL(QStringLiteral("FILIAL"), false, false, q, {kDetailsCompany, kBranch},
                               SessionFilter{}));
    // Unchanged rows are listed as well; the list holds what exists, not what was written.
    saved << static_cast<int>(q.fieldByName(kBranch).asInteger());
  }
  if (current >= 0 && current < q.recordCount()) q.moveTo(current);
  // Assigned only after every row went through, so an exception midway leaves the previous list.
  m_saved = saved;
}

// --- Switch row ---------------------------------------------------------------------------------

PropriedadesDetail::PropriedadesDetail(SqlQuery& query, TSysTable& master)
    : RecordDetail(query), m_master(master) {}

// An empty m_storedValues is what hasStoredRow() reads as "no row in the database", hence the
// clearing before the read. A row added to the dataset later does not touch it and is therefore
// inserted on save.
void PropriedadesDetail::open(const TDataSet& master) {
  RecordDetail::open(master);
  SqlQuery& q = dataSet();
  protectOldColumns(q);
  m_storedValues.clear();
  m_storedGrade.clear();
  if (q.recordCount() > 0) {
    q.first();
    m_storedValues = rowValues(q);
    m_storedGrade = q.fieldByName(QStringLiteral("PR_GRAU")).asString().trimmed();
  }
}

bool PropriedadesDetail::hasPendingUpdates() const {
  const SqlQuery& q = dataSet();
  if (q.recordCount() == 0) return false;
  return !hasStoredRow() || rowValues(q) != m_storedValues;
}

// After the insert branch hasStoredRow() is still false, so a second call without open() in
// between would insert again.
void PropriedadesDetail::applyUpdates(db::Connection& connection, db::Transaction& transaction) {
  SqlQuery& q = dataSet();
  if (q.recordCount() == 0) return;
  q.first();
  if (!hasStoredRow()) {
    db::StoredProc sp(connection, QStringLiteral("SP_INSERT_PROPRIEDADES_EMPRESA"));
    SetStoredProcParams(sp, q, true, transaction);
    sp.setParam(QStringLiteral("PID_EMPRESA"), static_cast<long long>(masterCode(m_master)));
    ExecStoredProc(sp, transaction);
    return;
  }
  if (rowValues(q) != m_storedValues)
    runUpdate(connection, transaction,
              buildUpdateSQL(QStringLiteral("PROPRIEDADE_EMPRESA"), false, false, q, {kDetailsCompany},
                             SessionFilter{}));
}

} // namespace ld::masterdata
