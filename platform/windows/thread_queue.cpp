/*
 * Runs window messages on the thread that owns the window. Callers add a message to the posted or
 * sent list under the mutex and post one Qt event to the queue object; that event arrives on the
 * owning thread, which runs the waiting sent messages and then one posted message. PumpOne does
 * the same by hand for code that pumps single messages itself. Results of sent messages travel
 * back through a SendCompletion, on which the sender waits in WaitForCompletion.
 */
#include "platform/windows/thread_queue.h"

#include "platform/windows/station_core.h"
#include "platform/windows/window_station.h"

#include <algorithm>
#include <chrono>

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>

namespace qbx::station {
namespace {

QEvent::Type DrainEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

thread_local std::shared_ptr<ThreadQueue> currentThreadQueue;

void QuitLoopOfCurrentThread(WPARAM exitCode) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app && QThread::currentThread() == app->thread()) {
    QCoreApplication::exit(static_cast<int>(exitCode));
  } else if (QThread* thread = QThread::currentThread()) {
    thread->exit(static_cast<int>(exitCode));
  }
}

}  // namespace

// Must be called on the thread the queue is for: a QObject belongs to the thread that creates it,
// and its events are delivered there.
std::shared_ptr<ThreadQueue> ThreadQueue::ForCurrentThread() {
  if (!currentThreadQueue) {
    // A queue may outlive its thread in the window table; it is deleted on its own thread when
    // that still runs, else left to Qt.
    currentThreadQueue = std::shared_ptr<ThreadQueue>(new ThreadQueue, [](ThreadQueue* queue) {
      if (queue->thread() == QThread::currentThread()) {
        delete queue;
      } else {
        queue->deleteLater();
      }
    });
  }
  return currentThreadQueue;
}

std::shared_ptr<ThreadQueue> ThreadQueue::ExistingForCurrentThread() { return currentThreadQueue; }

bool ThreadQueue::IsOwnThread() const { return thread() == QThread::currentThread(); }

void ThreadQueue::Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard lock(mutex_);
  posted_.push_back({window, message, wParam, lParam});
  ScheduleDrainLocked();
}

void ThreadQueue::PostTimerMessage(HWND window, std::uintptr_t id) {
  std::lock_guard lock(mutex_);
  // As with system timers, a timer that is already waiting in the queue is not queued twice.
  for (const Posted& m : posted_) {
    if (m.message == WM_TIMER && m.window == window && m.wParam == id) return;
  }
  posted_.push_back({window, WM_TIMER, id, 0});
  ScheduleDrainLocked();
}

std::shared_ptr<SendCompletion> ThreadQueue::Send(HWND window, UINT message, WPARAM wParam,
                                                  LPARAM lParam) {
  // Shared by sender and queue, so that a sender which gives up at its timeout leaves a live
  // object for the handler's thread to fill in.
  auto completion = std::make_shared<SendCompletion>();
  std::lock_guard lock(mutex_);
  sent_.push_back({window, message, wParam, lParam, completion});
  ScheduleDrainLocked();
  return completion;
}

void ThreadQueue::DropMessagesFor(HWND window) {
  std::lock_guard lock(mutex_);
  // Sent messages stay in their list: someone may be waiting for them, and once the window is gone
  // DispatchToHandler gives 0, which releases the sender.
  std::erase_if(posted_, [&](const Posted& m) { return m.window == window; });
}

// The caller holds mutex_. One outstanding event is enough for several messages, because the drain
// schedules the next one while anything is left.
void ThreadQueue::ScheduleDrainLocked() {
  if (drainScheduled_) return;
  drainScheduled_ = true;
  QCoreApplication::postEvent(this, new QEvent(DrainEventType()));
}

void ThreadQueue::ScheduleDrainIfPending() {
  std::lock_guard lock(mutex_);
  if (!posted_.empty() || !sent_.empty()) ScheduleDrainLocked();
}

std::optional<ThreadQueue::Posted> ThreadQueue::TakePosted() {
  std::lock_guard lock(mutex_);
  if (posted_.empty()) return std::nullopt;
  Posted m = posted_.front();
  posted_.pop_front();
  return m;
}

std::optional<ThreadQueue::Posted> ThreadQueue::TakePostedOtherThanQuit() {
  std::lock_guard lock(mutex_);
  // With WM_QUIT, A, B queued this takes A and leaves WM_QUIT, B.
  const auto found = std::find_if(posted_.begin(), posted_.end(),
                                  [](const Posted& m) { return m.message != WM_QUIT; });
  if (found == posted_.end()) return std::nullopt;
  Posted m = *found;
  posted_.erase(found);
  return m;
}

bool ThreadQueue::HasPostedOtherThanQuit() {
  std::lock_guard lock(mutex_);
  return std::any_of(posted_.begin(), posted_.end(),
                     [](const Posted& m) { return m.message != WM_QUIT; });
}

void ThreadQueue::DispatchSentMessages() {
  for (;;) {
    Sent m;
    {
      std::lock_guard lock(mutex_);
      if (sent_.empty()) return;
      // Taken off the list before it runs: a handler that waits for another send re-enters this
      // loop through WaitForCompletion and must not meet the same message again.
      m = std::move(sent_.front());
      sent_.pop_front();
    }
    const LRESULT result = DispatchToHandler(m.window, m.message, m.wParam, m.lParam);
    std::lock_guard lock(m.completion->mutex);
    m.completion->result = result;
    m.completion->finished = true;
    m.completion->finishedChanged.notify_all();
  }
}

// True only when a posted message was run; sent messages served on the way do not count.
bool ThreadQueue::PumpOne() {
  DispatchSentMessages();
  if (!HasPostedOtherThanQuit() && QCoreApplication::instance()) {
    // Let timers and sockets feed the queue; drain events seen meanwhile leave it alone.
    ++pumpDepth_;
    QCoreApplication::processEvents();
    --pumpDepth_;
    DispatchSentMessages();
  }
  // A quit request stays where it is: the drain that follows, once the thread's loop runs again,
  // ends that loop, however many single messages were pumped meanwhile.
  const std::optional<Posted> m = TakePostedOtherThanQuit();
  if (m) DispatchToHandler(m->window, m->message, m->wParam, m->lParam);
  // A drain event that arrived while pumpDepth_ was raised has cleared drainScheduled_ and done
  // nothing else, so without this call the messages still queued would wait until somebody posts
  // again.
  ScheduleDrainIfPending();
  return m.has_value();
}

bool ThreadQueue::event(QEvent* event) {
  if (event->type() != DrainEventType()) return QObject::event(event);
  {
    std::lock_guard lock(mutex_);
    // Cleared before any handler runs, so that a message posted by a handler can schedule its own
    // event.
    drainScheduled_ = false;
  }
  if (pumpDepth_ > 0) return true;  // PumpOne schedules a new drain when it is done
  DispatchSentMessages();
  if (const std::optional<Posted> m = TakePosted()) {
    if (m->message == WM_QUIT) {
      QuitLoopOfCurrentThread(m->wParam);
    } else {
      DispatchToHandler(m->window, m->message, m->wParam, m->lParam);
    }
  }
  // Only one posted message is run for each event; going back through Qt for the next lets its
  // other events have a turn in between.
  ScheduleDrainIfPending();
  return true;
}

bool ThreadQueue::StartTimer(HWND window, std::uintptr_t id, UINT elapseMs) {
  const auto key = std::make_pair(HandleNumber(window), id);
  // A new key yields a null pointer here. For a known window and id the existing timer is
  // restarted with the new period, so there is one timer for each pair.
  QTimer*& timer = timers_[key];
  if (!timer) {
    timer = new QTimer(this);
    timer->setTimerType(Qt::CoarseTimer);
    connect(timer, &QTimer::timeout, this, [this, window, id] { PostTimerMessage(window, id); });
  }
  // A period of 3 ms becomes 10, while 250 stays 250.
  timer->start(static_cast<int>(std::max<UINT>(elapseMs, 10)));  // the system's shortest period
  return true;
}

bool ThreadQueue::StopTimer(HWND window, std::uintptr_t id) {
  const auto found = timers_.find({HandleNumber(window), id});
  if (found == timers_.end()) return false;
  delete found->second;
  timers_.erase(found);
  // A tick already queued is dropped too, so no WM_TIMER arrives after KillTimer.
  std::lock_guard lock(mutex_);
  std::erase_if(posted_, [&](const Posted& m) {
    return m.message == WM_TIMER && m.window == window && m.wParam == id;
  });
  return true;
}

void ThreadQueue::StopTimersOf(HWND window) {
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->first.first == HandleNumber(window)) {
      delete it->second;
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
}

// The wait is cut into 5 ms slices so that the thread can serve its own sent messages in between.
// With a timeout of 12 ms the deadline is checked after about 5, 10 and 15 ms, and the third check
// gives up; even a timeout of 0 waits for one slice.
std::optional<LRESULT> WaitForCompletion(SendCompletion& completion, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  const std::shared_ptr<ThreadQueue> own = ThreadQueue::ExistingForCurrentThread();
  for (;;) {
    {
      std::unique_lock lock(completion.mutex);
      if (completion.finishedChanged.wait_for(lock, std::chrono::milliseconds(5),
                                              [&] { return completion.finished; })) {
        return completion.result;
      }
    }
    // Null on a thread that has no queue, such as the listener's threads for sends, which then
    // simply wait.
    if (own) own->DispatchSentMessages();
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
  }
}

}  // namespace qbx::station
