#pragma once

#include "framework/record/RecordEditor.h"
#include "masterdata/THistorico.h"

#include <QList>
#include <QString>

#include <optional>

// The counter-entry rules of the working company (CONTRA_PARTIDA): a debit
// account, a credit account (0 for "no account" on that side) and a standard
// history, so that typing one side of an entry fills in the other side and
// the history. The history is either one of the company's (Existente) or a
// text typed here (Novo) that becomes a history when the rule is saved.
namespace ld::masterdata {

// One account of the company's name list (the accounts drop-down).
struct AccountListRow {
  int id = 0;
  QString name;       // PL_DESCRICAO
  QString parentName; // PL_DESCRICAO_PARENTE
  int grade = 0;
  bool operator==(const AccountListRow&) const = default;
};

// The company's accounts as the account drop-downs show them, with the
// settings they follow.
struct CompanyAccountList {
  int grades = 5;            // PR_GRAU; 5 when unset or out of range
  bool searchByCode = false; // PR_PESQ_CODIGO "S": code fields come first
  QList<AccountListRow> accounts;
};

// Reads the company's grade count and code-search switch, then its account
// list; database errors pass to the caller.
CompanyAccountList ReadCompanyAccountList(fw::TsysDataModules& modules, int company);

class AutomatizacaoLancamentosEditor : public fw::RecordEditor {
  Q_OBJECT

public:
  enum class Side { Debit, Credit };
  enum class HistoryChoice { Existente, Novo };

  AutomatizacaoLancamentosEditor(fw::TsysDataModules& modules, fw::TsysControl& session,
                                 MessagePresenter& presenter, QObject* parent = nullptr);

  // --- The company's settings and lists ---------------------------------------------------
  // Re-reads the grade count, the code-search switch, the account list and
  // the history list (errors are shown; false then).
  bool RefreshLists();
  bool RefreshHistoryList();
  int lastGrau() const { return m_lastGrau; }
  // The code fields come first in the tab order (PR_PESQ_CODIGO "S").
  bool searchByCode() const { return m_searchByCode; }
  const QList<AccountListRow>& accounts() const { return m_accounts; }
  const QList<THistorico>& histories() const { return m_histories; }

  // --- Accounts -----------------------------------------------------------------------------
  // The number a code field's text stands for: its digits as typed, 0 for
  // text that is not a number.
  static int TypedCode(const QString& text);
  // The side's account takes the company's account `id` with its grade.
  // False, and nothing changes, when there is no such account; the rule
  // takes it only while it is being inserted or edited.
  bool ChooseAccount(Side side, int id);
  // The side has no account (0), while the rule is being inserted or edited.
  void ClearAccount(Side side);
  int account(Side side) const;

  // --- History ------------------------------------------------------------------------------
  HistoryChoice historyChoice() const { return m_choice; }
  void setHistoryChoice(HistoryChoice choice);
  // The text of the new history ("Novo").
  QString newHistoryText() const { return m_newText; }
  void setNewHistoryText(const QString& text) { m_newText = text; }
  // An existing history chosen from the list (only while editing).
  bool ChooseHistory(int id);
  int historyId() const;
  QString historyText() const;
  // With "Novo": appends a macro to the new history's text, putting the
  // record into edit (a new one when none is shown) first.
  bool AppendMacro(const QString& macro);

  // --- The record's life ------------------------------------------------------------------------
  void EditRecord() override;
  void SaveRecord() override;
  void DeleteRecord() override;
  // The change check by row version is off here: the update and the delete
  // find the rule by every value it was read with instead.
  bool CheckRecordChanged(bool lockRow = false) override;
  void LoadRecordFromQuery(bool empty, bool muteEvents) override;
  void ReloadRecord(const fw::TDataSet& source) override;
  void UpdateActions() override;

signals:
  // The account or history lists were re-read.
  void listsChanged();
  // The history choice changed (also when leaving an edit).
  void historyChoiceChanged();

protected:
  void UpdateRecordInDatabase() override;
  void DeleteRecordInDatabase() override;
  void defTableBeforePost() override;
  void defTableAfterInsert() override;
  void AfterCancelDetails() override;

private:
  void readHistories();
  // The account's grade; nullopt when the company has no such account.
  std::optional<int> gradeOf(db::Transaction& tx, int id);
  bool checkDuplicatePair(db::Transaction& tx, int debit, int credit);
  bool checkGrade(Side side);
  // The history of the typed text in the save transaction: the company's
  // history of exactly that text, or a new one.
  int resolveNewHistory(db::Transaction& tx, const QString& text);
  void fillHistoryText(db::Transaction& tx);
  void fillUnstoredFields();
  QString accountField(Side side) const;
  QString gradeField(Side side) const;

  int m_lastGrau = 5;
  bool m_searchByCode = false;
  QList<AccountListRow> m_accounts;
  QList<THistorico> m_histories;
  HistoryChoice m_choice = HistoryChoice::Existente;
  QString m_newText;
};

} // namespace ld::masterdata
