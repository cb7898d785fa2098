/*
 * Lets calls nest in one transaction: whether this call owns it is settled once, before the work
 * runs, and a failure still reaches the caller after the rollback attempt.
 */
#include "integration/ModuleTransaction.h"

namespace ld::integration {

void runInModuleTransaction(db::Transaction& transaction, const std::function<void(db::Transaction&)>& work) {
  const bool started = !transaction.isActive();
  if (started) transaction.start();
  try {
    work(transaction);
    if (started) transaction.commit();
  } catch (...) {
    if (started && transaction.isActive()) {
      try {
        transaction.rollback();
      } catch (...) {
        // The first error is the one to report.
      }
    }
    throw;
  }
}

} // namespace ld::integration
