/*
 * Keeps plain controls and dataset values in step in both directions. Each bind method registers a
 * reader and a show function through add(), then connects the control's user signals to a writer.
 * refresh() runs reader and show for each binding, skipping the control in m_typing so that a
 * refresh caused by a keystroke does not rewrite the text under the cursor. Shared state is the
 * binding list, m_typing and the m_refreshing guard.
 */
#include "masterdata/ui/FieldBinder.h"

#include "framework/record/FieldInput.h"
#include "framework/record/RecordEditor.h"
#include "framework/ui/record/NumberValidator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolTip>

namespace ld::masterdata {

using namespace ld::fw;

namespace {

// NULL and blank text both become an empty string, and padding is cut, so a stored "S " still
// matches "S".
QString valueText(const db::Value& v) {
  if (v.isNull()) return QString();
  return v.toString().trimmed();
}

} // namespace

// Shows the value at once, so whatever the show function needs, such as the items of a combo box,
// must be in place before this call. Signals are blocked so that this first display does not look
// like a change.
void FieldBinder::add(QWidget* control, Reader read, std::function<void(const db::Value&)> show) {
  m_bindings.push_back({control, std::move(read), std::move(show)});
  Binding& b = m_bindings.back();
  const QSignalBlocker block(control);
  b.show(b.read());
}

// m_typing is cleared on both paths: left set after an exception, it would keep refresh() from
// updating that control. The exception still goes on to the caller.
bool FieldBinder::writeTyped(QWidget* control, const Writer& write, const db::Value& value) {
  m_typing = control;
  try {
    const bool written = write(value);
    m_typing = nullptr;
    return written;
  } catch (...) {
    m_typing = nullptr;
    throw;
  }
}

void FieldBinder::refresh() {
  // A reader or show function may lead back here; the nested call returns at once and the running
  // loop finishes the work.
  if (m_refreshing) return;
  m_refreshing = true;
  for (Binding& b : m_bindings) {
    // The QPointer turns null when its control is destroyed, so a binding may outlive its control.
    if (!b.control || b.control == m_typing) continue;
    const QSignalBlocker block(b.control.data());
    b.show(b.read());
  }
  m_refreshing = false;
}

void FieldBinder::bindText(QLineEdit* edit, const Reader& read, const Writer& write, bool upper) {
  add(edit, read, [edit](const db::Value& v) {
    const QString text = v.isNull() ? QString() : v.toString();
    // setText() moves the cursor to the end and drops the undo history, so equal text is left
    // alone.
    if (edit->text() != text) edit->setText(text);
  });
  connect(edit, &QLineEdit::textEdited, this, [this, edit, read, write, upper](const QString& typed) {
    QString text = upper ? typed.toUpper() : typed;
    if (upper && text != typed) {
      // setText() would leave the cursor at the end, which disturbs typing in the middle of a
      // word. It does not emit textEdited, so the capitals do not start this handler again.
      const int cursor = edit->cursorPosition();
      edit->setText(text);
      edit->setCursorPosition(cursor);
    }
    bool written = false;
    try {
      written = writeTyped(edit, write, text.isEmpty() ? db::Value() : db::Value(text));
    } catch (const std::exception&) {
      // Not a value of the field yet (a half-typed number): keep typing.
      return;
    }
    // The writer refused, so the edit goes back to the stored value at once instead of showing
    // text that was never written.
    if (!written) {
      const QSignalBlocker block(edit);
      const db::Value v = read();
      edit->setText(v.isNull() ? QString() : v.toString());
    }
  });
  // By now m_typing is clear, so this edit is refreshed too and shows the value in its stored
  // form.
  connect(edit, &QLineEdit::editingFinished, this, [this] { refresh(); });
}

// Searches the whole window, since label and control may sit in different containers. The loop
// peels marks off one at a time: "&Valor: *" loses the ampersand, then the star, then the colon,
// and gives "Valor".
QString FieldBinder::captionOf(const QWidget* control) {
  if (!control) return {};
  for (const QLabel* label : control->window()->findChildren<QLabel*>()) {
    if (label->buddy() != control) continue;
    QString caption = label->text().remove(QLatin1Char('&')).trimmed();
    while (caption.endsWith(QLatin1Char(':')) || caption.endsWith(QLatin1Char('*')))
      caption = caption.chopped(1).trimmed();
    return caption;
  }
  return {};
}

void FieldBinder::bindNumber(QLineEdit* edit, const NumberRule& rule, const Reader& read, const Writer& write,
                             RecordEditor& editor, const QString& key, const QString& label) {
  edit->setValidator(new NumberValidator(rule, edit));
  edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Guards the callbacks against an editor that is destroyed first: the reader then falls back to
  // the plain value and typing does nothing.
  QPointer<RecordEditor> owner(&editor);
  // The unreadable text waiting under the key shows instead of the value.
  const Reader shown = [owner, key, read] {
    if (owner)
      if (const auto typed = owner->typedText(key)) return db::Value(*typed);
    return read();
  };
  // A QString here can be the waiting text, which must appear as typed. Whole numbers are also
  // shown as they are; other values go through toMoney() with the rule's decimals and a comma.
  add(edit, shown, [edit, rule](const db::Value& v) {
    QString text;
    if (v.isNull())
      text.clear();
    else if (std::holds_alternative<QString>(v.variant()) || rule.integer)
      text = v.toString();
    else
      text = v.toMoney().toString(rule.decimals, QLatin1Char(','));
    if (edit->text() != text) edit->setText(text);
  });
  // Read when needed: the buddy label may be set after the binding.
  const auto caption = [edit, label] { return label.isEmpty() ? captionOf(edit) : label; };
  connect(edit, &QLineEdit::inputRejected, edit, [edit, rule, caption] {
    QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), numberRuleHint(rule, caption()), edit);
  });
  connect(edit, &QLineEdit::textEdited, this,
          [this, edit, rule, write, owner, key, caption](const QString& text) {
            if (!owner) return;
            // An empty optional means the text is no number yet, which differs from an optional
            // holding NULL, the result for an empty edit.
            const std::optional<db::Value> value = numberValue(rule, text);
            if (!value) {
              // Not a number yet: it waits, shown, for the save to name it (in an
              // edit the user may start).
              if (ensureEditing(*owner))
                owner->setTypedTextError(key, caption(), text, edit);
              else
                refresh();
              return;
            }
            // Cleared before the write, because the reader prefers waiting text to the value: a
            // refresh after a refusal would otherwise bring the old unreadable text back.
            owner->clearTypedTextError(key);
            if (!writeTyped(edit, write, *value)) refresh();
          });
  connect(edit, &QLineEdit::editingFinished, this, [this] { refresh(); });
}

void FieldBinder::bindDate(QLineEdit* edit, const Reader& read, const Writer& write) {
  edit->setInputMask(QStringLiteral("99/99/9999;_"));
  add(edit, read, [edit](const db::Value& v) {
    const QDate d = v.toDate();
    edit->setText(d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString());
  });
  connect(edit, &QLineEdit::textEdited, this, [this, edit, write](const QString&) {
    // With the mask an untouched edit still returns its separators, so "//" must be stripped
    // before the test for empty.
    const QString digits = QString(edit->text()).remove(QLatin1Char('/')).remove(QLatin1Char('_')).trimmed();
    if (digits.isEmpty()) {
      writeTyped(edit, write, db::Value());
      return;
    }
    // Only a complete, real date is written. "31/02/2024" fills the mask but is no date, so
    // nothing is written and the stored value returns when editing finishes.
    const QDate d = QDate::fromString(edit->text(), QStringLiteral("dd/MM/yyyy"));
    if (d.isValid()) writeTyped(edit, write, db::Value(d));
  });
  connect(edit, &QLineEdit::editingFinished, this, [this] { refresh(); });
}

// Anything other than `yes`, NULL included, shows as unchecked. The handler uses clicked, which
// setChecked() does not emit; the box has already toggled by then, so a refusal has to set it
// back.
void FieldBinder::bindCheck(QCheckBox* box, const Reader& read, const Writer& write, const QString& yes,
                            const QString& no) {
  add(box, read, [box, yes](const db::Value& v) { box->setChecked(valueText(v) == yes); });
  connect(box, &QCheckBox::clicked, this, [box, read, write, yes, no](bool checked) {
    if (!write(checked ? yes : no)) {
      const QSignalBlocker block(box);
      box->setChecked(valueText(read()) == yes);
    }
  });
}

// Clearing the box loses its current item; the refresh selects the stored value again among the
// new choices, and updates the other controls as well.
void FieldBinder::setChoices(QComboBox* box, const QList<ValueChoice>& choices) {
  const QSignalBlocker block(box);
  box->clear();
  for (const ValueChoice& c : choices)
    box->addItem(c.caption, c.value);
  refresh();
}

void FieldBinder::bindChoice(QComboBox* box, const QList<ValueChoice>& choices, const Reader& read,
                             const Writer& write) {
  {
    // The items go in before add(), whose first display looks the value up among them.
    const QSignalBlocker block(box);
    box->clear();
    for (const ValueChoice& c : choices)
      box->addItem(c.caption, c.value);
  }
  add(box, read, [box](const db::Value& v) {
    const QString value = valueText(v);
    // Both sides are compared trimmed, and with duplicate values the last item wins. A value
    // outside the list leaves nothing selected, though an editable box still shows it as text.
    int index = -1;
    for (int i = 0; i < box->count(); ++i)
      if (box->itemData(i).toString().trimmed() == value) index = i;
    box->setCurrentIndex(index);
    if (index < 0 && box->isEditable()) box->setEditText(value);
  });
  // activated comes only from the user's choice, not from setCurrentIndex(). An item with an empty
  // value writes NULL.
  connect(box, &QComboBox::activated, this, [this, box, write](int index) {
    const QString value = box->itemData(index).toString();
    if (!write(value.isEmpty() ? db::Value() : db::Value(value))) refresh();
  });
  // The box must already be editable when bound, or typing is not connected. The write names the
  // box and not its inner edit, because refresh() compares m_typing with the registered control.
  if (box->isEditable() && box->lineEdit())
    connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, box, write](const QString& text) {
      writeTyped(box, write, text.trimmed().isEmpty() ? db::Value() : db::Value(text.trimmed()));
    });
}

// Waiting text comes before the field's value, so a refresh does not wipe an entry the field could
// not take. A missing field or closed table reads as NULL. The editor is held by reference and
// must outlive the reader.
FieldBinder::Reader FieldBinder::recordReader(RecordEditor& editor, const QString& field) {
  return [&editor, field] {
    if (const auto typed = editor.typedText(field)) return db::Value(*typed);
    const TField* f = editor.defTable.findField(field);
    return f && editor.defTable.isActive() ? f->value() : db::Value();
  };
}

// An edit already running is enough, even without autoEdit(). Otherwise an empty table starts a
// new record and one with rows edits the current one; the result tells whether that start
// succeeded.
bool FieldBinder::ensureEditing(RecordEditor& editor) {
  TSysTable& t = editor.defTable;
  if (t.isEditing()) return true;
  if (!editor.autoEdit()) return false;
  return t.isEmpty() ? editor.acNew() : editor.acEdit();
}

// False means only that no edit could be started. Text counts as written even when the field
// cannot read it, since the editor keeps it; other values, NULL included, go straight to the
// field.
FieldBinder::Writer FieldBinder::recordWriter(RecordEditor& editor, const QString& field) {
  return [&editor, field](const db::Value& v) {
    if (!ensureEditing(editor)) return false;
    // Typed text goes through the editor, which keeps what does not read.
    if (const auto* text = std::get_if<QString>(&v.variant()))
      editor.writeTypedText(field, *text);
    else
      editor.defTable.fieldByName(field).setValue(v);
    return true;
  };
}

} // namespace ld::masterdata
