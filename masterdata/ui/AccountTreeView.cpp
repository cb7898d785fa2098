/*
 * Ties a Qt tree to an AccountTreeModel in both directions: opening a node asks the model, or the
 * screen's own rule, to load its children, and the current node set on either side is copied to
 * the other. Openings and closings are reported to the model. m_quiet marks openings whose
 * children the model has already loaded, so that onExpanded does not load them again.
 */
#include "masterdata/ui/AccountTreeView.h"

#include "masterdata/AccountTreeModel.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QStyle>

namespace ld::masterdata {

AccountTreeView::AccountTreeView(QWidget* parent) : QTreeView(parent) {
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(this, &QTreeView::expanded, this, &AccountTreeView::onExpanded);
  connect(this, &QTreeView::collapsed, this, &AccountTreeView::onCollapsed);
}

QIcon AccountTreeView::imageIcon(int image) {
  QStyle* s = QApplication::style();
  switch (image) {
  case kImageSynthetic:
    return s->standardIcon(QStyle::SP_DirClosedIcon);
  case kImageSyntheticOpen:
    return s->standardIcon(QStyle::SP_DirOpenIcon);
  case kImageAnalytic:
    return s->standardIcon(QStyle::SP_FileIcon);
  case kImageBranch:
    return s->standardIcon(QStyle::SP_DirHomeIcon);
  case kImageCostCentre:
    return s->standardIcon(QStyle::SP_FileDialogDetailedView);
  case kImageAsset:
    return s->standardIcon(QStyle::SP_DriveHDIcon);
  default:
    return {};
  }
}

void AccountTreeView::setAccountModel(AccountTreeModel* model) {
  if (m_model) disconnect(m_model, nullptr, this, nullptr);
  m_model = model;
  setModel(model);
  if (!model) return;
  model->setDecorationProvider([](int image) { return QVariant(imageIcon(image)); });
  // Override cursors stack, so each busy(true) needs its busy(false) or the wait cursor stays.
  model->setBusyHook([](bool busy) {
    if (busy)
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QGuiApplication::restoreOverrideCursor();
  });
  connect(model, &AccountTreeModel::pathOpened, this, &AccountTreeView::onPathOpened);
  connect(model, &AccountTreeModel::currentIndexChanged, this, &AccountTreeView::onModelCurrent);
}

TRecord* AccountTreeView::currentRecord() const {
  return m_model ? m_model->recordAt(currentIndex()) : nullptr;
}

void AccountTreeView::onExpanded(const QModelIndex& index) {
  if (!m_model) return;
  if (!m_quiet && !(m_expandRule ? m_expandRule(index) : m_model->expandNode(index))) {
    // Nothing below it after all: the node stays closed.
    const QScopedValueRollback<bool> quiet(m_quiet, true);
    collapse(index);
  }
  // The state is read back from the view because the node may just have been closed: one with no
  // children reports false.
  m_model->setNodeExpanded(index, isExpanded(index));
}

void AccountTreeView::onCollapsed(const QModelIndex& index) {
  if (m_model) m_model->setNodeExpanded(index, false);
}

void AccountTreeView::onPathOpened(const QList<QModelIndex>& opened) {
  const QScopedValueRollback<bool> quiet(m_quiet, true);
  for (const QModelIndex& index : opened)
    expand(index);
  if (focusPolicy() != Qt::NoFocus && isVisible()) setFocus();
}

void AccountTreeView::onModelCurrent(const QModelIndex& index) {
  // This comes back through currentChanged to the model, and the exchange ends because Qt sends no
  // change for an index that is already current.
  setCurrentIndex(index);
  if (index.isValid()) scrollTo(index);
}

void AccountTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTreeView::currentChanged(current, previous);
  if (!m_model) return;
  // The model is moved first, so listeners to the signal find it on the new node.
  m_model->setCurrentIndex(current);
  emit currentRecordChanged(m_model->recordAt(current));
}

void AccountTreeView::reloadCurrent() {
  if (!m_model) return;
  const QModelIndex index = currentIndex();
  if (!m_model->recordAt(index)) return;
  // reload brings the children itself, so the expand below must not load them a second time. A
  // node left without rows stays closed.
  const QScopedValueRollback<bool> quiet(m_quiet, true);
  collapse(index);
  m_model->reload(index);
  if (m_model->rowCount(index) > 0) expand(index);
}

void AccountTreeView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
    reloadCurrent();
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

} // namespace ld::masterdata
