/*
 * Copies the companies and branches of another module's database into memory, so that callers work
 * on plain lists. ConnectSiblingModule chooses the module, reads its companies and ends in
 * openBranches, which can then be called alone for another company on the same module. Both work
 * on the shared m_kind and the two lists, and a database error empties the lists through fail().
 */
#include "exchange/SiblingLookups.h"

#include "framework/session/SysDataModules.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace ld::exchange {

namespace {

db::TransactionOptions siblingReadOptions() {
  db::TransactionOptions options;
  options.readOnly = true;
  return options;
}

} // namespace

SiblingLookups::SiblingLookups(fw::TsysDataModules& modules) : m_modules(modules) {}

// Also serves as the reset at the start of ConnectSiblingModule, so rows of an earlier module
// cannot remain. m_kind is left as it is.
void SiblingLookups::fail() {
  m_available = false;
  m_companies.clear();
  m_branches.clear();
}

int SiblingLookups::indexOfCompany(int company) const {
  for (size_t i = 0; i < m_companies.size(); ++i)
    if (m_companies[i].id == company) return static_cast<int>(i);
  return -1;
}

bool SiblingLookups::ConnectSiblingModule(int action, int linkedCompany, const fw::ConnectPrompts& prompts) {
  fail();
  // An action other than 3 or 4 gives kind 0, which ends the call with empty lists.
  m_kind = action == 3 ? fw::mkFiscal : action == 4 ? fw::mkPayroll : 0;
  if (m_kind == 0) return false;
  if (!m_modules.ConnectModuleDatabase(m_kind, prompts)) return false;
  db::Connection* sibling = m_modules.moduleConnection(m_kind);
  if (!sibling) return false;
  try {
    db::TransactionGuard tx(*sibling, siblingReadOptions());
    db::Statement companies(*sibling, *tx,
                            QStringLiteral("select ID_EMPRESA, EM_NOMERAZAO, EM_FANTASIA from EMPRESA "
                                           "order by EM_NOMERAZAO"));
    companies.open(*tx);
    while (companies.fetch())
      m_companies.push_back({static_cast<int>(companies.value(0).toInt(0)), companies.value(1).toString(),
                             companies.value(2).toString()});
    companies.close();
    tx.commit();
  } catch (const db::DbError&) {
    // Drops the companies fetched before the error as well, so a partial list is not shown.
    fail();
    return false;
  }
  // Set before the branches are read, because openBranches does not set it and only clears it
  // through fail().
  m_available = true;
  return openBranches(linkedCompany);
}

bool SiblingLookups::openBranches(int company) {
  db::Connection* sibling = m_kind == 0 ? nullptr : m_modules.moduleConnection(m_kind);
  if (!sibling) {
    fail();
    return false;
  }
  // Emptied first, since the rows are appended and the list must hold one company's branches.
  m_branches.clear();
  try {
    db::TransactionGuard tx(*sibling, siblingReadOptions());
    db::Statement branches(*sibling, *tx,
                           QStringLiteral("select RID_EMPRESA as ID_EMPRESA, RFL_NOME as FL_NOME, "
                                          "RID_FILIAL as ID_FILIAL "
                                          "from SP_LOCATE_FILIAL_DADOS(:EMPRESA, CURRENT_DATE)"));
    branches.setParam(QStringLiteral("EMPRESA"), company);
    branches.open(*tx);
    while (branches.fetch())
      m_branches.push_back({static_cast<int>(branches.value(0).toInt(0)), branches.value(1).toString(),
                            static_cast<int>(branches.value(2).toInt(0))});
    branches.close();
    tx.commit();
  } catch (const db::DbError&) {
    fail();
    return false;
  }
  return true;
}

} // namespace ld::exchange
