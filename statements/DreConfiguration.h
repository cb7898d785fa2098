#pragma once

#include "framework/base/Messages.h"
#include "framework/session/SysTableSecurity.h"

#include <QString>

#include <optional>
#include <vector>

namespace ld::db {
class Connection;
class Transaction;
} // namespace ld::db

namespace ld::fw {
class TsysControl;
class TsysDataModules;
} // namespace ld::fw

namespace ld::statements {

// The company's grade count (PR_GRAU; 5 without a properties row or a
// usable value).
int companyGradeCount(db::Connection& connection, int company);

// One group of the income statement: its code (CONFIGURACAO_DRE.CD_TIPO,
// also the tag of its buttons), the caption of its tree root and the hint of
// its buttons.
struct DreGroup {
  QString code;
  QString caption;
  QString hint;
};

// The four groups in the order the dialog shows them: "1" Receitas, "0"
// Custos, "2" Despesas, "3" Não Operacionais.
const std::vector<DreGroup>& dreGroups();
// The group of a code; nullptr for an unknown code.
const DreGroup* dreGroup(const QString& code);

// An account of the chart as the configuration tree shows it.
struct DreChartAccount {
  int id = 0;
  QString code; // PL_COD_ORDEM
  QString name; // PL_DESCRICAO
  int grade = 0;
  QString sign; // PL_SINAL
};

// One configured account of a group, with its account's chart data.
struct DreGroupRow {
  int account = 0;
  QString group;
  int grade = 0;  // CD_GRAU: the grade when the account was added
  int order = 0;  // CD_ORDEM
  int parent = 0; // ID_PLANO_PAI
  QString name;
  QString code;
};

// The logic of the income-statement configuration dialog, without widgets:
// which chart accounts it offers (the subtrees of the accounts "3" to "6",
// down to two grades above the last), the rows of each group, and adding
// and removing an account, each in one transaction of its own on the main
// connection with its audit row. An account already in the statement,
// through itself, an account above it or an account below it, is refused
// with a message: every configured account counts its whole subtree, so an
// overlap would count the same entries twice.
class DreConfiguration {
public:
  DreConfiguration(fw::TsysDataModules& modules, fw::TsysControl& session, MessagePresenter& presenter);

  int company() const { return m_company; }
  // The company's grade count (PR_GRAU; 5 without a properties row).
  int lastGrau() const { return m_lastGrau; }

  // --- Rights -------------------------------------------------------------------------
  // The menu item whose options decide the buttons; read again when an
  // add or a remove runs (none: no right at all).
  void SetAccessRights(const fw::SecuredItem* item);
  // Add: insert or edit. Remove: delete or edit.
  bool addEnabled() const;
  bool removeEnabled() const;

  // --- The chart ----------------------------------------------------------------------
  // The accounts whose classified code is exactly "3", "4", "5" and "6", in
  // this order; a code the chart lacks gives no root.
  std::vector<DreChartAccount> chartRoots() const;
  // The deepest grade the chart tree offers: LastGrau - 2.
  int deepestOfferedGrade() const { return m_lastGrau - 2; }
  // Whether a chart node of that grade opens: only above the deepest
  // offered grade, so nodes of grades 1 to LastGrau - 2 show.
  bool chartNodeExpands(int grade) const { return grade < deepestOfferedGrade(); }

  // --- The groups ---------------------------------------------------------------------
  // The rows of a group, by CD_ORDEM and then the classified code; rows
  // whose account has left the chart are left out.
  std::vector<DreGroupRow> groupRows(const QString& group) const;
  // Puts the account into the group. Refuses (message shown, nothing
  // written) an account that overlaps a configured one; a database error
  // rolls back and shows "Erro: " + line break + the message. True when
  // the row was written.
  bool addAccount(int account, const QString& group);
  // Removes the account's rows of the company from every group; errors are
  // shown as for adding. True when something was removed.
  bool removeAccount(int account);

private:
  fw::TSecurityOptions rights() const;
  bool refuseWithoutRight(bool allowed);
  std::optional<DreChartAccount> readAccount(db::Transaction& tx, int account) const;
  void showError(const std::exception& e);

  fw::TsysDataModules& m_modules;
  fw::TsysControl& m_session;
  MessagePresenter& m_presenter;
  const fw::SecuredItem* m_item = nullptr;
  int m_company = 0;
  int m_lastGrau = 5;
};

} // namespace ld::statements
