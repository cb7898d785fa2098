/*
 * Keeps the rows of a detail query in step with a master record and writes their cached changes
 * through a connection and transaction the caller supplies. open() fills the query's parameters
 * from the master and remembers it; applyUpdates() later walks the removed rows, then the changed
 * ones, and links added rows to that master before dispatch() hands each change to the screen's
 * hook or to generated SQL. Writing does not settle the cache by itself: the caller follows with
 * commitUpdates() or cancelUpdates().
 */
#include "framework/record/RecordEditorDetail.h"

#include "framework/data/SqlBuilder.h"

#include <QVariant>

#include <stdexcept>
#include <utility>

namespace ld::fw {

void setComponentTag(QObject* component, int tag) {
  if (component) component->setProperty("Tag", tag);
}

int componentTag(const QObject* component) {
  return component ? component->property("Tag").toInt() : 0;
}

// Tag 0 leaves whatever tag the query object already carries.
RecordDetail::RecordDetail(SqlQuery& query, int tag) : m_query(&query) {
  if (tag != 0) setComponentTag(&query, tag);
}

// Only the master's address is kept, and linkToMaster() reads through it again at the save, so the
// master must still exist then. A parameter with no master field of its name is not set here.
void RecordDetail::open(const TDataSet& master) {
  m_master = &master;
  if (!m_query) return;
  m_query->close();
  for (const QString& name : m_query->paramNames())
    if (const TField* f = master.findField(name)) m_query->setParam(name, f->value());
  m_query->open();
}

void RecordDetail::close() {
  if (m_query) m_query->close();
}

void RecordDetail::checkBrowseMode() {
  if (!m_query || !m_query->isEditing()) return;
  m_query->post();
}

void RecordDetail::applyUpdates(db::Connection& connection, db::Transaction& transaction) {
  if (!m_query || !m_query->isActive() || !m_query->updatesPending()) return;
  SqlQuery& q = *m_query;
  // Removed rows first, so that a row added again under the same key does
  // not meet the old one.
  const std::vector<std::vector<db::Value>> removed = q.deletedRecords();
  for (const auto& row : removed) {
    // deletedRow() and deletedValue() see the removed row through this pointer. It aims into the
    // local list, so it is cleared after each row and also when the write throws; otherwise it
    // would dangle.
    m_deletedRow = &row;
    try {
      dispatch(TUpdateKind::Delete, connection, transaction);
    } catch (...) {
      m_deletedRow = nullptr;
      throw;
    }
    m_deletedRow = nullptr;
  }
  // The loop moves the query's cursor because dispatch() works on the current row; the user's
  // position is put back afterwards if it is still in range.
  const int current = q.currentIndex();
  for (int row = 0; row < q.recordCount(); ++row) {
    const TUpdateStatus status = q.updateStatus(row);
    if (status == TUpdateStatus::Unmodified) continue;
    q.moveTo(row);
    if (status == TUpdateStatus::Inserted) {
      // The insert is built from the row's own fields, so the link values must be in place before
      // dispatch.
      linkToMaster();
      dispatch(TUpdateKind::Insert, connection, transaction);
    } else {
      dispatch(TUpdateKind::Modify, connection, transaction);
    }
  }
  if (current >= 0 && current < q.recordCount()) q.moveTo(current);
}

void RecordDetail::commitUpdates() {
  if (m_query) m_query->commitUpdates();
}

void RecordDetail::cancelUpdates() {
  if (m_query) m_query->cancelUpdates();
}

bool RecordDetail::hasPendingUpdates() const {
  return m_query && m_query->updatesPending();
}

void RecordDetail::dispatch(TUpdateKind kind, db::Connection& connection, db::Transaction& transaction) {
  if (onUpdateRecord)
    onUpdateRecord(kind);
  else
    applyThroughUpdateObject(kind, connection, transaction);
}

// A row added under the master takes the master's values of the fields
// that link the two (the query's parameters), which a new master only has
// now that it is written.
void RecordDetail::linkToMaster() {
  if (!m_master) return;
  SqlQuery& q = *m_query;
  // The row enters edit at the first field that really differs, and is posted once after the loop;
  // a row already linked is left alone. Values are compared after conversion to the target's type,
  // so a mere difference of type is no change.
  bool editing = false;
  for (const QString& name : q.paramNames()) {
    const TField* source = m_master->findField(name);
    TField* target = q.findField(name);
    if (!source || !target || source->isNull() || target->value() == target->convert(source->value()))
      continue;
    if (!editing) {
      // The row is changed by the save itself, not by the user: the hooks
      // that put the master in edit stay out of it.
      const TDataSet::Event before = std::exchange(q.beforeEdit, nullptr);
      q.edit();
      q.beforeEdit = before;
      editing = true;
    }
    target->setValue(source->value());
  }
  if (editing) q.post();
}

void RecordDetail::applyThroughUpdateObject(TUpdateKind kind, db::Connection& connection,
                                            db::Transaction& transaction) {
  if (UpdateTable.isEmpty())
    throw std::logic_error(QStringLiteral("Detalhe [%1] sem tabela de atualização.")
                               .arg(m_query ? m_query->objectName() : QString())
                               .toStdString());
  SqlQuery statement(connection, &transaction);
  switch (kind) {
  case TUpdateKind::Insert:
    CreateSQLInsert(statement, UpdateTable, *m_query);
    break;
  case TUpdateKind::Modify:
    CreateSQLUpdate(statement, UpdateTable, false, false, *m_query, UpdateKeyFields);
    break;
  case TUpdateKind::Delete: {
    // The removed row is no longer the query's current one, so its key values come from the saved
    // copy, in the same order as UpdateKeyFields.
    QList<db::Value> keys;
    for (const QString& name : UpdateKeyFields)
      keys << deletedValue(name);
    DeleteSQL(statement, UpdateTable, false, false, UpdateKeyFields, keys);
    break;
  }
  }
}

db::Value RecordDetail::deletedValue(const QString& fieldName) const {
  if (!m_deletedRow || !m_query) return {};
  // A field's index in the query is also its position in the saved row.
  const int index = m_query->fields().indexOf(fieldName);
  if (index < 0 || index >= static_cast<int>(m_deletedRow->size())) return {};
  return (*m_deletedRow)[static_cast<size_t>(index)];
}

} // namespace ld::fw
