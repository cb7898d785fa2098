/*
 * Carries the fiscal columns over field by field, so a column added to EntryFiscalColumns reaches
 * the posted item only with a line here.
 */
#include "journal/EntryDraft.h"

namespace ld::journal {

void EntryFiscalColumns::copyTo(masterdata::EntryItem& item) const {
  item.historyComplement = historyComplement;
  item.lalurType = lalurType;
  item.purged = purged;
  item.historyF = historyF;
  item.historyEF = historyEF;
  item.dateF = dateF;
  item.dateEF = dateEF;
  item.debitF = debitF;
  item.creditF = creditF;
  item.debitEF = debitEF;
  item.creditEF = creditEF;
}

} // namespace ld::journal
