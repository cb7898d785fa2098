#pragma once

#include "masterdata/CadEmpresa.h"
#include "platform/db/Value.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace ld::fw {
class RecordEditor;
struct NumberRule;
} // namespace ld::fw

// Plain Qt controls bound to values of a screen's datasets: each control
// reads its value through a reader and hands what the user did to a
// writer, which may refuse it (the control then shows the value again).
// The screen calls refresh() whenever its datasets change.
namespace ld::masterdata {

class FieldBinder : public QObject {
  Q_OBJECT

public:
  using Reader = std::function<db::Value()>;
  using Writer = std::function<bool(const db::Value&)>;

  explicit FieldBinder(QObject* parent = nullptr) : QObject(parent) {}

  // Typing writes the text (NULL when empty); `upper` writes it in capitals.
  void bindText(QLineEdit* edit, const Reader& read, const Writer& write, bool upper = false);
  // A number: the edit takes only what `rule` holds (a refused key or paste
  // shows what it takes); the writer gets an integer or an amount (NULL when
  // empty). Text that is still no number (a lone sign) stays shown and
  // waits in `editor` under `key`, so that its save stops naming `label`
  // (empty: the caption of the edit's buddy label).
  void bindNumber(QLineEdit* edit, const fw::NumberRule& rule, const Reader& read, const Writer& write,
                  fw::RecordEditor& editor, const QString& key, const QString& label = QString());
  // "dd/mm/yyyy": written when it is a date or empty.
  void bindDate(QLineEdit* edit, const Reader& read, const Writer& write);
  // Writes `yes` or `no`.
  void bindCheck(QCheckBox* box, const Reader& read, const Writer& write,
                 const QString& yes = QStringLiteral("S"), const QString& no = QStringLiteral("N"));
  // Shows the caption of the stored value; an editable box also takes a
  // typed value.
  void bindChoice(QComboBox* box, const QList<ValueChoice>& choices, const Reader& read, const Writer& write);
  // Replaces the choices of a bound box.
  void setChoices(QComboBox* box, const QList<ValueChoice>& choices);

  // Every control shows its value again.
  void refresh();

  // Reader and writer of a field of a record-maintenance screen's record:
  // the writer starts the edit (or a new record) the way typing does, only
  // with the edit right. A text that is no value of the field stays with
  // the editor (the reader gives it back) and stops the save.
  static Reader recordReader(fw::RecordEditor& editor, const QString& field);
  static Writer recordWriter(fw::RecordEditor& editor, const QString& field);
  // Starts the edit of the screen's record when the user may; true when it
  // is being edited or inserted afterwards.
  static bool ensureEditing(fw::RecordEditor& editor);

private:
  struct Binding {
    QPointer<QWidget> control;
    Reader read;
    std::function<void(const db::Value&)> show;
  };
  void add(QWidget* control, Reader read, std::function<void(const db::Value&)> show);

  // The caption of the label whose buddy the control is ("&Valor:" gives
  // "Valor"); empty when none.
  static QString captionOf(const QWidget* control);

  // Runs a writer for a control the user is typing into: the refresh it
  // causes leaves that control's text alone.
  bool writeTyped(QWidget* control, const Writer& write, const db::Value& value);

  std::vector<Binding> m_bindings;
  QPointer<QWidget> m_typing;
  bool m_refreshing = false;
};

} // namespace ld::masterdata
