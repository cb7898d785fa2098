#pragma once

#include <QList>

// Who may use the audit-log viewer, and whose rows it lists. The viewer is a
// secured item like the others: its right number is granted per user (or
// group) in the users form, and a user sees only the rows of the companies
// the user may open.
namespace ld::fw {

class TsysDataModules;

// The right number of the "Log do sistema" menu entry.
inline constexpr int kLogSistemaRight = 1060;

class AuditLogAccess {
public:
  virtual ~AuditLogAccess() = default;
  // True when the user may open the viewer.
  virtual bool mayOpen(int userId) = 0;
  // The companies whose rows the user may see.
  virtual QList<int> companies(int userId) = 0;
};

// The database's answers: the user's (or group's) right kLogSistemaRight with
// browse or partial access (SP_LOCATE_ACESSO), and the companies of
// SP_LIST_EMP_ACESSO (those with a branch the user may browse).
class DatabaseAuditLogAccess : public AuditLogAccess {
public:
  explicit DatabaseAuditLogAccess(TsysDataModules& modules) : m_modules(modules) {}
  bool mayOpen(int userId) override;
  QList<int> companies(int userId) override;

private:
  TsysDataModules& m_modules;
};

} // namespace ld::fw
