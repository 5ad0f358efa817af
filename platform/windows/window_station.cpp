/*
 * Implements the window calls over two sources: a table of this process's windows, and the folder
 * of entries through which those of other processes are found. A handle is looked for in the table
 * first; calls that also serve foreign windows then read its entry, check that the owner lives
 * and, where needed, ask it over its socket. The first publish sets up folder, listener and exit
 * cleanup. The station's mutex guards the table and is released before a handler runs or another
 * process is asked.
 */
#include "platform/windows/window_station.h"

#include "platform/windows/station_core.h"
#include "platform/windows/station_folder.h"
#include "platform/windows/remote_windows.h"
#include "platform/windows/station_listener.h"
#include "platform/windows/thread_queue.h"
#include "platform/windows/window_entries.h"
#include "platform/windows/wire_protocol.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include <unistd.h>

#include <QMetaObject>
#include <QString>

namespace qbx::station {
namespace {


struct LocalWindow {
  // Not owned: the handler must outlive the window's place in the table and any HandleMessage call
  // already under way.
  MessageHandler* handler = nullptr;
  std::string text;
  std::string className;
  // The queue of the publishing thread, which is where the window's messages are run.
  std::shared_ptr<ThreadQueue> queue;
};

struct Station {
  std::mutex mutex;
  std::map<std::uintptr_t, LocalWindow> windows;
  std::string folder;  // once this process has published a window
  std::unique_ptr<StationListener> listener;
  std::uint64_t processStart = 0;
};

// Never destroyed: the listener thread and late callers may use it while the process ends.
Station& TheStation() {
  static Station* station = new Station;
  return *station;
}

pid_t publishingProcess = 0;

void RemoveOwnTracesAtExit() {
  // A forked child that exits normally must not take its parent's windows with it.
  if (::getpid() != publishingProcess) return;
  Station& station = TheStation();
  // Exit may begin while the mutex is held, and waiting for it could hang the process. The entries
  // are then left behind, and other processes remove them when they find the owner dead.
  std::unique_lock lock(station.mutex, std::try_to_lock);
  if (!lock.owns_lock()) return;
  for (const auto& [handle, window] : station.windows) RemoveEntry(station.folder, handle);
  station.windows.clear();
  // An abstract address, marked by '@', has no file to remove.
  if (station.listener && !station.listener->Address().empty() &&
      station.listener->Address()[0] != '@') {
    ::unlink(station.listener->Address().c_str());
  }
}

// Called with the station's mutex held.
bool EnsureListening(Station& station) {
  // A listener that failed to bind is kept with its empty address, so later publishes fail here
  // without a new attempt. A missing folder leaves no listener behind and is looked for again next
  // time.
  if (station.listener) return !station.listener->Address().empty();
  station.folder = StationFolder();
  if (station.folder.empty()) return false;
  station.listener = std::make_unique<StationListener>(station.folder);
  if (station.listener->Address().empty()) return false;
  station.processStart = ProcessStartTime(::getpid());
  publishingProcess = ::getpid();
  // Reached once at most, since later calls return at the listener check above, so the cleanup is
  // registered a single time.
  std::atexit(RemoveOwnTracesAtExit);
  return true;
}

// A process that has published nothing has no stored folder but may still look for the windows of
// others, so the folder is then worked out anew for each call.
std::string LookupFolder() {
  Station& station = TheStation();
  {
    std::lock_guard lock(station.mutex);
    if (!station.folder.empty()) return station.folder;
  }
  return StationFolder();
}

// The caller holds the mutex and has got through EnsureListening, because the listener is used
// here unchecked.
void WriteOwnEntry(Station& station, std::uintptr_t handle, const LocalWindow& window,
                   bool* written) {
  WindowEntry entry;
  entry.handle = handle;
  entry.pid = ::getpid();
  entry.processStart = station.processStart;
  entry.text = window.text;
  entry.className = window.className;
  entry.socketAddress = station.listener->Address();
  *written = WriteEntry(station.folder, entry);
}

bool SameText(const std::string& a, const char* b) {
  return QString::fromStdString(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

// A null pointer matches anything, whereas an empty string matches only an empty text. With a null
// class and the text "Editor", a window titled "EDITOR" is found whatever its class.
bool Matches(const std::string& className, const std::string& text, const char* wantedClass,
             const char* wantedText) {
  return (!wantedClass || SameText(className, wantedClass)) &&
         (!wantedText || SameText(text, wantedText));
}

std::optional<WindowEntry> RemoteEntry(std::uintptr_t handle) {
  const std::string folder = LookupFolder();
  if (folder.empty()) return std::nullopt;
  std::optional<WindowEntry> entry = ReadEntry(folder, handle);
  // Callers have already looked in the local table, so an entry with this process's pid is stale,
  // and following it would lead back to our own socket.
  if (!entry || entry->pid == ::getpid()) return std::nullopt;
  if (!OwnerAlive(*entry)) {
    RemoveEntry(folder, handle);
    return std::nullopt;
  }
  return entry;
}

BOOL PostToRemote(const WindowEntry& entry, UINT message, WPARAM wParam, LPARAM lParam) {
  const RemoteAnswer answer =
      AskOwner(entry, RequestKind::kPost, message, wParam, lParam, kPostReplyTimeoutMs);
  // An answer alone is not enough: status 1 says that the owner really queued the message.
  return answer.reach == Reach::kAnswered && answer.reply.status == 1 ? TRUE : FALSE;
}

BOOL Broadcast(UINT message, WPARAM wParam, LPARAM lParam) {
  std::vector<std::uintptr_t> local;
  {
    Station& station = TheStation();
    std::lock_guard lock(station.mutex);
    // Only handles are collected, as PostLocal takes the same mutex, which is not recursive. A
    // window that goes away before its turn is simply passed over.
    for (const auto& [handle, window] : station.windows) local.push_back(handle);
  }
  for (std::uintptr_t handle : local) PostLocal(handle, message, wParam, lParam);
  const std::string folder = LookupFolder();
  if (folder.empty()) return TRUE;
  for (const WindowEntry& entry : ReadAllEntries(folder)) {
    if (entry.pid == ::getpid()) continue;
    if (!OwnerAlive(entry)) {
      RemoveEntry(folder, entry.handle);
      continue;
    }
    // Owners are asked one after another, each for up to kPostReplyTimeoutMs, so one that hangs
    // delays those after it. Its failure does not change the result.
    PostToRemote(entry, message, wParam, lParam);
  }
  return TRUE;
}

}  // namespace

std::shared_ptr<ThreadQueue> QueueOf(std::uintptr_t handle) {
  Station& station = TheStation();
  std::lock_guard lock(station.mutex);
  const auto found = station.windows.find(handle);
  // The returned reference keeps the queue alive even if the window is unpublished right
  // afterwards.
  return found == station.windows.end() ? nullptr : found->second.queue;
}

LRESULT DispatchToHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MessageHandler* handler = nullptr;
  {
    Station& station = TheStation();
    std::lock_guard lock(station.mutex);
    const auto found = station.windows.find(HandleNumber(window));
    if (found == station.windows.end()) return 0;
    // Copied out so that the handler runs without the mutex; a handler that changes its window's
    // text would otherwise block on itself.
    handler = found->second.handler;
  }
  return handler ? handler->HandleMessage(window, message, wParam, lParam) : 0;
}

bool IsLocalWindow(std::uintptr_t handle) { return QueueOf(handle) != nullptr; }

bool PostLocal(std::uintptr_t handle, UINT message, WPARAM wParam, LPARAM lParam) {
  const std::shared_ptr<ThreadQueue> queue = QueueOf(handle);
  if (!queue) return false;
  queue->Post(HandleFromNumber(handle), message, wParam, lParam);
  return true;
}

std::optional<LRESULT> SendLocal(std::uintptr_t handle, UINT message, WPARAM wParam,
                                 LPARAM lParam, int timeoutMs) {
  const std::shared_ptr<ThreadQueue> queue = QueueOf(handle);
  if (!queue) return std::nullopt;
  // Queuing to the calling thread and then waiting would gain nothing, so the handler is called
  // directly, and the timeout has no effect.
  if (queue->IsOwnThread()) return DispatchToHandler(HandleFromNumber(handle), message, wParam, lParam);
  const std::shared_ptr<SendCompletion> completion =
      queue->Send(HandleFromNumber(handle), message, wParam, lParam);
  // After a timeout the message is still queued, so its handler may yet run with nobody reading
  // the result.
  return WaitForCompletion(*completion, timeoutMs);
}

}  // namespace qbx::station

using namespace qbx::station;

HWND PublishWindow(MessageHandler* handler, const std::string& text, const std::string& className) {
  Station& station = TheStation();
  std::lock_guard lock(station.mutex);
  if (!EnsureListening(station)) return nullptr;
  const std::uintptr_t handle = AllocateHandle(station.folder);
  if (handle == 0) return nullptr;
  // Ties the window to the calling thread, which must go on to run a Qt event loop or call
  // PumpOneMessage for posted messages to arrive.
  LocalWindow window{handler, text, className, ThreadQueue::ForCurrentThread()};
  bool written = false;
  // Other processes can see the entry from here on, before the table has the window. A request
  // that comes in now waits in QueueOf for the mutex held here, and so finds the window once it
  // has been added.
  WriteOwnEntry(station, handle, window, &written);
  if (!written) {
    RemoveEntry(station.folder, handle);
    return nullptr;
  }
  station.windows.emplace(handle, std::move(window));
  return HandleFromNumber(handle);
}

void UnpublishWindow(HWND window) {
  std::shared_ptr<ThreadQueue> queue;
  {
    Station& station = TheStation();
    std::lock_guard lock(station.mutex);
    const auto found = station.windows.find(HandleNumber(window));
    if (found == station.windows.end()) return;
    queue = found->second.queue;
    station.windows.erase(found);
    RemoveEntry(station.folder, HandleNumber(window));
  }
  // A poster that fetched the queue before the erase may still add a message after this;
  // DispatchToHandler then finds no window and ignores it.
  queue->DropMessagesFor(window);
  if (queue->IsOwnThread()) {
    queue->StopTimersOf(window);
  } else {
    // A QTimer has to be deleted on its own thread, so the call is handed over to it; the captured
    // pointer keeps the queue alive until then.
    QMetaObject::invokeMethod(queue.get(), [queue, window] { queue->StopTimersOf(window); });
  }
}

BOOL SetWindowText(HWND window, const char* text) {
  Station& station = TheStation();
  std::lock_guard lock(station.mutex);
  const auto found = station.windows.find(HandleNumber(window));
  if (found == station.windows.end()) return FALSE;
  // The table takes the new text before the file does, so after a FALSE caused by a failed write
  // this process sees the new text and others still the old one.
  found->second.text = text ? text : "";
  bool written = false;
  WriteOwnEntry(station, found->first, found->second, &written);
  return written ? TRUE : FALSE;
}

std::string GetWindowText(HWND window) {
  {
    Station& station = TheStation();
    std::lock_guard lock(station.mutex);
    const auto found = station.windows.find(HandleNumber(window));
    if (found != station.windows.end()) return found->second.text;
  }
  // The text comes from the entry, without asking the owner, so it can be read even while the
  // owner hangs.
  const std::optional<WindowEntry> entry = RemoteEntry(HandleNumber(window));
  return entry ? entry->text : std::string();
}

std::string GetClassName(HWND window) {
  {
    Station& station = TheStation();
    std::lock_guard lock(station.mutex);
    const auto found = station.windows.find(HandleNumber(window));
    if (found != station.windows.end()) return found->second.className;
  }
  const std::optional<WindowEntry> entry = RemoteEntry(HandleNumber(window));
  return entry ? entry->className : std::string();
}

HWND FindWindow(const char* className, const char* windowText) {
  std::uintptr_t best = 0;
  {
    Station& station = TheStation();
    std::lock_guard lock(station.mutex);
    for (const auto& [handle, window] : station.windows) {
      if (Matches(window.className, window.text, className, windowText)) {
        best = handle;  // the oldest match: the map is ordered by handle
        break;
      }
    }
  }
  const std::string folder = LookupFolder();
  if (folder.empty()) return HandleFromNumber(best);
  std::vector<WindowEntry> candidates;
  for (WindowEntry& entry : ReadAllEntries(folder)) {
    if (entry.pid == ::getpid()) continue;  // this process's own table is the truth for it
    // A foreign window can win only with a lower handle: with a local match at 65540, an entry for
    // 65538 stays in the running and one for 65545 is skipped.
    if (best != 0 && entry.handle > best) continue;
    if (Matches(entry.className, entry.text, className, windowText)) candidates.push_back(entry);
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const WindowEntry& a, const WindowEntry& b) { return a.handle < b.handle; });
  // Confirming may mean waiting for the owner, so it is done only for matches, lowest handle
  // first, and stops at the first that is really there.
  for (const WindowEntry& entry : candidates) {
    if (Confirmed(folder, entry)) return HandleFromNumber(entry.handle);
  }
  return HandleFromNumber(best);
}

BOOL IsWindow(HWND window) {
  if (IsLocalWindow(HandleNumber(window))) return TRUE;
  const std::optional<WindowEntry> entry = RemoteEntry(HandleNumber(window));
  // A living owner may have given up the window while its entry remains, hence the further
  // question to the owner.
  return entry && Confirmed(LookupFolder(), *entry) ? TRUE : FALSE;
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == HWND_BROADCAST) return Broadcast(message, wParam, lParam);
  if (PostLocal(HandleNumber(window), message, wParam, lParam)) return TRUE;
  const std::optional<WindowEntry> entry = RemoteEntry(HandleNumber(window));
  return entry ? PostToRemote(*entry, message, wParam, lParam) : FALSE;
}

// A timeout, a missing window and a handler that returned 0 all give 0 here; SendMessageTimeout
// tells failure apart from a result of 0.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsLocalWindow(HandleNumber(window))) {
    return SendLocal(HandleNumber(window), message, wParam, lParam, kSendMessageTimeoutMs)
        .value_or(0);
  }
  const std::optional<WindowEntry> entry = RemoteEntry(HandleNumber(window));
  if (!entry) return 0;
  const RemoteAnswer answer =
      AskOwner(*entry, RequestKind::kSend, message, wParam, lParam, kSendMessageTimeoutMs);
  return answer.reach == Reach::kAnswered && answer.reply.status == 1 ? answer.reply.result : 0;
}

LRESULT SendMessageTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                           UINT /*flags*/, UINT timeoutMs, LRESULT* result) {
  if (result) *result = 0;
  // Without the limit 0xFFFFFFFF would turn into -1, a deadline already past; it becomes
  // 0x7FFFFFFF, about 24 days.
  const int timeout = static_cast<int>(std::min<UINT>(timeoutMs, 0x7FFFFFFF));
  std::optional<LRESULT> answer;
  if (IsLocalWindow(HandleNumber(window))) {
    answer = SendLocal(HandleNumber(window), message, wParam, lParam, timeout);
  } else if (const std::optional<WindowEntry> entry = RemoteEntry(HandleNumber(window))) {
    const RemoteAnswer remote =
        AskOwner(*entry, RequestKind::kSend, message, wParam, lParam, timeout);
    if (remote.reach == Reach::kAnswered && remote.reply.status == 1) answer = remote.reply.result;
  }
  if (!answer) return FALSE;
  if (result) *result = *answer;
  return TRUE;
}

// The return value is the process id too, not a thread id; both are 0 when the window is not
// found.
DWORD GetWindowThreadProcessId(HWND window, DWORD* processId) {
  DWORD pid = 0;
  if (IsLocalWindow(HandleNumber(window))) {
    pid = static_cast<DWORD>(::getpid());
  } else if (const std::optional<WindowEntry> entry = RemoteEntry(HandleNumber(window))) {
    pid = static_cast<DWORD>(entry->pid);
  }
  if (processId) *processId = pid;
  return pid;
}

// Gives the calling thread a queue if it has none, so a thread without windows can pump as well;
// it then still processes Qt events but gets FALSE while nothing is posted.
BOOL PumpOneMessage() { return ThreadQueue::ForCurrentThread()->PumpOne() ? TRUE : FALSE; }
