#include "framework/ui/record/DlgDefaultDbEdit.h"

#include "framework/record/RecordEditor.h"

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
    if (isStringType(f->dataType()) && f->size() > 0) setMaxLength(f->size());
    if (isIntegerType(f->dataType()) || isDecimalType(f->dataType()))
      setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  connect(&table, &TDataSet::fieldChanged, this, [this](int index) {
    const TField* f = field();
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
  const QString shown = f ? f->asString() : QString();
  if (text() != shown) setText(shown);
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
    if (table.isEmpty() ? !m_editor->acNew() : !m_editor->acEdit()) {
      refresh();
      return;
    }
    setText(typedText);
  }
  TField* f = field();
  if (!f) return;
  m_writing = true;
  try {
    f->setValue(text.isEmpty() ? db::Value() : db::Value(text));
  } catch (const std::exception&) {
    // Not a value of the field's type yet (a half-typed number): the field
    // keeps its value until the text becomes one.
  }
  m_writing = false;
}

void TDBEdit::finished() {
  // A text that never became a value shows the field's value again.
  const TField* f = field();
  if (!f) return;
  try {
    if (f->convert(text().isEmpty() ? db::Value() : db::Value(text())) != f->value()) refresh();
  } catch (const std::exception&) {
    refresh();
  }
}

} // namespace ld::fw
