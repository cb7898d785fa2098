#pragma once

#include "journal/ChoiceLists.h"

#include <vector>

class QComboBox;
class QEvent;
class QLineEdit;
class QStandardItem;
class QString;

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

} // namespace ld::journal
