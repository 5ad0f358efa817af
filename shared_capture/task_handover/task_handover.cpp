#include "shared_capture/task_handover/task_handover.h"

#include "platform/folders/folders.h"
#include "platform/profile/file_store.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "platform/windows/window_station.h"
#include "shared_capture/settings/settings.h"
#include "shared_capture/task_file/task_file.h"

#include <cstdio>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPollPause = std::chrono::milliseconds(3);
// A message can miss Taskdock (posted just before a Taskdock ended); a waiting sender posts again
// now and then. A message that finds no value does nothing.
constexpr auto kNudgeEvery = std::chrono::seconds(1);

bool HandOverWaiting() {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kHandOverRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  DWORD size = 0;
  const LONG result = RegQueryValueEx(key, kHandOverRegistryValue, nullptr, nullptr, nullptr, &size);
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

void PostToTaskdock() {
  PostMessage(FindWindow(nullptr, kTaskdockWindowText), kAddTasksFromFileMessage, 0, 0);
}

// The senders' lock: an exclusive flock on the lock file, never waited for (held only for a
// check and a write), released when the descriptor closes, also when its holder dies.
class SendersLock final {
 public:
  explicit SendersLock(const std::string& path)
      : fd_(path.empty() ? -1
                         : ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {}
  ~SendersLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  SendersLock(const SendersLock&) = delete;
  SendersLock& operator=(const SendersLock&) = delete;

  bool Usable() const { return fd_ >= 0; }
  bool TryTake() { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }
  void Release() { ::flock(fd_, LOCK_UN); }

 private:
  int fd_ = -1;
};

// The value whole, however long; the text up to its first zero.
bool ReadHandOverValue(std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kHandOverRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  DWORD size = 0;
  LONG result = RegQueryValueEx(key, kHandOverRegistryValue, nullptr, nullptr, nullptr, &size);
  std::string bytes(size, '\0');
  if (result == ERROR_SUCCESS && size > 0) {
    result = RegQueryValueEx(key, kHandOverRegistryValue, nullptr, nullptr,
                             reinterpret_cast<BYTE*>(bytes.data()), &size);
  }
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return false;
  path = bytes.substr(0, std::min<size_t>(size, bytes.find('\0')));
  return true;
}

// Under the lock, with the previous hand-over taken.
HandOverResult WriteHandOver(const std::string& path, const TaskRecord& task) {
  if (!WriteHandOverFile(path, task)) return HandOverResult::kFileNotWritten;
  if (!WriteRegText(HKEY_CURRENT_USER, kHandOverRegistryKey, kHandOverRegistryValue,
                    path.c_str())) {
    return HandOverResult::kValueNotStored;
  }
  PostToTaskdock();
  return HandOverResult::kHandedOver;
}

}  // namespace

std::string HandOverFilePath() {
  const std::string temp = TempPath();
  if (temp.empty()) return {};
  const std::string folder = temp + "Quillbox/";
  MakeFolder(folder);  // a folder that cannot be made shows when the file is written
  return folder + kHandOverFileName;
}

std::string HandOverLockPath() {
  const std::string file = HandOverFilePath();
  return file.empty() ? std::string() : file + ".lock";
}

bool EnsureTaskdockRuns(const std::string& programFolder) {
  if (FindWindow(nullptr, kTaskdockWindowText)) return true;
  const std::string taskdock = programFolder + kTaskdockProgramFile;
  ShellExecute(nullptr, "open", taskdock.c_str(), nullptr, nullptr, SW_SHOW);
  for (int round = 0; round < kTaskdockStartPolls; ++round) {
    if (FindWindow(nullptr, kTaskdockWindowText)) return true;
    PumpOneMessage();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return FindWindow(nullptr, kTaskdockWindowText) != nullptr;
}

bool WriteHandOverFile(const std::string& path, const TaskRecord& task) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const std::string text = OneTaskFileText(task);
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

HandOverResult HandOverTask(const TaskRecord& task, const std::string& programFolder,
                            std::chrono::milliseconds bound) {
  // Without the private folder there is nothing to hand over, so Taskdock is not started either.
  const std::string path = HandOverFilePath();
  if (path.empty()) return HandOverResult::kNoPrivateFolder;
  SendersLock lock(HandOverLockPath());
  if (!lock.Usable()) return HandOverResult::kFileNotWritten;

  Clock::time_point deadline = Clock::now() + bound;
  if (!FindWindow(nullptr, kTaskdockWindowText)) {
    // One sender at a time starts Taskdock, so senders arriving together start one, not one each.
    while (!lock.TryTake()) {
      if (Clock::now() >= deadline) return HandOverResult::kNotTaken;
      std::this_thread::sleep_for(kPollPause);
    }
    EnsureTaskdockRuns(programFolder);
    lock.Release();
  }

  // The bound counts from the last sign of progress: each hand-over rewrites the file, so a long
  // queue of senders that moves is waited out, a Taskdock that takes nothing is not.
  std::optional<qbx::file_store::FileSignature> seen = qbx::file_store::SignatureOf(path);
  deadline = Clock::now() + bound;
  Clock::time_point lastPost = Clock::now();
  for (;;) {
    // The lock is tried only once the value is gone, so that waiting senders never keep it from
    // Taskdock; under the lock the value is looked at again.
    if (!HandOverWaiting() && lock.TryTake()) {
      if (!HandOverWaiting()) return WriteHandOver(path, task);  // the lock goes with `lock`
      lock.Release();
    }
    const auto now = qbx::file_store::SignatureOf(path);
    if (now != seen) {
      seen = now;
      deadline = Clock::now() + bound;
    }
    if (Clock::now() >= deadline) return HandOverResult::kNotTaken;
    if (Clock::now() - lastPost >= kNudgeEvery) {
      PostToTaskdock();
      lastPost = Clock::now();
    }
    std::this_thread::sleep_for(kPollPause);
  }
}

const char* HandOverFailureText(HandOverResult result) {
  switch (result) {
    case HandOverResult::kHandedOver:
      return "";
    case HandOverResult::kNoPrivateFolder:
      return "no private temporary folder (it belongs to another user, is a link or others may "
             "enter it); nothing was handed over";
    case HandOverResult::kNotTaken:
      return "Taskdock did not take the previous hand-over in time; nothing was handed over";
    case HandOverResult::kFileNotWritten:
      return "the hand-over file could not be written; nothing was handed over";
    case HandOverResult::kValueNotStored:
      return "the hand-over could not be stored in the registry; nothing was handed over";
  }
  return "the hand-over failed";
}

TakeResult TakeHandedOverTasks(std::vector<TaskRecord>& tasks) {
  // Without the private folder no sender of ours hands anything over; a value left by another
  // program is still taken.
  SendersLock lock(HandOverLockPath());
  if (lock.Usable() && !lock.TryTake()) return TakeResult::kSenderBusy;
  std::string path;
  if (!ReadHandOverValue(path)) return TakeResult::kNothingWaiting;
  // The value goes first: a program that writes its own value while a long file loads (not
  // through this lock) keeps it for its own message. The file cannot change meanwhile, as every
  // sender writes it only under the lock.
  DeleteRegValue(HKEY_CURRENT_USER, kHandOverRegistryKey, kHandOverRegistryValue);
  tasks = path.empty() ? std::vector<TaskRecord>{} : ReadTaskFile(path);
  return TakeResult::kTaken;
}
