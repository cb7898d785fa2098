#pragma once

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTableWidget>

namespace ld::fw {

class RecordEditor;
class TDataSet;

// A grid of a record's fields embedded in a screen: one row per field of a dataset,
// caption on the left and the value on the right, typed in place. Rows are
// declared by the screen: a pick list shows the caption of each choice and
// stores its value, a currency row shows and takes an amount, a read-only
// row is shown but not typed into, and rows may be shown or hidden as the
// record asks. Typing into a row of the editor's record starts the edit
// (with the edit right) and writes through the editor, as a field edit does.
// Enter moves to the next shown row.
class FieldGrid : public QTableWidget {
  Q_OBJECT

public:
  struct Choice {
    QString caption;
    QString value;
  };
  struct Row {
    QString caption;
    QString field;
    QList<Choice> pickList; // empty: typed text
    bool currency = false;
    bool readOnly = false;
    bool clearable = false; // the pick list offers an empty choice
  };

  // The rows show the dataset's current record; the editor is the one whose
  // record (or detail) the dataset is.
  FieldGrid(RecordEditor& editor, TDataSet& dataSet, QWidget* parent = nullptr);

  // Adds a row; returns its number.
  int addRow(const Row& row);
  int rowCountDeclared() const { return static_cast<int>(m_rows.size()); }
  const Row& declaredRow(int row) const { return m_rows.at(row); }
  void setRowShown(int row, bool shown);
  bool rowShown(int row) const;

  // Shows the dataset's values again.
  void refresh();
  // What the row shows (the caption of the chosen value for a pick list).
  QString cellText(int row) const;
  // Writes text into a row as typing would (a pick list takes a caption or
  // a value). False when the row is read-only or the record refused it.
  bool typeInto(int row, const QString& text);
  // The row whose field is that (-1 when none).
  int rowOfField(const QString& field) const;

  // The value a pick list row stores for a caption (the text itself when no
  // choice has that caption) and back.
  static QString valueOf(const Row& row, const QString& caption);
  static QString captionOf(const Row& row, const QString& value);

signals:
  // Enter on a row (before moving on), so a screen may move the focus.
  void rowEntered(int row);
  // Escape: the previous control takes the focus.
  void escapePressed();

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void cellEdited(int row, int column);

  RecordEditor& m_editor;
  QPointer<TDataSet> m_dataSet;
  QList<Row> m_rows;
  bool m_filling = false;
};

} // namespace ld::fw
