/*
 * Puts the two fiscal mark dialogs behind the FiscalMarkDialogs interface and starts the edit of a
 * stored entry's marks with them. The EditStored functions hand a set of dialogs to
 * EntryLalurFCont, which calls back for the user's values; an empty optional tells it that there
 * are none.
 */
#include "journal/ui/EntryMarkDialogs.h"

#include "framework/base/Messages.h"
#include "framework/session/SysControl.h"
#include "framework/session/SysDataModules.h"
#include "journal/ui/DlgConfiguracaoFCont.h"
#include "journal/ui/DlgParametroLalur.h"
#include "platform/db/DbError.h"

namespace ld::journal {

// The modules and the presenter are held by reference and must outlive this object; the grade is a
// copy, fixed for its lifetime.
WindowFiscalMarkDialogs::WindowFiscalMarkDialogs(fw::TsysDataModules& modules, MessagePresenter& presenter,
                                                 int lastGrade, QWidget* parent)
    : m_modules(modules), m_presenter(presenter), m_lastGrade(lastGrade), m_parent(parent) {}

std::optional<LalurChoice> WindowFiscalMarkDialogs::chooseLalur(int index, const QString& complement) {
  TsysDlgParametroLalur dialog(index, complement, m_parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.choice();
}

std::optional<FContValues> WindowFiscalMarkDialogs::chooseFCont(const FContValues& shown) {
  std::vector<IdName> accounts;
  try {
    // The accounts are read anew at every call, and before the dialog is built, because its
    // constructor needs the list.
    accounts = readLastGradeAccounts(m_modules.VantorServer(), m_modules.control().Empresa, m_lastGrade);
  } catch (const std::exception& e) {
    ShowErrorMessage(m_presenter, db::errorMessage(e));
    return std::nullopt;
  }
  TsysDlgConfiguracaoFCont dialog(std::move(accounts), shown, m_parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.values();
}

bool EditStoredLalur(fw::TsysDataModules& modules, MessagePresenter& presenter,
                     const WorkbenchContext& context, int batch, int item, QWidget* parent,
                     FiscalMarkDialogs* dialogs) {
  // Building this object only stores its arguments, so it costs nothing when the caller passes its
  // own dialogs. It lives on the stack until the edit returns.
  WindowFiscalMarkDialogs windows(modules, presenter, context.LastGrau, parent);
  return EntryLalurFCont(modules, presenter).EditLalur(context, batch, item, dialogs ? *dialogs : windows);
}

bool EditStoredFCont(fw::TsysDataModules& modules, MessagePresenter& presenter,
                     const WorkbenchContext& context, int batch, int item, QWidget* parent,
                     FiscalMarkDialogs* dialogs) {
  WindowFiscalMarkDialogs windows(modules, presenter, context.LastGrau, parent);
  return EntryLalurFCont(modules, presenter).EditFCont(context, batch, item, dialogs ? *dialogs : windows);
}

} // namespace ld::journal
