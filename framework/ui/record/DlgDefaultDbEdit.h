#pragma once

#include <QLineEdit>
#include <QPointer>

namespace ld::fw {

class RecordEditor;
class TField;

// A line edit bound to a field of a record-maintenance screen's record: it
// shows the field of the record looked at, and typing writes the field.
// Typing into a record being looked at starts its edit (a new record when
// there is none) only for a user with the edit right; without it the edit
// is read-only until the record is edited or inserted.
//
// A number field takes only what its type holds (digits and a sign, the
// decimals of its scale); a refused key or paste shows what the field takes.
// Text that is still no value of the field (a lone sign) stays shown and
// makes the save stop with a message naming the field.
//
// It declares "DataField" and "DataSource" (the editor), so a field rule
// given this control finds its field, enables it (insert-only rules) and
// focuses it from the message list.
class TDBEdit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(QString DataField READ dataField)
  Q_PROPERTY(QObject* DataSource READ dataSource)

public:
  TDBEdit(RecordEditor& editor, const QString& fieldName, QWidget* parent = nullptr);
  // Unbound until bind() is called: the form built from a .ui file creates
  // the edit, the screen binds it to its field afterwards.
  explicit TDBEdit(QWidget* parent = nullptr);

  // Binds the edit to a field of the editor's record (once).
  void bind(RecordEditor& editor, const QString& fieldName);

  QString dataField() const { return m_fieldName; }
  QObject* dataSource() const;
  TField* field() const;
  // Shows the field's value again (or the text typed that is no value yet).
  void refresh();
  // What the field takes, shown when typing was refused (empty for a field
  // that takes any text).
  QString refusedText() const { return m_refusedText; }

signals:
  // Typing or a paste was refused; `text` says what the field takes.
  void inputRefused(const QString& text);

private:
  void refused();
  void typed(const QString& text);
  void finished();
  void updateReadOnly();

  QPointer<RecordEditor> m_editor;
  QString m_fieldName;
  bool m_writing = false;
  QString m_refusedText;
};

} // namespace ld::fw
