#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace ld::masterdata {

class AccountTreeModel;
class AccountTreeView;
class TRecord;

// One side of an account choice: the reduced code, the account's name in a
// two-column drop-down ("Conta Analítica", "Conta Sintética") and the chart
// as a tree, kept showing the same account. Enter in the code field shows
// the typed account's path in the tree (a code that does not exist clears
// the field and chooses nothing); Enter in the drop-down takes the account
// chosen by name; a node picked in the tree takes that account; Delete in
// the tree clears the choice. Screens that pick accounts (the counter-entry
// rules, the journal workbench) place one per side.
class AccountPicker : public QWidget {
  Q_OBJECT

public:
  // One line of the name drop-down.
  struct Entry {
    int id = 0;
    QString name;       // the account ("Conta Analítica")
    QString parentName; // its parent ("Conta Sintética")
  };

  explicit AccountPicker(QWidget* parent = nullptr);
  ~AccountPicker() override;

  // The tree's model (not owned); its tree is loaded by the picker's calls.
  void setTreeModel(AccountTreeModel* model);
  AccountTreeModel* treeModel() const { return m_model; }
  void setAccounts(const QList<Entry>& accounts);
  // The group's caption ("Conta Débito").
  void setTitle(const QString& title);
  // The caption, and the names the rule screens give the side's controls:
  // "edtCodigo", "cboPlano" and "TreeViewPlano" followed by `suffix`.
  void setUpSide(const QString& title, const QString& suffix);
  // Only accounts of the last grade may be chosen by code or name.
  void setAnalyticOnly(bool on) { m_analyticOnly = on; }
  // Codes are typed and shown with their check digit ("38-2").
  void setCheckDigitEntry(bool on) { m_checkDigit = on; }
  // Enter in the code field and the drop-down chooses only while enabled
  // (a record being inserted or edited); browsing the tree always works.
  void setChoosing(bool on) { m_choosing = on; }

  // Shows an account (code, name and its path in the tree) without
  // choosing it; 0 or an unknown account clears the picker.
  void showAccount(int id);
  void clear();
  // The account shown (0 for none).
  int account() const { return m_account; }

  // The number the code field's text stands for (0 when it is none).
  int typedCode() const;

  QLineEdit* codeEdit() const { return m_code; }
  QComboBox* nameBox() const { return m_names; }
  AccountTreeView* tree() const { return m_tree; }
  QLabel* codeLabel() const { return m_codeLabel; }
  QList<QAction*> treeActions() const;

signals:
  // An account was chosen, with its grade.
  void accountChosen(int id, int grade);
  // The choice was cleared (Delete in the tree).
  void accountCleared();
  // Enter chose an account: the focus should move on.
  void advanced();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void enterCode();
  void enterName();
  void onTreeRecord(TRecord* record);
  void showCode(int id);
  void selectName(int id, const QString& caption);
  void expandAll();
  void collapseBelow(const QModelIndex& index);

  QGroupBox* m_group = nullptr;
  QLabel* m_codeLabel = nullptr;
  QLineEdit* m_code = nullptr;
  QComboBox* m_names = nullptr;
  AccountTreeView* m_tree = nullptr;
  AccountTreeModel* m_model = nullptr;
  QAction* m_expandAll = nullptr;
  QAction* m_expandSelected = nullptr;
  QAction* m_collapseAll = nullptr;
  QAction* m_collapseSelected = nullptr;
  int m_account = 0;
  const TRecord* m_lastRecord = nullptr;
  bool m_analyticOnly = false;
  bool m_checkDigit = false;
  bool m_choosing = true;
  bool m_quiet = false;
};

} // namespace ld::masterdata
