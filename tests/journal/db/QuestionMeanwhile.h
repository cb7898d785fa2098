#pragma once

// Another workstation at work while a period run's question is open.

#include "tests/journal/JournalTestChart.h"
#include "tests/support/RecordingPresenter.h"

#include <functional>
#include <utility>

namespace ld::test::journal {

// A recording presenter that, when the first Yes/No question comes, runs
// `meanwhile` before answering it from the script.
class QuestionMeanwhile : public RecordingPresenter {
public:
  std::function<void()> meanwhile;

  MessageAnswer present(const MessageRequest& request) override {
    if (request.kind == MessageKind::ConfirmYesNo && meanwhile) std::exchange(meanwhile, {})();
    return RecordingPresenter::present(request);
  }
};

// Posts the entry on `c` in a transaction that waits for no lock: it fails
// at once when a row it needs is held by an open transaction.
inline Posted postWithoutWaiting(db::Connection& c, const Entry& e) {
  db::TransactionOptions options;
  options.wait = false;
  db::TransactionGuard tx(c, options);
  const Posted posted = insertItem(*tx, e);
  tx.commit();
  return posted;
}

} // namespace ld::test::journal
