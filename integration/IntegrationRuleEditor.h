#pragma once

#include "framework/record/RecordEditor.h"
#include "masterdata/AutomatizacaoLancamentos.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

// The mapping rules of the working company (INTEGRACAO): which debit and
// credit accounts and which history a record of the fiscal or payroll
// system becomes when the import posts it. The checks of a rule are plain
// functions of the rule, the chart's last grade and the detail columns
// that the rule's fiscal code allows, so that they are tested without a
// screen; the editor feeds them and writes the rule.
namespace ld::integration {

// A rule's columns by name; a column that is absent or null reads as null.
using RuleValues = QHash<QString, db::Value>;

// The detail columns of a fiscal document rule that may be filled: all of
// them for a code of its own, otherwise those that the code's first rule
// fills. A new rule starts with none until its code is chosen.
struct DetailControls {
  bool detalhamento = false; // IN_DETALHAMENTO
  bool tipoImposto = false;  // IN_CONDICAO_2
  bool especie = false;      // IN_CONDICAO_3
  bool serie = false;        // IN_CONDICAO_4
  static DetailControls all() { return {true, true, true, true}; }
  // The columns the first rule of a code fills.
  static DetailControls of(const RuleValues& firstRule);
  bool operator==(const DetailControls&) const = default;
};

// A refusal: its text and the name of the control to focus (empty: none).
struct RuleError {
  QString message;
  QString control;
  bool operator==(const RuleError&) const = default;
};

// The checks of a rule before it is saved, in their order, except the
// duplicate test (which reads the database): the accounts, the conditions
// by system and import type, the grades. `lastGrade` is the chart's grade
// count; `detailsFree` says the rule's fiscal code has no other document
// rule. A null account counts as 0.
QList<RuleError> ValidateRule(const RuleValues& rule, int lastGrade, bool detailsFree,
                              const DetailControls& enabled);

// Payroll codes and fiscal details are five digits, zero-filled: a text
// that is not blank is filled on the left up to five characters (a longer
// one stays), a blank one is null.
db::Value ZeroFillCode(const db::Value& typed);
// A payroll edit left: the text as a whole number (0 when it is none),
// zero-filled to five digits.
QString PayrollCodeText(const QString& typed);

// The six lines of the history macros, joined by a carriage return.
QString IntegrationHistoryHint();

class IntegrationRuleEditor : public fw::RecordEditor {
  Q_OBJECT

public:
  enum class Side { Debit, Credit };

  IntegrationRuleEditor(fw::TsysDataModules& modules, fw::TsysControl& session, MessagePresenter& presenter,
                        QObject* parent = nullptr);

  // --- The company's settings and lists ---------------------------------------------------
  // Re-reads the grade count, the code-search switch, the account list and
  // the fiscal codes in use (errors are shown; false then).
  bool RefreshLists();
  bool RefreshFiscalCodes();
  int lastGrau() const { return m_lastGrau; }
  bool searchByCode() const { return m_searchByCode; }
  const QList<masterdata::AccountListRow>& accounts() const { return m_accounts; }
  // The distinct codes of the company's fiscal document rules, in order.
  const QStringList& fiscalCodes() const { return m_fiscalCodes; }

  // --- Accounts -----------------------------------------------------------------------------
  // The side takes the company's account `id` with its grade, while the
  // rule is being inserted or edited. False when there is no such account.
  bool ChooseAccount(Side side, int id);
  // No account on the side (0, grade "0"), while inserting or editing.
  void ClearAccount(Side side);
  int account(Side side) const;

  // --- Fields -------------------------------------------------------------------------------
  // A field's value (null without a record).
  db::Value value(const QString& field) const;
  // Writes a field while inserting or editing (the change handlers run).
  bool setValue(const QString& field, const db::Value& value);
  // The payroll edit of a branch or cost centre was left.
  void PayrollCodeLeft(const QString& field);

  // --- Edit rule ----------------------------------------------------------------------------
  // The Edit action (button or Ctrl+D): the only way into an edit.
  bool acEditExecute();
  void EditRecord() override;
  // Saves; the fiscal codes in use are read again afterwards.
  void SaveRecord() override;

  // --- Detail columns of the fiscal code (step D) ------------------------------------------
  const DetailControls& detailControls() const { return m_details; }
  bool detailsFree() const { return m_detailsFree; }
  void RunDetailStep();
  // A code typed key by key passes through codes of its own ("5", "51",
  // ...): while `on`, a change of the fiscal code waits for
  // ConfirmFiscalCode (or the save) before the detail step runs.
  void setDetailStepOnConfirm(bool on) { m_detailStepOnConfirm = on; }
  // The fiscal code was confirmed (Enter, leaving it, a choice of the list):
  // runs the detail step when a change is waiting for it.
  void ConfirmFiscalCode();
  // Whether the grid of the rule's fiscal code may open: browsing a fiscal
  // document rule whose code is set.
  bool canOpenCodeGrid() const;

  // The controls the refusals name, by name (set by the form).
  void setControl(const QString& name, QObject* control) { m_controls.insert(name, control); }

signals:
  void listsChanged();
  // Step D changed which detail controls are enabled.
  void detailControlsChanged();

protected:
  void defTableBeforePost() override;
  void defTableAfterInsert() override;
  void AfterCancelDetails() override;

private:
  void readFiscalCodes(db::Transaction& tx);
  std::optional<QString> gradeOf(db::Transaction& tx, int id);
  void fieldChanged(int index);
  void writeQuiet(const QString& field, const db::Value& value);
  void NormalizePayrollCodes();
  void ResetFiscalChoices();
  RuleValues currentRule() const;
  bool isDuplicate(db::Transaction& tx);
  void refreshGrades(db::Transaction& tx);
  void setDetails(const DetailControls& controls);

  int m_lastGrau = 5;
  bool m_searchByCode = false;
  QList<masterdata::AccountListRow> m_accounts;
  QStringList m_fiscalCodes;
  DetailControls m_details;
  bool m_detailsFree = false;
  bool m_editRequested = false;
  bool m_detailStepOnConfirm = false;
  bool m_detailStepWaiting = false;
  bool m_quiet = false;
  QHash<QString, QPointer<QObject>> m_controls;
};

} // namespace ld::integration
