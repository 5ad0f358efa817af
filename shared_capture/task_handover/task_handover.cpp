#include "shared_capture/task_handover/task_handover.h"

#include "platform/folders/folders.h"
#include "platform/registry/registry.h"
#include "platform/shell/shell.h"
#include "platform/windows/window_station.h"
#include "shared_capture/settings/settings.h"
#include "shared_capture/task_file/task_file.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr DWORD kHandOverValueBufferBytes = 1024;

}  // namespace

std::string HandOverFilePath() {
  const std::string temp = TempPath();
  if (temp.empty()) return {};
  const std::string folder = temp + "Quillbox/";
  MakeFolder(folder);  // a folder that cannot be made shows when the file is written
  return folder + kHandOverFileName;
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

HandOverResult HandOverTask(const TaskRecord& task, const std::string& programFolder) {
  // Without the private folder there is nothing to hand over, so Taskdock is not started either.
  const std::string path = HandOverFilePath();
  if (path.empty()) return HandOverResult::kNoPrivateFolder;
  EnsureTaskdockRuns(programFolder);
  if (!WriteHandOverFile(path, task)) return HandOverResult::kFileNotWritten;
  WriteRegText(HKEY_CURRENT_USER, kHandOverRegistryKey, kHandOverRegistryValue, path.c_str());
  PostMessage(FindWindow(nullptr, kTaskdockWindowText), kAddTasksFromFileMessage, 0, 0);
  return HandOverResult::kHandedOver;
}

bool TakeHandedOverTaskFile(std::string& path) {
  std::array<BYTE, kHandOverValueBufferBytes> buffer{};
  DWORD size = static_cast<DWORD>(buffer.size());
  if (!ReadRegValue(HKEY_CURRENT_USER, kHandOverRegistryKey, kHandOverRegistryValue,
                    buffer.data(), &size)) {
    return false;
  }
  // A value that fills the buffer to its last byte brings no terminator of its own: the last
  // byte stays one, so the path is at most 1023 characters.
  buffer.back() = 0;
  // The value is taken before the file is loaded: a sender that writes its own value while a
  // long file loads keeps it for its message, instead of seeing it deleted with this one.
  DeleteRegValue(HKEY_CURRENT_USER, kHandOverRegistryKey, kHandOverRegistryValue);
  path = reinterpret_cast<const char*>(buffer.data());
  return true;
}
