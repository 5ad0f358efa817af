/*
 * Turns task lists into ini keys and back. Reading takes the count first and then one numbered
 * section per task; writing builds a flat list of key writes, count first, and passes it to the
 * profile layer in a single call. Every string of a task goes out through StorableText or
 * StorableAddress, so a line break in a title cannot start a key of its own. A single task can
 * also be laid out as plain text without the profile layer, under the same section and key names.
 */
#include "shared_capture/task_file/task_file.h"

#include "platform/profile/profile.h"
#include "shared_capture/settings/settings.h"
#include "shared_capture/task_file/ini_values.h"

#include <algorithm>

std::vector<TaskRecord> ReadTaskFile(const std::string& path) {
  // A negative Count passes the minimum unchanged and the loop then runs zero times; 250000 is cut
  // to 100000.
  const int count =
      std::min(ReadInt(path, kTaskFileCommonSection, kTaskFileCountKey, 0), kMostTasksInTaskFile);
  std::vector<TaskRecord> tasks;
  // Each index gets a record even when its section is missing, so a task's position in the result
  // equals its section number.
  for (int i = 0; i < count; ++i) tasks.push_back(ReadTaskSection(path, IntToText(i)));
  return tasks;
}

TaskRecord ReadTaskSection(const std::string& path, const std::string& section) {
  TaskRecord task;
  task.BookFileName = ReadWholeValue(path, section, kTaskFileBookFileNameKey);
  task.SourceURL = ReadWholeValue(path, section, kTaskFileSourceUrlKey);
  task.Title = ReadWholeValue(path, section, kTaskFileTitleKey);
  task.URL = ReadWholeValue(path, section, kTaskFileUrlKey);
  task.ParentID = ReadInt(path, section, kTaskFileParentIdKey, 0);
  task.ProfileName = ReadWholeValue(path, section, kTaskFileProfileNameKey);
  return task;
}

std::vector<PrivateProfileWrite> TaskSectionWrites(const std::string& section,
                                                   const TaskRecord& task) {
  return {{section, kTaskFileBookFileNameKey, StorableText(task.BookFileName)},
          {section, kTaskFileSourceUrlKey, StorableAddress(task.SourceURL)},
          {section, kTaskFileTitleKey, StorableText(task.Title)},
          {section, kTaskFileUrlKey, StorableAddress(task.URL)},
          {section, kTaskFileParentIdKey, IntToText(task.ParentID)},
          {section, kTaskFileProfileNameKey, StorableText(task.ProfileName)}};
}

bool WriteTaskFile(const std::string& path, const std::vector<TaskRecord>& tasks) {
  // One atomic replacement with the layout the writes one by one would give: a reader (the
  // hand-off receiver, another program) never sees half a list, and a long list is written once.
  return WritePrivateProfileStrings(TaskFileWrites(tasks), path.c_str()) != FALSE;
}

std::vector<PrivateProfileWrite> TaskFileWrites(const std::vector<TaskRecord>& tasks) {
  std::vector<PrivateProfileWrite> writes;
  // One write for Count and six per task: three tasks reserve 19.
  writes.reserve(1 + tasks.size() * 6);
  writes.push_back(
      {kTaskFileCommonSection, kTaskFileCountKey, IntToText(static_cast<int>(tasks.size()))});
  for (size_t i = 0; i < tasks.size(); ++i) {
    for (PrivateProfileWrite& write : TaskSectionWrites(IntToText(static_cast<int>(i)), tasks[i]))
      writes.push_back(std::move(write));
  }
  return writes;
}

std::string OneTaskFileText(const TaskRecord& task, const std::string& handOverId) {
  std::string text;
  const auto line = [&text](const std::string& content) { text += content + "\r\n"; };
  const auto key = [&line](const char* name, const std::string& value) {
    line(std::string(name) + "=" + value);
  };
  line("[" + std::string(kTaskFileCommonSection) + "]");
  key(kTaskFileCountKey, "1");
  // Ini keys belong to the last header above them, so the id has to go out before "[0]"; after it,
  // a lookup in [Common] would miss it.
  if (!handOverId.empty()) key(kTaskFileHandOverIdKey, StorableText(handOverId));
  line("[0]");
  key(kTaskFileBookFileNameKey, StorableText(task.BookFileName));
  key(kTaskFileParentIdKey, IntToText(task.ParentID));
  key(kTaskFileUrlKey, StorableAddress(task.URL));
  // A left-out SourceURL reads back as empty, the same as one stored empty.
  if (!task.SourceURL.empty()) key(kTaskFileSourceUrlKey, StorableAddress(task.SourceURL));
  key(kTaskFileProfileNameKey, StorableText(task.ProfileName));
  key(kTaskFileTitleKey, StorableText(task.Title));
  return text;
}
