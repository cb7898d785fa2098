#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <vector>

// The text operations of the formula editor, without widgets: which keys a
// formula takes, how the operator buttons and the picker's references change
// the text and its selection, and the picker's check of the chosen row.
//
// A formula is built from account references "C(<reduced code>)", line
// references "I(<line number>)", numbers with "," as the decimal separator,
// the operators "+", "-", "*", "/", parentheses and blanks.
namespace ld::masterdata {

// True for the keys the formula field takes: Backspace, blank, "(", ")",
// "*", "+", ",", "-", "/", the digits and the capitals "C" and "I". Every
// other key is dropped with a beep.
bool isFormulaKey(QChar key);
// Pasted (or dropped) text passes the same filter: it goes in whole when
// every character is one the field takes (Backspace aside, which a paste
// cannot mean), and not at all otherwise, so that a pasted "1.5" never
// turns into "15" unseen.
bool isFormulaText(const QString& text);

// The formula field's text and selection; with no selection selStart is
// the cursor.
struct FormulaText {
  QString text;
  int selStart = 0;
  int selLength = 0;

  bool operator==(const FormulaText&) const = default;
};

// An operator button: the selected text is replaced by the sign; with
// nothing selected the sign goes at the end of the formula, wherever the
// cursor stands. The cursor then stands after the sign.
FormulaText applyOperator(const FormulaText& formula, QChar sign);
// A picker's reference goes in at the cursor (the start of a selection,
// whose text stays); the cursor then stands after it.
FormulaText insertReference(const FormulaText& formula, const QString& reference);
// "&Apagar": the selected text goes; nothing happens without a selection.
FormulaText deleteSelection(const FormulaText& formula);

// The references the pickers return.
QString accountReference(int accountId); // "C(<id>)"
QString itemReference(int itemId);       // "I(<id>)"

// One column of a picker's drop-down: its title, the list's column it
// shows and its width in characters.
struct PickColumn {
  QString title;
  QString field;
  int width = 0;
};

// A drop-down list of the picker: the rows' cells (one per column, the
// first the name the user types or chooses) and each row's key.
struct PickList {
  std::vector<PickColumn> columns;
  std::vector<QStringList> rows;
  std::vector<int> keys;

  int count() const { return static_cast<int>(rows.size()); }
  bool isEmpty() const { return rows.empty(); }
  void clear() {
    rows.clear();
    keys.clear();
  }
  // The row whose name is the drop-down's text (blanks around it and the
  // case aside): the current row when its name matches (two accounts may
  // share a name), else the first that matches; -1 when the text names no
  // row of the list (an empty text included).
  int rowOfText(const QString& text, int currentRow) const;
};

// The columns of the picker's two lists.
std::vector<PickColumn> accountPickColumns();
std::vector<PickColumn> itemPickColumns();

} // namespace ld::masterdata
