#pragma once

#include "journal/EntryDraft.h"
#include "journal/WorkbenchContext.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace Ui {
class EntryPage;
}

namespace ld {
class MessagePresenter;
}

namespace ld::fw {
class TsysDataModules;
}

namespace ld::masterdata {
class AccountPicker;
class AccountTreeModel;
} // namespace ld::masterdata

namespace ld::journal {

class EntrySidePicker;
class FiscalMarkDialogs;
struct TotalsView;
enum class EntrySideKind;

// The workbench's entry page ("Lancamento"): both account sides (code,
// name list and tree each), date, amount, history code and history, the
// number field, the keep and fix buttons, the group's running totals and
// its grid. Enter moves from field to field; Enter in the history checks
// and posts the entry. The page works on the workbench's context and draft
// (owned by the window) and copies its controls into the draft as they
// change.
class EntryPage : public QWidget {
  Q_OBJECT

public:
  EntryPage(fw::TsysDataModules& modules, WorkbenchContext& ctx, EntryDraft& draft,
            QWidget* parent = nullptr);
  // The same with the presenter for its boxes and the branch, cost-centre,
  // asset and history pickers (tests script both; null: the dialogs).
  EntryPage(fw::TsysDataModules& modules, WorkbenchContext& ctx, EntryDraft& draft,
            MessagePresenter& presenter, std::shared_ptr<EntrySidePicker> picker, QWidget* parent = nullptr);
  ~EntryPage() override;

  // The new-entry part of the page: sides, trees, codes, names and amount
  // cleared; history and its code too unless the history is kept; the
  // focus on the first account control; the LALUR and FCont notes hidden.
  void clearForNewEntry();
  void setBatchText(const QString& text);
  void setBatchVisible(bool visible);
  void setNumberText(const QString& text);
  void setDifferenceCaption(const QString& caption);
  bool differenceChecked() const;
  void setDifferenceChecked(bool checked);
  // The group's totals and grid, and the general difference when checked.
  void refreshTotals();
  // Closes the group (number 0, labels at zero) when its difference is 0.
  void closeGroupIfBalanced();
  // F5: both account lists read again, then the totals. Also takes the
  // context's company and switches when they changed since the page was
  // made (the window calls it once the context is read).
  void reopenAccountLists();
  // Puts the draft (a loaded entry) onto the controls, trees included.
  void showDraft();
  void focusFirstAccount();
  // The date, its day ready to be typed over (a loaded entry).
  void focusDate();

  // Enter in the history: the checks and the save.
  void postFromHistory();

  // The LALUR mark and the FCont data of the entry being typed: the
  // dialogs fill the draft's values, which the save writes with the entry.
  // Cancel leaves them as they were.
  void LalurForEntry();
  void FContForEntry();
  // btnLimparInfoLalur: the mark and its complement emptied.
  void ClearLalur();
  // Shows the mark's text with btnLimparInfoLalur, or hides both when the
  // entry has no mark.
  void refreshLalurHint();
  // Tests script the dialogs (null: the windows).
  void setFiscalMarkDialogs(std::shared_ptr<FiscalMarkDialogs> dialogs);

  // The controls (tests and the window reach them).
  masterdata::AccountPicker* debitPicker() const { return m_debit; }
  masterdata::AccountPicker* creditPicker() const { return m_credit; }
  QLineEdit* edtCodigoDebito() const;
  QLineEdit* edtCodigoCredito() const;
  QDateEdit* edtData = nullptr;
  QLineEdit* edtValor = nullptr;
  QLineEdit* edtCodHistorico = nullptr;
  QLineEdit* edtHistorico = nullptr;
  QLineEdit* edtNumItem = nullptr;
  QCheckBox* chkDiferencaGeral = nullptr;
  QTableView* dbgGrupo = nullptr;
  QLabel* lblLote = nullptr;
  QLabel* lblTotDebito = nullptr;
  QLabel* lblTotCredito = nullptr;
  QLabel* lblDiferencaGrupo = nullptr;
  QLabel* lblGrupo = nullptr;
  QLabel* lblDiferencaGeral = nullptr;
  QLabel* fthDescLalur = nullptr; // the text of the LALUR mark
  QToolButton* btnLimparInfoLalur = nullptr;
  QLabel* lblFcont = nullptr;
  QToolButton* btnLocalizarLancamento = nullptr;
  QPushButton* btnManterDebito = nullptr;
  QPushButton* btnLimparDebito = nullptr;
  QPushButton* btnManterCredito = nullptr;
  QPushButton* btnLimparCredito = nullptr;
  QPushButton* btnManterHistorico = nullptr;
  QPushButton* btnLiberarHistorico = nullptr;
  QPushButton* btnFixarFilial = nullptr;
  QPushButton* btnLimparFilial = nullptr;
  QPushButton* btnFixarCusto = nullptr;
  QPushButton* btnLimparCusto = nullptr;

signals:
  void posted();      // a PostFromHistory saved an entry
  void modeChanged(); // ctx.Mode changed from the page
  void statusText(int panel, const QString& text);
  void editEntryRequested(int batch, int item); // group grid double-click or Enter
  void locateRequested();                       // "Localizar lancamento"

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct Impl;
  std::unique_ptr<Impl> d;
  std::unique_ptr<Ui::EntryPage> m_ui;
  masterdata::AccountPicker* pickerOf(EntrySideKind side) const;
  QWidget* widgetOf(int field) const;
  void applyContext();
  void focusField(int field, bool selectAt);
  void selectFirstAt();
  void showTotals(const TotalsView& view);
  void loadGroupGrid(int group);
  void refreshTotalsForced(bool force);
  void toggleKeep(bool& kept, QPushButton* keep, QPushButton* clear);
  void historyKeepClicked();
  void fixBranch();
  void fixCostCentre();
  void chooseAccount(EntrySideKind side, int account);
  void showSide(EntrySideKind side, int account);
  void enterCode(EntrySideKind side);
  void enterList(EntrySideKind side);
  void treeEnter(EntrySideKind side);
  void treeDelete(EntrySideKind side);
  QString expand(const QString& historyTemplate) const;
  // The amount field's value: 0 when empty, nullopt when the text is no
  // amount (or one too large for Money).
  std::optional<Money> typedAmount() const;
  void historyCodeEnter();
  void pickHistory();
  void copyControlsToDraft();
  void showAfterSave();
  void editGroupRow();
  void deleteGroupRows();

  masterdata::AccountPicker* m_debit = nullptr;
  masterdata::AccountPicker* m_credit = nullptr;
};

} // namespace ld::journal
