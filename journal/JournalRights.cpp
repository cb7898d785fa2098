/*
 * Decides whether the session's user may post, change or remove journal entries, and tells the
 * user when not. The rights are read for the journal screen's command on each request, then tested
 * against the one right asked for; a caller that already holds a set of rights can use the test
 * alone.
 */
#include "journal/JournalRights.h"

#include "framework/base/Messages.h"
#include "framework/session/Rights.h"
#include "framework/session/SysControl.h"

namespace ld::journal {

fw::TSecurityOptions journalRights(fw::TsysDataModules& modules, const fw::TsysControl& session) {
  return fw::GetUserAccess(modules, static_cast<int>(session.UserId), kJournalRight);
}

bool allowsOnJournal(fw::TSecurityOptions rights, JournalRight right, MessagePresenter& presenter) {
  switch (right) {
  case JournalRight::Insert:
    if (rights.contains(fw::taInsert)) return true;
    // The refusal is shown here, so a caller that gets false only has to stop.
    ShowInfoMessage(presenter,
                    QStringLiteral("Usuário não tem acesso para incluir Lancamentos Contábeis !!!"));
    return false;
  case JournalRight::Edit:
    if (rights.contains(fw::taEdit)) return true;
    ShowInfoMessage(presenter,
                    QStringLiteral("Usuário não tem acesso para alterar Lancamentos Contábeis !!!"));
    return false;
  case JournalRight::Delete:
    if (rights.contains(fw::taDelete)) return true;
    ShowInfoMessage(presenter,
                    QStringLiteral("Usuário não tem acesso para Excluir Lancamentos Contábeis !!!"));
    return false;
  }
  // Reached only by a value outside the enumerators, which is refused without a message.
  return false;
}

bool mayRunOnJournal(fw::TsysDataModules& modules, const fw::TsysControl& session,
                     MessagePresenter& presenter, JournalRight right) {
  return allowsOnJournal(journalRights(modules, session), right, presenter);
}

} // namespace ld::journal
