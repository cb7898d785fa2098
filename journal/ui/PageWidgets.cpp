#include "journal/ui/PageWidgets.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStandardItem>

#include <algorithm>

namespace ld::journal {

QStandardItem* cell(const QString& text, bool right) {
  auto* item = new QStandardItem(text);
  if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

int numberOf(const QLineEdit* edit) {
  return edit->isEnabled() ? edit->text().trimmed().toInt() : 0;
}

bool isEnter(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void fillAccountList(QComboBox* list, const std::vector<IdName>& accounts, bool blankFirst) {
  const int current = list->currentData().toInt();
  const QSignalBlocker block(list);
  list->clear();
  if (blankFirst) list->addItem(QString(), 0);
  for (const IdName& a : accounts)
    list->addItem(a.name, a.id);
  const int index = list->findData(current);
  list->setCurrentIndex(blankFirst ? std::max(0, index) : index);
}

} // namespace ld::journal
