#pragma once

#include "framework/base/Messages.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

namespace ld::test {

// A message presenter for tests: it records every box the code under test
// shows and answers questions from a script. While it lives it is the
// current presenter (the previous one comes back when it is destroyed).
//
// A question with no scripted answer left, or a scripted answer the box
// cannot give (Cancel to a Yes/No question), fails the test and throws, so
// the code under test stops there. Scripted answers left unused when the
// recorder is destroyed fail the test too.
class RecordingPresenter : public MessagePresenter {
public:
  RecordingPresenter();
  ~RecordingPresenter() override;
  RecordingPresenter(const RecordingPresenter&) = delete;
  RecordingPresenter& operator=(const RecordingPresenter&) = delete;

  // Queues the answers to the next questions, in order.
  RecordingPresenter& answer(MessageAnswer next);
  RecordingPresenter& answerYes() { return answer(MessageAnswer::Yes); }
  RecordingPresenter& answerNo() { return answer(MessageAnswer::No); }
  RecordingPresenter& answerCancel() { return answer(MessageAnswer::Cancel); }
  int pendingAnswers() const { return static_cast<int>(m_script.size()); }

  MessageAnswer present(const MessageRequest& request) override;

  const std::vector<MessageRequest>& calls() const { return m_calls; }
  // The texts of every box shown, in order.
  QStringList texts() const;
  // The texts of the boxes of one kind, in order.
  QStringList texts(MessageKind kind) const;
  const MessageRequest& last() const;
  void clear() { m_calls.clear(); }

private:
  std::vector<MessageRequest> m_calls;
  std::deque<MessageAnswer> m_script;
  ScopedMessagePresenter m_install;
};

const char* toString(MessageKind kind);
const char* toString(MessageAnswer answer);

} // namespace ld::test
