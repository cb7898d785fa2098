/*
 * Asks the user to pick one item or one account by name from a drop-down grid and keeps the key of
 * the chosen row. The constructor builds a page for each list, and showPage selects which one is
 * used and sets the texts above it. OK, or Enter in a closed drop-down, leads to btnOkClick, which
 * looks the text up in the list of the current page. A match stores the key and accepts the
 * dialog; otherwise a notice appears and the picker stays open.
 */
#include "masterdata/ui/DlgContaItem.h"

#include "framework/base/Messages.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

namespace ld::masterdata {

namespace {

// A column's width in pixels: its width in characters of the font, but
// never narrower than its title.
int columnPixels(const QFontMetrics& metrics, const PickColumn& column) {
  // With an average character of 7 pixels and a column width of 30, this gives 218; a title 40
  // pixels wide needs 52, so the column gets 218.
  const int chars = metrics.averageCharWidth() * column.width + 8;
  return std::max(chars, metrics.horizontalAdvance(column.title) + 12);
}

// The drop-down of names: an editable combo whose popup is a grid of the
// list's columns; the text typed completes to a name of the list.
void fillDropDown(QComboBox& combo, const PickList& list) {
  // The combo is the parent of both model and view, so they are freed with it.
  auto* model = new QStandardItemModel(list.count(), static_cast<int>(list.columns.size()), &combo);
  for (int c = 0; c < static_cast<int>(list.columns.size()); ++c)
    model->setHeaderData(c, Qt::Horizontal, list.columns.at(static_cast<size_t>(c)).title);
  for (int r = 0; r < list.count(); ++r) {
    const QStringList& cells = list.rows.at(static_cast<size_t>(r));
    for (int c = 0; c < cells.size(); ++c)
      model->setItem(r, c, new QStandardItem(cells.at(c)));
  }
  auto* view = new QTableView(&combo);
  view->verticalHeader()->hide();
  view->horizontalHeader()->setStretchLastSection(false);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setShowGrid(false);
  view->verticalHeader()->setDefaultSectionSize(QFontMetrics(combo.font()).height() + 6);
  // The model goes in before the view, because setView hands the combo's model to the view, and
  // column widths can be set only once those columns exist.
  combo.setModel(model);
  combo.setView(view);
  combo.setModelColumn(0);
  int total = 0;
  const QFontMetrics metrics(combo.font());
  for (int c = 0; c < static_cast<int>(list.columns.size()); ++c) {
    const int width = columnPixels(metrics, list.columns.at(static_cast<size_t>(c)));
    view->setColumnWidth(c, width);
    total += width;
  }
  // The popup gets at least the sum of its columns plus room for a scroll bar: columns of 218 and
  // 80 with a bar of 16 give 318.
  view->setMinimumWidth(total + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
  // Comes before the completer is used, since a combo has one only while it is editable. NoInsert
  // keeps Enter from adding typed text to the list as a new row.
  combo.setEditable(true);
  combo.setInsertPolicy(QComboBox::NoInsert);
  combo.completer()->setCaseSensitivity(Qt::CaseInsensitive);
  // Filling a combo selects its first row; this undoes it, so the user starts with an empty edit
  // and no accidental choice.
  combo.setCurrentIndex(-1);
  combo.setEditText(QString());
}

} // namespace

TDlgContaItem::TDlgContaItem(const PickList& items, const PickList& accounts, QWidget* parent)
    : TsysFormDialogo(parent), m_items(items), m_accounts(accounts) {
  setObjectName(QStringLiteral("DlgContaItem"));
  setWindowTitle(QStringLiteral("Seleção"));

  auto* layout = new QVBoxLayout(clientArea());
  layout->setContentsMargins(12, 8, 12, 8);
  pgcSelecao = new QTabWidget(clientArea());
  pgcSelecao->setObjectName(QStringLiteral("pgcSelecao"));
  // One page at a time: the operation chooses it, the user does not.
  pgcSelecao->tabBar()->hide();
  pgcSelecao->setDocumentMode(true);
  tsItem = makePage(QStringLiteral("Nome do Item"), items, labItem, cbxItem);
  tsItem->setObjectName(QStringLiteral("tsItem"));
  cbxItem->setObjectName(QStringLiteral("cbxItem"));
  tsConta = makePage(QStringLiteral("Nome Conta"), accounts, labConta, cbxConta);
  tsConta->setObjectName(QStringLiteral("tsConta"));
  cbxConta->setObjectName(QStringLiteral("cbxConta"));
  pgcSelecao->addTab(tsItem, QStringLiteral("Item"));
  pgcSelecao->addTab(tsConta, QStringLiteral("Conta"));
  layout->addWidget(pgcSelecao);

  btnOk = new QPushButton(QStringLiteral("&OK"), buttonRow());
  btnOk->setObjectName(QStringLiteral("btnOk"));
  if (auto* row = qobject_cast<QHBoxLayout*>(buttonRow()->layout())) row->insertWidget(1, btnOk);
  btnOk->setDefault(true);
  // Enter on the cancel button is OK too.
  def_btnCancelar->setAutoDefault(false);
  connect(btnOk, &QPushButton::clicked, this, &TDlgContaItem::btnOkClick);

  resize(560, 200);
}

// Creates the label and combo, returns them through the reference parameters, and leaves the page
// for the caller to add to the tabs.
QWidget* TDlgContaItem::makePage(const QString& caption, const PickList& list, QLabel*& label,
                                 QComboBox*& combo) {
  auto* page = new QWidget(pgcSelecao);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 8, 0, 0);
  label = new QLabel(caption, page);
  combo = new QComboBox(page);
  label->setBuddy(combo);
  fillDropDown(*combo, list);
  combo->installEventFilter(this);
  // Keys typed in an editable combo arrive at its inner edit, so that needs the filter too. The
  // edit exists because fillDropDown has made the combo editable.
  combo->lineEdit()->installEventFilter(this);
  layout->addWidget(label);
  layout->addWidget(combo);
  layout->addStretch();
  return page;
}

void TDlgContaItem::showPage(Page page, const QString& comment, const QString& description) {
  // Remembered for btnOkClick, which picks the list and the combo by it; the visible tab and this
  // value must change together.
  m_page = page;
  def_labComentario->setText(comment);
  def_labDescComentario->setText(description);
  pgcSelecao->setCurrentWidget(page == Page::Conta ? tsConta : tsItem);
  (page == Page::Conta ? cbxConta : cbxItem)->setFocus();
}

void TDlgContaItem::btnOkClick() {
  const bool conta = m_page == Page::Conta;
  const PickList& list = conta ? m_accounts : m_items;
  QComboBox* combo = conta ? cbxConta : cbxItem;
  // The typed text counts, not just the selected row, so a name entered without opening the list
  // can be found. A negative result means no match.
  const int row = list.rowOfText(combo->currentText(), combo->currentIndex());
  if (row < 0) {
    // The plain notice: no sound, the picker stays open.
    MessageRequest request =
        infoMessageRequest(conta ? QStringLiteral("Informe uma conta!") : QStringLiteral("Informe um item!"));
    request.beep = false;
    currentMessagePresenter().present(request);
    combo->setFocus();
    return;
  }
  // Keys and rows run in parallel: row 2 of the list has its key at position 2. The key is stored
  // before accept, so it is there when the dialog closes.
  m_chosenKey = list.keys.at(static_cast<size_t>(row));
  accept();
}

bool TDlgContaItem::eventFilter(QObject* watched, QEvent* event) {
  // Enter in a drop-down (its list closed) is "&OK", as anywhere else.
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const auto* combo = qobject_cast<QComboBox*>(watched);
    // When the event comes from the inner edit, the combo is its parent.
    if (!combo && watched) combo = qobject_cast<QComboBox*>(watched->parent());
    // While the list is open, Enter belongs to it and takes the highlighted row, so the event is
    // passed on.
    if (enter && combo && !combo->view()->isVisible()) {
      btnOk->click();
      // Consumes the key; otherwise the same press could travel on to the dialog and trigger its
      // default button again.
      return true;
    }
  }
  return TsysFormDialogo::eventFilter(watched, event);
}

} // namespace ld::masterdata
