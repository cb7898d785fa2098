/*
 * Small helpers for the journal's pages: they make grid cells, read range edits, recognise Enter,
 * refill account lists and size columns. They keep no state; each works on the widgets it is
 * given.
 */
#include "journal/ui/PageWidgets.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStandardItem>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <algorithm>

namespace ld::journal {

QStandardItem* cell(const QString& text, bool right) {
  auto* item = new QStandardItem(text);
  if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

int numberOf(const QLineEdit* edit) {
  // Blank or non-numeric text also gives 0, because toInt() returns 0 on failure.
  return edit->isEnabled() ? edit->text().trimmed().toInt() : 0;
}

bool isEnter(const QEvent* event) {
  // The type is checked first, since the cast below is valid only for key events.
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void fillAccountList(QComboBox* list, const std::vector<IdName>& accounts, bool blankFirst) {
  // Read before clear(), which would lose the chosen id.
  const int current = list->currentData().toInt();
  const QSignalBlocker block(list);
  list->clear();
  if (blankFirst) list->addItem(QString(), 0);
  for (const IdName& a : accounts)
    list->addItem(a.name, a.id);
  const int index = list->findData(current);
  // A missing id gives index -1: max() turns it into the blank item 0, or it stays -1 and nothing
  // is selected.
  list->setCurrentIndex(blankFirst ? std::max(0, index) : index);
}

QString widestDate() {
  return QStringLiteral("00/00/0000");
}

QString widestAmount() {
  return QStringLiteral("999.999.999,99");
}

void fitColumns(QTableView* grid, std::initializer_list<int> columns, const QString& widest) {
  // The cell as the grid's delegate measures it, and the grid line.
  QStyleOptionViewItem option;
  option.initFrom(grid);
  option.features |= QStyleOptionViewItem::HasDisplay;
  option.text = widest;
  option.font = grid->font();
  option.fontMetrics = grid->fontMetrics();
  const int cellWidth =
      grid->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), grid).width() + 1;
  QHeaderView* header = grid->horizontalHeader();
  for (const int column : columns) {
    header->setSectionResizeMode(column, QHeaderView::Interactive);
    // The cast is needed because QTableView makes sizeHintForColumn() protected, while
    // QAbstractItemView has it public.
    header->resizeSection(
        column, std::max({cellWidth, static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(column),
                          header->sectionSizeHint(column)}));
  }
}

} // namespace ld::journal
