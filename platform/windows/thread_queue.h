// The message queue of one thread: posted messages in order, sent messages (served first), and
// the thread's window timers. A Qt event drains one message at a time, so PumpOneMessage and the
// Qt event loop take from the same queue and order holds either way.
#pragma once

#include "platform/win_types.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <QObject>

class QTimer;

namespace qbx::station {

// The result of a sent message, filled in by the thread that ran the handler.
struct SendCompletion {
  std::mutex mutex;
  std::condition_variable finishedChanged;
  bool finished = false;
  LRESULT result = 0;
};

class ThreadQueue final : public QObject {
 public:
  static std::shared_ptr<ThreadQueue> ForCurrentThread();
  // The queue of the current thread if it has one already.
  static std::shared_ptr<ThreadQueue> ExistingForCurrentThread();

  bool IsOwnThread() const;

  // Thread-safe.
  void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  std::shared_ptr<SendCompletion> Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void DropMessagesFor(HWND window);

  // On the queue's own thread.
  bool PumpOne();
  void DispatchSentMessages();
  bool StartTimer(HWND window, std::uintptr_t id, UINT elapseMs);
  bool StopTimer(HWND window, std::uintptr_t id);
  void StopTimersOf(HWND window);

 protected:
  bool event(QEvent* event) override;

 private:
  struct Posted {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  struct Sent {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::shared_ptr<SendCompletion> completion;
  };

  ThreadQueue() = default;
  void PostTimerMessage(HWND window, std::uintptr_t id);
  std::optional<Posted> TakePosted();
  // The first posted message that is not WM_QUIT; quit requests stay queued in their place.
  std::optional<Posted> TakePostedOtherThanQuit();
  bool HasPostedOtherThanQuit();
  void ScheduleDrainLocked();
  void ScheduleDrainIfPending();

  std::mutex mutex_;
  std::deque<Posted> posted_;
  std::deque<Sent> sent_;
  bool drainScheduled_ = false;
  int pumpDepth_ = 0;  // own thread only
  std::map<std::pair<std::uintptr_t, std::uintptr_t>, QTimer*> timers_;  // own thread only
};

// Waits for a sent message's result; while waiting, serves messages sent to the waiting thread's
// own windows, so two threads or processes sending to each other do not lock up.
std::optional<LRESULT> WaitForCompletion(SendCompletion& completion, int timeoutMs);

}  // namespace qbx::station
