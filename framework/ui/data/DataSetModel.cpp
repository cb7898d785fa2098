/*
 * Maps a dataset onto grid rows and columns. A change of records or state resets the whole model
 * through rebuild(), which lists the visible fields anew; a change of one field repaints one cell.
 * Rows and records differ by one below a record being inserted, so code must go through
 * recordOfRow() to get from a row to a record. The dataset is not owned and may disappear first.
 */
#include "framework/ui/data/DataSetModel.h"

namespace ld::fw {

DataSetModel::DataSetModel(TDataSet* dataSet, QObject* parent) : QAbstractTableModel(parent) {
  setDataSet(dataSet);
}

void DataSetModel::setDataSet(TDataSet* dataSet) {
  if (m_dataSet) disconnect(m_dataSet, nullptr, this, nullptr);
  m_dataSet = dataSet;
  if (dataSet) {
    connect(dataSet, &TDataSet::recordsChanged, this, &DataSetModel::rebuild);
    connect(dataSet, &TDataSet::stateChanged, this, &DataSetModel::rebuild);
    connect(dataSet, &TDataSet::fieldChanged, this, &DataSetModel::onFieldChanged);
    // The QPointer is already null when destroyed() arrives, so rebuild() leaves an empty model.
    connect(dataSet, &QObject::destroyed, this, &DataSetModel::rebuild);
  }
  rebuild();
}

void DataSetModel::rebuild() {
  beginResetModel();
  m_columns.clear();
  if (m_dataSet && m_dataSet->isActive())
    for (const auto& f : m_dataSet->fields())
      if (f->visible()) m_columns << f->index();
  endResetModel();
}

TField* DataSetModel::fieldAt(int column) const {
  if (!m_dataSet || column < 0 || column >= m_columns.size()) return nullptr;
  return &m_dataSet->fields().at(m_columns[column]);
}

// Needs a dataset; callers test for one first. With five records and an insert at position 2, rows
// 0 and 1 are records 0 and 1, row 2 gives -1, and row 5 is record 4.
int DataSetModel::recordOfRow(int row) const {
  const int insertAt = m_dataSet->insertPosition();
  if (insertAt < 0 || row < insertAt) return row;
  return row == insertAt ? -1 : row - 1;
}

bool DataSetModel::showsBuffer(int row) const {
  if (m_dataSet->state() == TDataSetState::Insert) return row == m_dataSet->insertPosition();
  return m_dataSet->state() == TDataSetState::Edit && row == m_dataSet->currentIndex();
}

int DataSetModel::currentRow() const {
  if (!m_dataSet || !m_dataSet->isActive()) return -1;
  if (m_dataSet->state() == TDataSetState::Insert) return m_dataSet->insertPosition();
  return m_dataSet->currentIndex();
}

void DataSetModel::setCurrentRow(int row) {
  if (!m_dataSet || !m_dataSet->isActive() || row == currentRow()) return;
  // The row being inserted has no record to move to and is ignored.
  const int record = recordOfRow(row);
  if (record >= 0 && record < m_dataSet->recordCount()) m_dataSet->moveTo(record);
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !m_dataSet || !m_dataSet->isActive()) return 0;
  return m_dataSet->recordCount() + (m_dataSet->state() == TDataSetState::Insert ? 1 : 0);
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
  const TField* f = fieldAt(index.column());
  if (!f || index.row() < 0 || index.row() >= rowCount()) return {};
  if (role == Qt::TextAlignmentRole) {
    const bool number = isIntegerType(f->dataType()) || isDecimalType(f->dataType());
    return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
  }
  if (role != Qt::DisplayRole) return {};
  // The buffer row reads the field itself, which holds unsaved values; other rows read stored
  // records by index.
  if (showsBuffer(index.row())) return f->asString();
  const int record = recordOfRow(index.row());
  if (record < 0) return {};
  return TField::displayText(m_dataSet->recordValue(record, f->index()));
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  const TField* f = fieldAt(section);
  return f ? QVariant(f->displayLabel()) : QVariant();
}

void DataSetModel::onFieldChanged(int fieldIndex) {
  const int column = static_cast<int>(m_columns.indexOf(fieldIndex));
  const int row = currentRow();
  // Hidden fields have no column, and without a current row there is nothing to repaint.
  if (column < 0 || row < 0) return;
  const QModelIndex i = index(row, column);
  emit dataChanged(i, i, {Qt::DisplayRole});
}

} // namespace ld::fw
