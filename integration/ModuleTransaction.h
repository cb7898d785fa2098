#pragma once

#include "platform/db/Transaction.h"

#include <functional>

namespace ld::integration {

// Runs `work` in a sibling module's transaction. When the transaction is not
// active it is started here, and then committed when the work succeeds and
// rolled back when it fails (or when the commit itself fails, so the next
// operation never runs inside it). A transaction the caller started stays
// open either way: only its starter ends it.
void runInModuleTransaction(db::Transaction& transaction, const std::function<void(db::Transaction&)>& work);

} // namespace ld::integration
