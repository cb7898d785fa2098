/*
 * Lets the user tick fields of a table and give them values in a two-column tree, then passes the
 * edited list on. execute() builds the rows once, runs the dialog modally and, on OK, copies ticks
 * and texts from the tree into m_items before ApplyDuplicateItems receives them. Tree lines and
 * m_items entries are paired by position, so both must keep the same order. Cancel skips the copy,
 * and the tree stays as the user edited it.
 */
#include "framework/ui/record/DlgDuplicacoes.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QPushButton>
#include <QTreeWidget>

namespace ld::fw {

TDuplicateDlg::TDuplicateDlg(TSysTable& table, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint), m_table(table) {
  setObjectName(QStringLiteral("DuplicateDlg"));
  setWindowTitle(QStringLiteral("Duplicações"));
  resize(329, 268);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FieldView = new QTreeWidget(this);
  FieldView->setObjectName(QStringLiteral("FieldView"));
  FieldView->setColumnCount(2);
  FieldView->setHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Valor")});
  FieldView->setRootIsDecorated(false);
  FieldView->header()->setSectionsClickable(false);
  FieldView->setColumnWidth(0, 200);
  FieldView->setColumnWidth(1, 100);
  layout->addWidget(FieldView, 1);

  auto* panel = new QWidget(this);
  panel->setFixedHeight(41);
  auto* buttons = new QHBoxLayout(panel);
  buttons->addStretch();
  BitBtn1 = new QPushButton(QStringLiteral("&OK"), panel);
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton(QStringLiteral("&Cancelar"), panel);
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  layout->addWidget(panel);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  connect(FieldView, &QTreeWidget::itemDoubleClicked, this, &TDuplicateDlg::FieldViewDblClick);

  // The ok flag tells Cancel from a confirmed empty text, since getText returns an empty string on
  // Cancel. An empty text with OK comes back as "" and clears the value column; nullopt leaves
  // that column alone.
  askValue = [this](const QString& current) -> std::optional<QString> {
    bool ok = false;
    const QString text =
        QInputDialog::getText(this, QStringLiteral("Padronização"), QStringLiteral("Digite o Valor Padrão"),
                              QLineEdit::Normal, current, &ok);
    if (!ok) return std::nullopt;
    return text;
  };
}

void TDuplicateDlg::buildList() {
  if (m_built) return;
  // Set before filling: a second pass would append the same lines to FieldView again and replace
  // the ticks held in m_items.
  m_built = true;
  m_items = BuildDuplicateItems(m_table);
  for (const DuplicateItem& i : m_items) {
    auto* item = new QTreeWidgetItem(FieldView, {i.caption, i.valueText});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, i.checked ? Qt::Checked : Qt::Unchecked);
  }
}

void TDuplicateDlg::applyList() {
  // Bounded by both counts, so a call before buildList() copies nothing.
  for (int i = 0; i < m_items.size() && i < FieldView->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = FieldView->topLevelItem(i);
    m_items[i].checked = item->checkState(0) == Qt::Checked;
    m_items[i].valueText = item->text(1);
  }
  ApplyDuplicateItems(m_items);
}

bool TDuplicateDlg::execute(MessagePresenter& presenter) {
  buildList();
  if (exec() != QDialog::Accepted) return false;
  try {
    applyList();
  } catch (const std::exception& e) {
    ShowErrorMessage(presenter, QString::fromUtf8(e.what()));
  }
  return true;
}

void TDuplicateDlg::FieldViewDblClick() {
  QTreeWidgetItem* item = FieldView->currentItem();
  if (!item || !askValue) return;
  if (const auto text = askValue(item->text(1))) item->setText(1, *text);
}

} // namespace ld::fw
