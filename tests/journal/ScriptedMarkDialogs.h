#pragma once

#include "journal/EntryLalurFCont.h"

#include <functional>
#include <optional>

namespace ld::test::journal {

// The LALUR and FCont dialogs' answers (none: cancel), and what they were
// opened with.
struct ScriptedMarkDialogs : ld::journal::FiscalMarkDialogs {
  std::optional<ld::journal::LalurChoice> lalurAnswer;
  std::optional<ld::journal::FContValues> fcontAnswer;
  int lalurAsked = 0;
  int fcontAsked = 0;
  int shownIndex = -2;
  QString shownComplement;
  ld::journal::FContValues shownFCont;
  // Runs while a dialog is open (another workstation at work).
  std::function<void()> whileOpen;

  std::optional<ld::journal::LalurChoice> chooseLalur(int index, const QString& complement) override {
    ++lalurAsked;
    shownIndex = index;
    shownComplement = complement;
    if (whileOpen) whileOpen();
    return lalurAnswer;
  }
  std::optional<ld::journal::FContValues> chooseFCont(const ld::journal::FContValues& shown) override {
    ++fcontAsked;
    shownFCont = shown;
    if (whileOpen) whileOpen();
    return fcontAnswer;
  }
};

} // namespace ld::test::journal
