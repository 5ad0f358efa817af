// The senders' side of the hand-over.
#include "shared_capture/task_handover/task_handover.h"

#include "platform/folders/folders.h"
#include "platform/profile/file_store.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "platform/windows/window_station.h"
#include "shared_capture/settings/settings.h"
#include "shared_capture/task_file/task_file.h"
#include "shared_capture/task_handover/hand_over_state.h"

#include <cstdio>
#include <optional>
#include <random>
#include <thread>

using handover::SendersLock;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPollPause = std::chrono::milliseconds(3);
// A message can miss Taskdock (posted just before a Taskdock ended); a waiting sender posts again
// now and then. A message that finds no value does nothing.
constexpr auto kNudgeEvery = std::chrono::seconds(1);

// A pause of the waits below, during which the calling thread's messages keep flowing (one per
// pause), so that a browser or shell hosting the sender goes on answering; a quit request stays
// queued for the caller's loop.
void PauseServingMessages() {
  PumpOneMessage();
  std::this_thread::sleep_for(kPollPause);
}

void PostToTaskdock() {
  PostMessage(FindWindow(nullptr, kTaskdockWindowText), kAddTasksFromFileMessage, 0, 0);
}

// Under the lock, with the previous hand-over taken.
HandOverResult WriteHandOver(const std::string& path, const TaskRecord& task) {
  if (!WriteHandOverFile(path, task, NewHandOverId())) return HandOverResult::kFileNotWritten;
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

std::string NewHandOverId() {
  std::random_device random;
  std::string id;
  char part[9];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
    id += part;
  }
  return id;
}

bool WriteHandOverFile(const std::string& path, const TaskRecord& task,
                       const std::string& handOverId) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const std::string text = OneTaskFileText(task, handOverId);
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
      PauseServingMessages();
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
      // A Taskdock that ended meanwhile is started again, still one sender at a time.
      if (!FindWindow(nullptr, kTaskdockWindowText) && lock.TryTake()) {
        EnsureTaskdockRuns(programFolder);
        lock.Release();
      }
      PostToTaskdock();
      lastPost = Clock::now();
    }
    PauseServingMessages();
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
