#pragma once

#include <QTreeView>

#include <functional>

namespace ld::masterdata {

class AccountTreeModel;
class TRecord;

// The tree of every screen that shows the chart of accounts: a thin view
// over an AccountTreeModel. Opening a node loads its children (a node that
// turns out to have none stays closed), F5 reloads the current node's
// children, synthetic accounts show an open folder while expanded, and the
// wait cursor shows while a level loads. The model's current node follows
// the selection and back; the paths the model opens (ShowAccountPath,
// SelectAccountInTree) are expanded here.
class AccountTreeView : public QTreeView {
  Q_OBJECT

public:
  explicit AccountTreeView(QWidget* parent = nullptr);

  // The model is not owned (a screen usually parents it to itself).
  void setAccountModel(AccountTreeModel* model);
  AccountTreeModel* accountModel() const { return m_model; }

  // The record of the current node (nullptr for none or the placeholder).
  TRecord* currentRecord() const;
  // F5: collapses the current node, reloads its children and opens it again.
  void reloadCurrent();

  // A screen's own rule for opening a node (it loads the children and says
  // whether the node has any); the model's expandNode when none is set.
  void setExpandRule(std::function<bool(const QModelIndex&)> rule) { m_expandRule = std::move(rule); }

  // The icon of a tree image index (AccountTreeImage).
  static QIcon imageIcon(int image);

signals:
  // The current node changed (by the user or by the model).
  void currentRecordChanged(ld::masterdata::TRecord* record);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
  void onExpanded(const QModelIndex& index);
  void onCollapsed(const QModelIndex& index);
  void onPathOpened(const QList<QModelIndex>& opened);
  void onModelCurrent(const QModelIndex& index);

  AccountTreeModel* m_model = nullptr;
  bool m_quiet = false; // expanding on the model's behalf: no loading
  std::function<bool(const QModelIndex&)> m_expandRule;
};

} // namespace ld::masterdata
