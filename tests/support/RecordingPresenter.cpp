/*
 * Stands in for message boxes during a test. Each request goes through present, which logs it,
 * answers an Ok box by itself and otherwise takes the front of a queue filled beforehand through
 * answer. A question the queue cannot serve ends in a recorded test failure plus an exception, and
 * the destructor reports what is still queued.
 */
#include "tests/support/RecordingPresenter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace ld::test {

namespace {

bool canAnswer(MessageButtons buttons, MessageAnswer answer) {
  switch (buttons) {
  case MessageButtons::Ok:
    return answer == MessageAnswer::Ok;
  case MessageButtons::YesNo:
    return answer == MessageAnswer::Yes || answer == MessageAnswer::No;
  case MessageButtons::YesNoCancel:
    return answer != MessageAnswer::Ok;
  }
  return false;
}

// An exception alone could be swallowed by the code under test, and ADD_FAILURE alone would let it
// run on. With both, the test fails even if the throw is caught.
[[noreturn]] void failLoudly(const std::string& why) {
  ADD_FAILURE() << why;
  throw std::logic_error(why);
}

} // namespace

const char* toString(MessageKind kind) {
  switch (kind) {
  case MessageKind::Error:
    return "Error";
  case MessageKind::Warning:
    return "Warning";
  case MessageKind::Information:
    return "Information";
  case MessageKind::ConfirmYesNo:
    return "ConfirmYesNo";
  case MessageKind::ConfirmYesNoCancel:
    return "ConfirmYesNoCancel";
  }
  return "?";
}

const char* toString(MessageAnswer answer) {
  switch (answer) {
  case MessageAnswer::Ok:
    return "Ok";
  case MessageAnswer::Yes:
    return "Yes";
  case MessageAnswer::No:
    return "No";
  case MessageAnswer::Cancel:
    return "Cancel";
  }
  return "?";
}

// m_install is the last member, so it is set up once the log and the queue exist and torn down
// before they go.
RecordingPresenter::RecordingPresenter() : m_install(*this) {}

RecordingPresenter::~RecordingPresenter() {
  if (!m_script.empty()) {
    ADD_FAILURE() << m_script.size()
                  << " scripted answer(s) never used, the first: " << toString(m_script.front());
  }
}

RecordingPresenter& RecordingPresenter::answer(MessageAnswer next) {
  m_script.push_back(next);
  return *this;
}

MessageAnswer RecordingPresenter::present(const MessageRequest& request) {
  // Logged before any check, so calls and last also hold a question that then fails.
  m_calls.push_back(request);
  if (request.buttons == MessageButtons::Ok) return MessageAnswer::Ok;
  const std::string shown = std::string(toString(request.kind)) + " \"" + request.text.toStdString() + "\"";
  if (m_script.empty()) failLoudly("Unexpected question, no scripted answer left: " + shown);
  const MessageAnswer next = m_script.front();
  // Taken off before the check, so an answer that does not fit is reported here and not again by
  // the destructor.
  m_script.pop_front();
  if (!canAnswer(request.buttons, next))
    failLoudly(std::string("Scripted answer ") + toString(next) + " cannot answer " + shown);
  return next;
}

QStringList RecordingPresenter::texts() const {
  QStringList result;
  for (const MessageRequest& call : m_calls)
    result << call.text;
  return result;
}

QStringList RecordingPresenter::texts(MessageKind kind) const {
  QStringList result;
  for (const MessageRequest& call : m_calls) {
    if (call.kind == kind) result << call.text;
  }
  return result;
}

// The reference points into the log: the next present or clear may invalidate it.
const MessageRequest& RecordingPresenter::last() const {
  if (m_calls.empty()) throw std::logic_error("No message was shown");
  return m_calls.back();
}

} // namespace ld::test
