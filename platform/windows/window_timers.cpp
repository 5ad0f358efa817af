// Window timers: QTimers of the window's thread queue, started and stopped on that thread.
#include "platform/windows/window_station.h"

#include "platform/windows/station_core.h"
#include "platform/windows/thread_queue.h"

#include <QMetaObject>

using qbx::station::QueueOf;
using qbx::station::ThreadQueue;

// The timer is started on the thread that owns the window's queue. A call from there goes straight
// through, since a blocking queued call to one's own thread would deadlock. A window without a
// queue gives 0.
std::uintptr_t SetTimer(HWND window, std::uintptr_t id, UINT elapseMs) {
  const std::shared_ptr<ThreadQueue> queue = QueueOf(HandleNumber(window));
  if (!queue) return 0;
  bool started = false;
  if (queue->IsOwnThread()) {
    started = queue->StartTimer(window, id, elapseMs);
  } else {
    // Blocking until the other thread has run the lambda is what lets it write the local `started`
    // by reference.
    QMetaObject::invokeMethod(
        queue.get(), [&] { started = queue->StartTimer(window, id, elapseMs); },
        Qt::BlockingQueuedConnection);
  }
  return started ? id : 0;
}

// FALSE covers both a window without a queue and a timer that StopTimer did not stop; the thread
// hand-over is the one SetTimer uses.
BOOL KillTimer(HWND window, std::uintptr_t id) {
  const std::shared_ptr<ThreadQueue> queue = QueueOf(HandleNumber(window));
  if (!queue) return FALSE;
  bool stopped = false;
  if (queue->IsOwnThread()) {
    stopped = queue->StopTimer(window, id);
  } else {
    QMetaObject::invokeMethod(
        queue.get(), [&] { stopped = queue->StopTimer(window, id); },
        Qt::BlockingQueuedConnection);
  }
  return stopped ? TRUE : FALSE;
}

