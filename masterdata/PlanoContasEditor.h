#pragma once

#include "framework/record/RecordEditor.h"
#include "masterdata/AccountTreeModel.h"
#include "masterdata/OpeningBalances.h"

#include <QDate>
#include <QModelIndex>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The chart-of-accounts editor without widgets: one PLANO_CONTA row of the
// working company in the record table, the company's chart as a lazy tree
// (the editor owns the model the form's view shows), the selection of a
// node, the start of an edit (the classified code cut to its last segment),
// the checks before a post, the write of an edited account with its audit
// row and opening balance, the renumbering of the descendants when an
// account's number changes, and the questions whether a changed nature,
// referential code, type or sign reaches the sub-accounts.
//
// New accounts, links, assets, move, copy and delete are attached from
// outside through the hooks below (the structural operations live in their
// own files); without them the editor only edits accounts.
namespace ld::masterdata {

class PlanoContasEditor : public fw::RecordEditor {
  Q_OBJECT

public:
  PlanoContasEditor(fw::TsysDataModules& modules, fw::TsysControl& session, MessagePresenter& presenter,
                    QObject* parent = nullptr);
  ~PlanoContasEditor() override;

  // --- Creation ---------------------------------------------------------------------------
  // Reads the company switches, the exercise start and the head office;
  // without a head office shows "Você precisa informar uma matriz !!! " and
  // returns false (the form closes). Then loads the grade-1 accounts.
  bool prepare();

  const AccountTreeSwitches& switches() const { return m_switches; }
  bool branchControl() const { return m_switches.branches; }
  bool costCentreControl() const { return m_switches.costCentres; }
  bool assetControl() const { return m_switches.assets; }
  int headOffice() const { return m_switches.headOfficeId; }
  // pr_pesq_codigo = "D": reduced codes carry a check digit.
  bool checkDigitMode() const { return m_checkDigitMode; }
  // pr_pesq_codigo "S" or "D": the "Código" edit takes part in the tab
  // order, else the "Pesquisar Conta" combo does.
  bool codeEditTabStop() const { return m_codeEditTabStop; }
  // The company's grade count L (PR_GRAU, 5 when absent).
  int gradeCount() const { return m_gradeCount; }
  QDate exerciseStart() const { return m_exercise; }
  // PR_MASCARA_CODIGO.
  QString codeMask() const { return m_codeMask; }

  // --- The tree ---------------------------------------------------------------------------
  AccountTreeModel* tree() const { return m_tree.get(); }
  // The expansion rule of this screen: the link defaults, children already
  // loaded expand as they are, otherwise a node below grade L - 1 (or any
  // node while links load at the last grade) loads its children. True when
  // the node then has children.
  bool expandRule(const QModelIndex& index);
  // "Expandir/Atualizar Todos": loads every top node fully with links off
  // (grade L - 1 nodes stay unloaded); the indices to expand, top first.
  QList<QModelIndex> expandAll();
  // Refreshing a node: the selected one, or its parent when asked and there
  // is one; its children are read again. Returns the node refreshed.
  QModelIndex refreshNode(bool parent = false);
  // Rebuilds the tree from the grade-1 accounts (after a structural change).
  void reloadTree();
  // A dragged node may be dropped on the target only in browse state, when
  // it is an account and the target is exactly one grade above it.
  bool dropAllowed(const QModelIndex& dragged, const QModelIndex& target) const;

  // --- Selection --------------------------------------------------------------------------
  // A node was selected (click or any change of the selection); `force`
  // reloads even the node handled last (after a cancel).
  void selectNode(const QModelIndex& index, bool force = false);
  // The selected node's record (nullptr when none).
  TRecord* selectedRecord() const;
  // The selected node is an account (grade at most L).
  bool accountSelected() const;
  // "Conta Superior: " + the parent's name (the selected node's own name
  // while inserting).
  QString parentCaption() const { return m_parentCaption; }
  // Inspector rows "Corrigir" to "Conta Origem" shown (analytic account).
  bool analyticRowsVisible() const { return m_analyticRows; }
  bool clearSourceVisible() const { return m_clearSourceVisible; }
  bool clearSourceEnabled() const { return m_clearSourceEnabled; }
  // "Dados Integração entre sistemas": only while PL_GRAU equals L.
  bool integrationEnabled() const;

  // --- Display ----------------------------------------------------------------------------
  // The reduced code as shown ("38" or "38-2" in check-digit mode; empty for 0).
  QString reducedCodeText(qint64 code) const;
  // "Código Ordenado": through the company mask in browse state, raw while
  // editing.
  QString classifiedCodeText() const;
  // The imbalance label of the opening balances (empty when balanced).
  QString differenceText() const { return m_differenceText; }
  void refreshDifference();

  // --- Edit, cancel, first-grade mode ---------------------------------------------------------
  void EditRecord() override;
  // The base's question, and for an account with sub-accounts how many of
  // them go with it.
  QString GetDeleteConfirmation() const override;
  QString deleteQuestion(int subAccounts) const;
  // The accounts of the company under the classified code, at every grade.
  int subAccountCount(const QString& code) const;
  bool firstGradeMode() const { return m_firstGrade; }
  void setFirstGradeMode(bool on) { m_firstGrade = on; }
  // The current save changed the classified code.
  bool codeChanged() const { return m_codeChanged; }
  void SaveRecord() override;

  // --- Hooks for new accounts, links and assets (attached from outside) -------------------------
  // Defaults of a new record (after the base's).
  std::function<void(PlanoContasEditor&)> onNewRecordDefaults;
  // The checks before posting a new account (first-grade mode included);
  // they record errors in defTable.
  std::function<void(PlanoContasEditor&)> onInsertChecks;
  // The write of a new account and what comes with it, in the save
  // transaction.
  std::function<void(PlanoContasEditor&)> onInsertWrite;
  // After a new account is posted: the tree.
  std::function<void(PlanoContasEditor&)> onInsertPosted;
  // A save of a link or asset row (PL_ALTER_ITEM = "S"): fills the detail
  // rows of the opening balances and, after they were sent, posts and
  // audits the level written, in the save transaction.
  std::function<void(PlanoContasEditor&, OpeningBalanceRows&)> onFillDetailBalances;
  std::function<void(PlanoContasEditor&, const OpeningBalanceSave&)> onDetailBalanceSaved;
  // After a cancel: the detail tables close.
  std::function<void(PlanoContasEditor&)> onCancelDetails;
  // A link or asset node was selected (its page shows it).
  std::function<void(PlanoContasEditor&, TRecord*)> onLinkSelected;
  // The source picker of a depreciation account: the chosen reduced code,
  // 0 when cancelled. Asked before the save starts.
  std::function<int(PlanoContasEditor&)> onPickDepreciationSource;

  // The last value PL_COD_REFERENCIAL took in this run (empty at start).
  static QString lastReferentialCode();

  // The save transaction's connection and transaction for the hooks.
  db::Transaction& transaction() const { return saveTransaction(); }
  // Sends the typed balances to their procedures in the save transaction
  // (run after every write of an account; a new account's write hook calls
  // it where its write needs it). A refusal stops the save.
  void saveOpeningBalances();

signals:
  // The selection was handled (labels, rows and buttons to refresh).
  void selectionShown();
  // The difference label changed.
  void differenceChanged(const QString& text);
  // The inspector should take the focus (after an edit started).
  void focusInspector();
  // A new record was started: the inspector takes the focus on its first
  // row, the account's name.
  void focusNewRecord();
  // A node's caption or record changed, or a node was refreshed.
  void treeChanged();
  // An edit or insert was cancelled.
  void cancelled();

protected:
  void defTableBeforePost() override;
  void defTableAfterInsert() override;
  void UpdateRecordInDatabase() override;
  void InsertRecordInDatabase() override;
  void AfterInsertRecord() override;
  void AfterCancelDetails() override;

private:
  // The values a post compares: at the start of the edit and after the
  // checks.
  struct Snapshot {
    QString code, parentCode, name, sign, nature, referential, referentialFcont, type;
    int source = 0;
    Money rate;
  };
  // One field whose change the user sends to the sub-accounts.
  struct Propagation {
    QString field;
    QString value;
  };

  void defineFields();
  void readSwitches();
  void checkEditedAccount(const TRecordPlano& node);
  void checkSelfDepreciation();
  bool sourceCheckApplies() const;
  Snapshot currentValues() const;
  [[noreturn]] void stopSave(const QString& message);
  QString fieldText(const QString& name) const;
  void renumberDescendants(const QString& oldCode, const QString& newCode);
  bool codeTaken(const QString& code, int exceptAccount);
  void afterEditStarted();
  void afterCancelled();
  void afterAccountPosted();
  QList<Propagation> askPropagation();
  void propagate(const Propagation& p, const QString& code);
  void loadOpeningBalance();
  void onFieldChanged(int fieldIndex);

  std::unique_ptr<AccountTreeModel> m_tree;
  AccountTreeSwitches m_switches;
  bool m_checkDigitMode = false;
  bool m_codeEditTabStop = false;
  int m_gradeCount = 5;
  QDate m_exercise;
  QString m_codeMask;
  const TRecord* m_lastHandled = nullptr;
  QString m_parentCaption;
  bool m_analyticRows = false;
  bool m_clearSourceVisible = false;
  bool m_clearSourceEnabled = false;
  QString m_differenceText;
  bool m_firstGrade = false;
  bool m_codeChanged = false;
  bool m_idHandlerOn = true;
  bool m_loading = false;
  // The number the user typed for the account (the last segment), kept
  // apart from PL_COD_ORDEM so that a retried attempt checks it again.
  std::optional<QString> m_typedSegment;
  Snapshot m_atEditStart;
  Snapshot m_snapshot;
  QList<Propagation> m_propagations;
};

} // namespace ld::masterdata
