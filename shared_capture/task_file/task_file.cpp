#include "shared_capture/task_file/task_file.h"

#include "platform/profile/profile.h"
#include "shared_capture/settings/settings.h"

#include <algorithm>

namespace {

// A line break cannot be stored in an ini value; the value is kept up to it, so that nothing
// after it can turn into a key of its own.
std::string Storable(const std::string& value) {
  return value.substr(0, value.find_first_of("\r\n"));
}

}  // namespace

std::vector<TaskRecord> ReadTaskFile(const std::string& path) {
  const int count =
      std::min(ReadInt(path, kTaskFileCommonSection, kTaskFileCountKey, 0), kMostTasksInTaskFile);
  std::vector<TaskRecord> tasks;
  for (int i = 0; i < count; ++i) {
    const std::string section = IntToText(i);
    TaskRecord task;
    task.BookFileName = ReadText(path, section, kTaskFileBookFileNameKey);
    task.SourceURL = ReadText(path, section, kTaskFileSourceUrlKey);
    task.Title = ReadText(path, section, kTaskFileTitleKey);
    task.URL = ReadText(path, section, kTaskFileUrlKey);
    task.ParentID = ReadInt(path, section, kTaskFileParentIdKey, 0);
    task.ProfileName = ReadText(path, section, kTaskFileProfileNameKey);
    tasks.push_back(std::move(task));
  }
  return tasks;
}

bool WriteTaskFile(const std::string& path, const std::vector<TaskRecord>& tasks) {
  // One atomic replacement with the layout the writes one by one would give: a reader (the
  // hand-off receiver, another program) never sees half a list, and a long list is written once.
  std::vector<PrivateProfileWrite> writes;
  writes.reserve(1 + tasks.size() * 6);
  writes.push_back(
      {kTaskFileCommonSection, kTaskFileCountKey, IntToText(static_cast<int>(tasks.size()))});
  for (size_t i = 0; i < tasks.size(); ++i) {
    const TaskRecord& task = tasks[i];
    const std::string section = IntToText(static_cast<int>(i));
    writes.push_back({section, kTaskFileBookFileNameKey, Storable(task.BookFileName)});
    writes.push_back({section, kTaskFileSourceUrlKey, Storable(task.SourceURL)});
    writes.push_back({section, kTaskFileTitleKey, Storable(task.Title)});
    writes.push_back({section, kTaskFileUrlKey, Storable(task.URL)});
    writes.push_back({section, kTaskFileParentIdKey, IntToText(task.ParentID)});
    writes.push_back({section, kTaskFileProfileNameKey, Storable(task.ProfileName)});
  }
  return WritePrivateProfileStrings(writes, path.c_str()) != FALSE;
}

std::string OneTaskFileText(const TaskRecord& task) {
  const auto key = [](const char* name, const std::string& value) {
    return std::string(name) + "=" + value;
  };
  std::vector<std::string> lines = {"[" + std::string(kTaskFileCommonSection) + "]",
                                    key(kTaskFileCountKey, "1"), "[0]",
                                    key(kTaskFileBookFileNameKey, task.BookFileName),
                                    key(kTaskFileParentIdKey, IntToText(task.ParentID)),
                                    key(kTaskFileUrlKey, task.URL)};
  if (!task.SourceURL.empty()) lines.push_back(key(kTaskFileSourceUrlKey, task.SourceURL));
  lines.push_back(key(kTaskFileProfileNameKey, task.ProfileName));
  lines.push_back(key(kTaskFileTitleKey, task.Title));
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}
