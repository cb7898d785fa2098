/*
 * Reopens detail rows with parameters taken from the master record and posts an edit in progress
 * on request; saving is left to derived classes, since both update methods do nothing here.
 */
#include "framework/RecordEditorDetail.h"

#include <QVariant>

namespace ld::fw {

void setComponentTag(QObject* component, int tag) {
  if (component) component->setProperty("Tag", tag);
}

int componentTag(const QObject* component) {
  return component ? component->property("Tag").toInt() : 0;
}

RecordDetail::RecordDetail(SqlQuery& query, int tag) : m_query(&query) {
  // Tag 0 keeps the tag the dataset already has.
  if (tag != 0) setComponentTag(&query, tag);
}

void RecordDetail::open(const TDataSet& master) {
  // Null once the query object has been destroyed.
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

void RecordDetail::applyUpdates(db::Connection&, db::Transaction&) {}

void RecordDetail::cancelUpdates() {}

} // namespace ld::fw
