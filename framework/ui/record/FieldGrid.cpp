/*
 * Shows one record of a dataset as caption and value rows and writes typed values back. User edits
 * arrive from the cells or from a combo and meet in typeInto(), which starts the edit if needed,
 * stores the value and calls refresh(). Changes signalled by the dataset lead to refresh() as
 * well. m_filling is true while the grid itself changes cells or stores a value, so that its own
 * updates are not taken for typing. Grid row numbers are also indexes into m_rows.
 */
#include "framework/ui/record/FieldGrid.h"

#include "framework/record/RecordEditor.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>

namespace ld::fw {

namespace {
constexpr int kCaptionWidth = 170;
} // namespace

FieldGrid::FieldGrid(RecordEditor& editor, TDataSet& dataSet, QWidget* parent)
    : QTableWidget(0, 2, parent), m_editor(editor), m_dataSet(&dataSet) {
  horizontalHeader()->setVisible(false);
  verticalHeader()->setVisible(false);
  horizontalHeader()->setStretchLastSection(true);
  setColumnWidth(0, kCaptionWidth);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  connect(this, &QTableWidget::cellChanged, this, &FieldGrid::cellEdited);
  connect(&dataSet, &TDataSet::fieldChanged, this, [this] {
    // Skipped while typeInto() is storing a value, as it refreshes once itself when the write is
    // over.
    if (!m_filling) refresh();
  });
  connect(&dataSet, &TDataSet::stateChanged, this, &FieldGrid::refresh);
  connect(&dataSet, &TDataSet::recordsChanged, this, &FieldGrid::refresh);
  connect(&dataSet, &TDataSet::currentChanged, this, &FieldGrid::refresh);
}

int FieldGrid::addRow(const Row& row) {
  const int r = static_cast<int>(m_rows.size());
  m_rows.append(row);
  // Creating and setting items emits cellChanged, which would reach typeInto() for a half-built
  // row without this guard.
  const QScopedValueRollback<bool> filling(m_filling, true);
  insertRow(r);
  auto* caption = new QTableWidgetItem(row.caption);
  caption->setFlags(Qt::ItemIsEnabled);
  setItem(r, 0, caption);
  setItem(r, 1, new QTableWidgetItem);
  if (!row.pickList.isEmpty()) {
    auto* combo = new QComboBox(this);
    combo->setObjectName(QStringLiteral("cbo") + row.field);
    if (row.clearable) combo->addItem(QString());
    for (const Choice& c : row.pickList)
      combo->addItem(c.caption);
    combo->setEnabled(!row.readOnly);
    // activated comes from a user's choice and not from the setCurrentIndex() in refresh(). The
    // lambda keeps r, so rows must stay at the positions they were added at.
    connect(combo, &QComboBox::activated, this, [this, r, combo](int) {
      if (m_filling) return;
      typeInto(r, combo->currentText());
    });
    setCellWidget(r, 1, combo);
  }
  refresh();
  return r;
}

void FieldGrid::setRowShown(int row, bool shown) {
  if (row < 0 || row >= m_rows.size()) return;
  setRowHidden(row, !shown);
}

bool FieldGrid::rowShown(int row) const {
  return row >= 0 && row < m_rows.size() && !isRowHidden(row);
}

int FieldGrid::rowOfField(const QString& field) const {
  for (int r = 0; r < m_rows.size(); ++r)
    if (m_rows.at(r).field.compare(field, Qt::CaseInsensitive) == 0) return r;
  return -1;
}

// Accepts a caption or a stored value, and the first match wins. With choices Ativo/A and
// Inativo/I, "Inativo" and "I" both give "I", while "X" matches nothing and is returned as it is.
QString FieldGrid::valueOf(const Row& row, const QString& caption) {
  for (const Choice& c : row.pickList)
    if (c.caption == caption || c.value == caption) return c.value;
  return caption;
}

QString FieldGrid::captionOf(const Row& row, const QString& value) {
  // Trimmed for the comparison, so a padded "A  " finds the choice stored as "A". Without a match
  // the untrimmed value is returned.
  const QString v = value.trimmed();
  for (const Choice& c : row.pickList)
    if (c.value == v) return c.caption;
  return value;
}

QString FieldGrid::cellText(int row) const {
  if (row < 0 || row >= m_rows.size() || !m_dataSet || !m_dataSet->isActive()) return {};
  // An empty dataset can still be editing, as when its first record is being inserted; its fields
  // are then shown.
  if (m_dataSet->isEmpty() && !m_dataSet->isEditing()) return {};
  const Row& r = m_rows.at(row);
  const TField* field = m_dataSet->findField(r.field);
  if (!field || field->isNull()) return {};
  if (r.currency) return field->asMoney().toString(2, QLatin1Char(','), QLatin1Char('.'));
  if (!r.pickList.isEmpty()) return captionOf(r, field->asString());
  return field->asString();
}

void FieldGrid::refresh() {
  // The rollback restores the previous value rather than false, so a refresh nested inside
  // addRow() or typeInto() leaves their guard in place.
  const QScopedValueRollback<bool> filling(m_filling, true);
  const bool hasRecord =
      m_dataSet && m_dataSet->isActive() && (!m_dataSet->isEmpty() || m_dataSet->isEditing());
  for (int r = 0; r < m_rows.size(); ++r) {
    const Row& row = m_rows.at(r);
    const QString text = cellText(r);
    QTableWidgetItem* value = item(r, 1);
    if (!value) continue;
    value->setText(text);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Pick list cells are not made editable, because the combo over the cell is their editor.
    if (hasRecord && !row.readOnly && row.pickList.isEmpty()) flags |= Qt::ItemIsEditable;
    value->setFlags(flags);
    if (row.currency) value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (auto* combo = qobject_cast<QComboBox*>(cellWidget(r, 1))) {
      // A text that is not among the entries gives -1 and leaves the combo blank. In a clearable
      // row a null field gives "", which finds the empty first entry.
      const int at = combo->findText(text);
      combo->setCurrentIndex(at);
      combo->setEnabled(hasRecord && !row.readOnly);
    }
  }
}

bool FieldGrid::typeInto(int row, const QString& text) {
  if (row < 0 || row >= m_rows.size() || !m_dataSet) return false;
  const Row& r = m_rows.at(row);
  if (r.readOnly) return false;
  const bool record = m_dataSet == &m_editor.defTable;
  if (!m_dataSet->isEditing()) {
    if (record) {
      // The editor's own record enters edit through acEdit(), tried if autoEdit() allows it. On
      // refusal, refresh() puts the stored value back over the typed text. Another dataset is put
      // into edit directly.
      if (!m_editor.autoEdit() || !m_editor.acEdit()) {
        refresh();
        return false;
      }
    } else {
      m_dataSet->edit();
    }
  }
  const QString value = r.pickList.isEmpty() ? text : valueOf(r, text);
  bool taken = false;
  {
    const QScopedValueRollback<bool> filling(m_filling, true);
    if (record) {
      taken = m_editor.writeTypedText(r.field, value, this);
    } else if (TField* field = m_dataSet->findField(r.field)) {
      // An empty text is stored as null, not as an empty string.
      field->setValue(value.isEmpty() ? db::Value() : db::Value(value));
      taken = true;
    }
  }
  // Runs whether or not the value was taken, so the cell shows what the dataset holds and not what
  // was typed.
  refresh();
  return taken;
}

void FieldGrid::cellEdited(int row, int column) {
  if (m_filling || column != 1) return;
  const QTableWidgetItem* value = item(row, column);
  typeInto(row, value ? value->text() : QString());
}

void FieldGrid::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    emit escapePressed();
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    const int row = currentRow();
    // Emitted before the search for the next row, so rows that a handler shows or hides are taken
    // into account. Hidden rows are skipped, and on the last shown row the current cell stays.
    // With no current row the signal carries -1 and the search starts at row 0.
    emit rowEntered(row);
    for (int next = row + 1; next < rowCount(); ++next)
      if (!isRowHidden(next)) {
        setCurrentCell(next, 1);
        break;
      }
    event->accept();
    return;
  }
  QTableWidget::keyPressEvent(event);
}

} // namespace ld::fw
