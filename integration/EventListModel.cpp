/*
 * Keeps the event rows in a vector and tells attached views about changes to it. Outside a bulk
 * update a change sends its own insert, remove, reset or data signal; inside one, the single reset
 * opened by the outermost begin covers them all.
 */
#include "integration/EventListModel.h"

namespace ld::integration {

// A valid parent is a cell, and the cells of this flat table have no children.
int EventListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int EventListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant EventListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount) return {};
  const RowData& r = rowData(index.row());
  if (role == Qt::DisplayRole) return r.texts.value(index.column());
  if (role == ImageIndexRole) {
    if (index.column() == ColCode) return r.codeImage;
    if (index.column() == ColState) return r.stateImage;
  }
  return {};
}

int EventListModel::rowOf(const TEvento* event) const {
  for (size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].event.get() == event) return static_cast<int>(i);
  return -1;
}

void EventListModel::appendRow(RowData row) {
  const int at = rowCount();
  if (!m_bulk) beginInsertRows(QModelIndex(), at, at);
  m_rows.push_back(std::move(row));
  if (!m_bulk) endInsertRows();
}

void EventListModel::updateRow(int row, RowData data) {
  // Throws std::out_of_range for a bad row, while removeRowAt ignores one.
  m_rows.at(static_cast<size_t>(row)) = std::move(data);
  if (!m_bulk) emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void EventListModel::removeRowAt(int row) {
  if (row < 0 || row >= rowCount()) return;
  if (!m_bulk) beginRemoveRows(QModelIndex(), row, row);
  m_rows.erase(m_rows.begin() + row);
  if (!m_bulk) endRemoveRows();
}

void EventListModel::clear() {
  if (!m_bulk) beginResetModel();
  m_rows.clear();
  if (!m_bulk) endResetModel();
}

void EventListModel::beginBulkUpdate() {
  if (m_bulk++ == 0) beginResetModel();
}

void EventListModel::endBulkUpdate() {
  // An end without a begin is ignored. After two begins, the first end takes m_bulk from 2 to 1
  // and the second closes the reset.
  if (m_bulk > 0 && --m_bulk == 0) endResetModel();
}

} // namespace ld::integration
