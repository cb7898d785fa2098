#pragma once

#include "framework/base/Messages.h"
#include "framework/data/SqlBuilderQuery.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "masterdata/AutomatizacaoLancamentos.h"

#include <QList>
#include <QString>

#include <functional>

// Every fiscal document rule of one fiscal code, edited together: the
// accounts (each with its grade from the chart), description, payment form
// and details of each rule. The changes stay in the rows' cache until they
// are confirmed; confirming writes all of them in one transaction, and a
// failure writes none and keeps them.
namespace ld::integration {

class FiscalCodeRules {
public:
  enum class Side { Debit, Credit };

  FiscalCodeRules(fw::TsysDataModules& modules, fw::TsysControl& session, MessagePresenter& presenter,
                  QString fiscalCode);

  // Reads the chart's grade count, the company's accounts and the code's
  // rules (errors are shown; false then).
  bool open();

  const QString& fiscalCode() const { return m_code; }
  int lastGrau() const { return m_lastGrau; }
  const QList<masterdata::AccountListRow>& accounts() const { return m_accounts; }
  // The account's name (empty when it is not in the list).
  QString accountName(int id) const;
  // The rules, ordered by code; all columns of INTEGRACAO.
  fw::SqlQuery& rows() { return m_rows; }
  const fw::SqlQuery& rows() const { return m_rows; }

  // --- Editing a row ------------------------------------------------------------------------
  // Starts editing a row (posting the row under edit first; false when that
  // was refused).
  bool editRow(int row);
  // The row under edit takes an account of the list and its grade.
  bool setAccount(Side side, int id);
  // Another column of the row under edit; a detail that is not blank is
  // zero-filled to five digits, a blank one is null.
  bool setValue(const QString& column, const db::Value& value);
  // Posts the row under edit to the cache after its checks; a refusal is
  // shown in an error box and the row stays in edit (false).
  bool postRow();
  void cancelRow();
  // Removes a row from the cache.
  bool deleteRow(int row);

  // --- The whole set ------------------------------------------------------------------------
  // "&Confirmar" works only while no row is being edited.
  bool canConfirm() const { return !m_rows.isEditing(); }
  // Posts a row still in edit; with nothing changed it only ends (true).
  // Otherwise checks that every row fills the detail columns the first one
  // fills, and writes the changed and removed rows in one transaction,
  // refusing a rule another workstation changed since it was read. False
  // (the cache intact) when anything was refused.
  bool confirm();
  // Discards every change not written.
  void cancel();
  // The rights check "&Confirmar" runs first (told whether rows are to be
  // removed); it throws to refuse.
  void setRightsCheck(std::function<void(bool deletes)> check) { m_rightsCheck = std::move(check); }

private:
  void checkRow();
  bool isDuplicate();
  bool rowChanged(int row);
  bool hasChanges();
  void writeChanges();
  void refuse(const QString& message);

  fw::TsysDataModules& m_modules;
  fw::TsysControl& m_session;
  MessagePresenter& m_presenter;
  QString m_code;
  int m_lastGrau = 5;
  QList<masterdata::AccountListRow> m_accounts;
  fw::SqlQuery m_rows;
  std::function<void(bool)> m_rightsCheck;
};

} // namespace ld::integration
