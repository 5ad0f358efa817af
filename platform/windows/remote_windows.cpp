/*
 * Sends a request to the process that owns a window, waits for the reply, and uses such an
 * exchange to decide whether a window's entry still holds. A waiting thread that has a queue keeps
 * serving messages sent to its own windows, so two threads sending to each other do not block one
 * another.
 */
#include "platform/windows/remote_windows.h"

#include "platform/windows/thread_queue.h"

#include <chrono>
#include <memory>

#include <poll.h>
#include <unistd.h>

namespace qbx::station {
namespace {

// Waits until the socket has a reply, serving messages sent to this thread's own windows.
bool WaitReadable(int fd, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  const std::shared_ptr<ThreadQueue> own = ThreadQueue::ExistingForCurrentThread();
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // A thread with a queue wakes every 5 ms to serve it, others every 50 ms. A closed connection
    // also ends the wait, and the read that follows then fails.
    if (::poll(&p, 1, own ? 5 : 50) > 0) return true;
    if (own) own->DispatchSentMessages();
    if (std::chrono::steady_clock::now() >= deadline) return false;
  }
}

}  // namespace

RemoteAnswer AskOwner(const WindowEntry& entry, RequestKind kind, UINT message, WPARAM wParam,
                      LPARAM lParam, int timeoutMs) {
  RemoteAnswer answer;
  const int fd = ConnectTo(entry.socketAddress);
  if (fd < 0) return answer;  // nobody listens: the owner is gone
  Request request;
  request.kind = kind;
  request.handle = entry.handle;
  request.message = message;
  request.wParam = wParam;
  request.lParam = lParam;
  // Milliseconds become nanoseconds: a timeout of 200 adds 200000000.
  request.deadlineNs = MonotonicNowNs() + static_cast<std::uint64_t>(timeoutMs) * 1000000ull;
  // Once connected, a failed write, a timeout or a reply with the wrong magic leaves this value in
  // place.
  answer.reach = Reach::kNoAnswer;
  if (WriteFully(fd, &request, sizeof request) && WaitReadable(fd, timeoutMs) &&
      ReadFully(fd, &answer.reply, sizeof answer.reply, kPostReplyTimeoutMs) &&
      answer.reply.magic == kWireMagic) {
    answer.reach = Reach::kAnswered;
  }
  ::close(fd);
  return answer;
}

bool Confirmed(const std::string& folder, const WindowEntry& entry) {
  if (!OwnerAlive(entry)) {
    RemoveEntry(folder, entry.handle);
    return false;
  }
  const RemoteAnswer answer = AskOwner(entry, RequestKind::kPing, 0, 0, 0, kPingReplyTimeoutMs);
  // An owner that accepts the connection but does not reply in time may just be busy, so its entry
  // stays. A failed connection or a reply with a status other than 1 removes it.
  if (answer.reach == Reach::kNoAnswer) return true;
  if (answer.reach == Reach::kAnswered && answer.reply.status == 1) return true;
  RemoveEntry(folder, entry.handle);
  return false;
}

}  // namespace qbx::station
