/*
 * Ties a line edit to one field of the editor's table, in both directions. The table's signals
 * lead to refresh, which shows the field's value or the typed text that is no value yet; the
 * user's typing leads to typed, which starts the record's edit if needed and writes the field
 * through the editor. m_writing keeps the edit's own write from coming back as a refresh, and
 * updateReadOnly follows the table's state. An edit made without an editor does nothing until bind
 * is called.
 */
#include "framework/ui/record/DlgDefaultDbEdit.h"

#include "framework/record/FieldInput.h"
#include "framework/record/RecordEditor.h"
#include "framework/ui/record/NumberValidator.h"

#include <QToolTip>

namespace ld::fw {

TDBEdit::TDBEdit(RecordEditor& editor, const QString& fieldName, QWidget* parent) : QLineEdit(parent) {
  setObjectName(QStringLiteral("edt") + fieldName);
  bind(editor, fieldName);
}

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent) {}

void TDBEdit::bind(RecordEditor& editor, const QString& fieldName) {
  Q_ASSERT(!m_editor);
  m_editor = &editor;
  m_fieldName = fieldName;
  TSysTable& table = editor.defTable;
  if (const TField* f = field()) {
    // Only a string field with a positive size limits the length; a size of 0 leaves the edit at
    // its default.
    if (isStringType(f->dataType()) && f->size() > 0) setMaxLength(f->size());
    if (const auto rule = NumberRule::of(*f)) {
      setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      setValidator(new NumberValidator(*rule, this));
      m_refusedText = numberRuleHint(*rule, f->displayLabel());
      connect(this, &QLineEdit::inputRejected, this, &TDBEdit::refused);
    }
  }
  connect(&table, &TDataSet::fieldChanged, this, [this](int index) {
    const TField* f = field();
    // A negative index stands for a change to the whole record, so it refreshes whichever field
    // this edit shows.
    if (!m_writing && f && (index < 0 || index == f->index())) refresh();
  });
  connect(&table, &TDataSet::stateChanged, this, [this] {
    refresh();
    updateReadOnly();
  });
  connect(&table, &TDataSet::recordsChanged, this, &TDBEdit::refresh);
  connect(&table, &TDataSet::currentChanged, this, &TDBEdit::refresh);
  connect(this, &QLineEdit::textEdited, this, &TDBEdit::typed);
  connect(this, &QLineEdit::editingFinished, this, &TDBEdit::finished);
  refresh();
  updateReadOnly();
}

QObject* TDBEdit::dataSource() const {
  return m_editor.data();
}

TField* TDBEdit::field() const {
  return m_editor ? m_editor->defTable.findField(m_fieldName) : nullptr;
}

void TDBEdit::refresh() {
  const TField* f = field();
  const std::optional<QString> typed = m_editor ? m_editor->typedText(m_fieldName) : std::nullopt;
  const QString shown = typed ? *typed : f ? f->asString() : QString();
  // Setting the same text again would still move the cursor to the end and drop the selection and
  // undo history.
  if (text() != shown) setText(shown);
}

void TDBEdit::refused() {
  if (m_refusedText.isEmpty()) return;
  QToolTip::showText(mapToGlobal(QPoint(0, height())), m_refusedText, this);
  emit inputRefused(m_refusedText);
}

void TDBEdit::updateReadOnly() {
  if (!m_editor) return;
  setReadOnly(!(m_editor->defTable.isEditing() || m_editor->autoEdit()));
}

void TDBEdit::typed(const QString& text) {
  if (!m_editor) return;
  TSysTable& table = m_editor->defTable;
  if (!table.isEditing()) {
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): starting the edit rewrites text
    const QString typedText = text;
    if (!m_editor->autoEdit()) {
      refresh();
      return;
    }
    // An empty table has no record to edit, so typing inserts one. If either action returns false,
    // the typed character is taken back.
    if (table.isEmpty() ? !m_editor->acNew() : !m_editor->acEdit()) {
      refresh();
      return;
    }
    // The state change has refreshed the edit to the field's value, so the typing is put back.
    // setText does not emit textEdited, so this method is not entered again.
    setText(typedText);
  }
  if (!field()) return;
  // Text that is no value of the field yet stays as typed; the save names it.
  m_writing = true;
  try {
    m_editor->writeTypedText(m_fieldName, text, this);
  } catch (const std::exception&) {
    // The record left its edit under the typing: show what it holds.
    m_writing = false;
    refresh();
    return;
  }
  m_writing = false;
}

void TDBEdit::finished() {
  // The field's value as it reads ("1,50" shows as "1,5"), or the text that
  // did not become one.
  refresh();
}

} // namespace ld::fw
