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
  // Shows the field's value again.
  void refresh();

private:
  void typed(const QString& text);
  void finished();
  void updateReadOnly();

  QPointer<RecordEditor> m_editor;
  QString m_fieldName;
  bool m_writing = false;
};

} // namespace ld::fw
