#pragma once

#include "journal/EntryDraft.h"
#include "journal/EntrySearch.h"
#include "journal/WorkbenchContext.h"

#include <QDateTime>
#include <QString>

namespace ld {
class MessagePresenter;
} // namespace ld

namespace ld::fw {
class TsysDataModules;
} // namespace ld::fw

namespace ld::journal {

// What the status bar shows for a loaded entry.
struct FoundEntryStatus {
  QString description;    // panel 0 (FoundEntryStatusText)
  QString lastChange;     // panel 2
  QString lastChangeHint; // the status bar's hint
};

// The last-change panel's text for a stamp: " Última alteração Inexistente "
// without one, else " 05 de março de 2024 às 14:30:00".
QString LastChangeText(const QDateTime& stamp);

// Loads a found entry onto the draft for a change: the entry is read again
// by the context's company, batch and number whatever grid it was found in,
// so the amount (IT_VALOR), the sides and the DT_UPDATE stamp are the stored
// ones. The draft's sides, date, amount, history, batch, number and LALUR
// and FCont columns become the entry's and `draft.loaded` holds it as read;
// the context's CurrentGroup becomes its group and the mode edit. The sides'
// descriptions are the accounts' names; the page builds the trees from the
// draft. An entry no longer stored shows "Lançamento não encontrado !!!"
// and leaves draft and context unchanged; a database error is shown in the
// error box. Returns true when the entry was loaded.
bool LoadFoundEntry(fw::TsysDataModules& modules, WorkbenchContext& context, EntryDraft& draft, int batch,
                    int item, FoundEntrySource source, MessagePresenter& presenter,
                    FoundEntryStatus* status = nullptr);

} // namespace ld::journal
