#pragma once

#include "framework/ui/record/SysFormDialogo.h"
#include "statements/DreConfiguration.h"

#include <QList>

#include <memory>

class QPushButton;
class QTreeWidget;

namespace Ui {
class DlgConfigDRE;
}

namespace ld::fw {
class TMenuSecurity;
} // namespace ld::fw

namespace ld::masterdata {
class AccountTreeModel;
class AccountTreeView;
} // namespace ld::masterdata

namespace ld::statements {

// "Configuração DRE": the chart (the accounts "3" to "6", down to two grades
// above the last) on the left, the four groups of the income statement on
// the right, each with its add (">") and remove ("<") buttons. Every add
// and remove goes straight to the database and the group is read again.
// It floats above the main window.
class TsysDlgConfigDRE : public fw::TsysFormDialogo {
  Q_OBJECT

public:
  // On the process-wide data module, session and message presenter.
  explicit TsysDlgConfigDRE(QWidget* parent = nullptr);
  // On given ones (tests).
  TsysDlgConfigDRE(fw::TsysDataModules& modules, fw::TsysControl& session, MessagePresenter& presenter,
                   QWidget* parent = nullptr);
  ~TsysDlgConfigDRE() override;

  DreConfiguration& configuration() { return m_config; }

  // The command's secured menu item: ">" with insert or edit, "<" with
  // delete or edit.
  Q_INVOKABLE void SetAccessRights(ld::fw::TMenuSecurity* item);
  // The same for any secured item (tests).
  void setRightsItem(const fw::SecuredItem* item);

  // The buttons' actions for a group code ("1", "0", "2", "3").
  void btnAdicionarClick(const QString& group);
  void btnRemoverClick(const QString& group);

  // Reads the group's rows again into its tree.
  void reloadGroup(const QString& group);
  // The tree of a group code (nullptr for an unknown code).
  QTreeWidget* groupTree(const QString& group) const;
  // The account ids a group tree shows, in order.
  QList<int> groupAccounts(const QString& group) const;
  // Selects a chart node by account id among the loaded nodes.
  bool selectChartAccount(int account);

  masterdata::AccountTreeView* TreeViewPlano = nullptr;
  QList<QPushButton*> addButtons;    // by group, in dreGroups() order
  QList<QPushButton*> removeButtons; // the same

private:
  void build();
  void loadChart();
  void expandLoaded(const QModelIndex& index);
  void updateButtons();
  int groupIndex(const QString& group) const;

  std::unique_ptr<Ui::DlgConfigDRE> m_ui;
  DreConfiguration m_config;
  masterdata::AccountTreeModel* m_chart = nullptr;
  QList<QTreeWidget*> m_groupTrees;
};

} // namespace ld::statements
