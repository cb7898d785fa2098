#pragma once

#include "journal/ChoiceLists.h"

#include <initializer_list>
#include <vector>

class QComboBox;
class QEvent;
class QLineEdit;
class QStandardItem;
class QString;
class QTableView;

namespace ld::journal {

// A grid cell for a page's result model; right-aligned for numbers and
// amounts.
QStandardItem* cell(const QString& text, bool right = false);

// The number typed in a range edit; a disabled edit counts as 0 (no range).
int numberOf(const QLineEdit* edit);

// Whether the event is a press of Return or Enter.
bool isEnter(const QEvent* event);

// Refills an account list with the accounts' names (their ids as the items'
// data) and keeps the account that was chosen, without signals. With
// blankFirst the list opens with an empty item (id 0), chosen when the
// account is gone; otherwise nothing is chosen then.
void fillAccountList(QComboBox* list, const std::vector<IdName>& accounts, bool blankFirst);

// The widest date and amount a grid's columns must show in full.
QString widestDate();   // "00/00/0000"
QString widestAmount(); // "999.999.999,99"

// Sizes the grid's columns to show `widest` in full, or their widest cell
// among the rows now shown when that is wider; the user may still resize
// them. Called again after the rows change.
void fitColumns(QTableView* grid, std::initializer_list<int> columns, const QString& widest);

} // namespace ld::journal
