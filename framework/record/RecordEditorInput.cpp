// The rights an action of RecordEditor needs, and the text typed into the
// record's controls.
#include "framework/record/FieldInput.h"
#include "framework/record/RecordEditor.h"

#include <utility>

namespace ld::fw {

namespace {

const QString kAccessDenied = QStringLiteral("Acesso negado !");

// Entries are matched without regard to case or outer spaces: " Nome " and "NOME" are the same
// key.
QString typedKey(const QString& key) {
  return key.trimmed().toUpper();
}

} // namespace

// --- Rights --------------------------------------------------------------------------------

void RecordEditor::requireRight(TSecurityOption right) {
  if (rights().contains(right)) return;
  // The toolbar still showed the rights of an earlier session.
  UpdateActions();
  RaiseSysDatabaseError(kAccessDenied);
}

// Either right is enough. With neither, requireRight() is asked for taBrowse, which then takes the
// refusal path.
void RecordEditor::requireBrowseRight() {
  const TSecurityOptions r = rights();
  if (r.contains(taBrowse) || r.contains(taPartial)) return;
  requireRight(taBrowse);
}

// A record being inserted needs taInsert; every other state needs taEdit.
void RecordEditor::requireWriteRight() {
  requireRight(defTable.state() == TDataSetState::Insert ? taInsert : taEdit);
}

// --- Typed text -----------------------------------------------------------------------------

bool RecordEditor::writeTypedText(const QString& fieldName, const QString& text, QObject* control) {
  // Text that does not convert leaves the field's value as it was and is remembered with its
  // control, so it can be shown again and reported later. Text that converts first drops the
  // remembered error, then sets the field.
  TField& field = defTable.fieldByName(fieldName);
  const std::optional<db::Value> value = typedFieldValue(field, text);
  if (!value) {
    setTypedTextError(fieldName, field.displayLabel(), text, control);
    return false;
  }
  clearTypedTextError(fieldName);
  field.setValue(*value);
  return true;
}

void RecordEditor::setTypedTextError(const QString& key, const QString& label, const QString& text,
                                     QObject* control) {
  const QString k = typedKey(key);
  // One entry per key: a new failure replaces the old one in place, so the errors keep their
  // order.
  for (TypedTextError& e : m_typedTexts)
    if (e.key == k) {
      e = TypedTextError{k, label, text, control};
      return;
    }
  m_typedTexts.append(TypedTextError{k, label, text, control});
}

void RecordEditor::clearTypedTextError(const QString& key) {
  const QString k = typedKey(key);
  m_typedTexts.removeIf([&k](const TypedTextError& e) { return e.key == k; });
}

// No value means no rejected text is held for the key.
std::optional<QString> RecordEditor::typedText(const QString& key) const {
  const QString k = typedKey(key);
  for (const TypedTextError& e : m_typedTexts)
    if (e.key == k) return e.text;
  return std::nullopt;
}

// Reporting leaves the entries in the list, so they are added again on each call until cleared.
void RecordEditor::addTypedTextErrors() {
  for (const TypedTextError& e : std::as_const(m_typedTexts))
    defTable.AddError(typedTextErrorText(e.label, e.text), e.control, RecordErrorKind::General, false);
}

} // namespace ld::fw
