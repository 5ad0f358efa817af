// The task file: [Common] Count, then one section per task named by its index in decimal.
#include "task_manager/task_list/task_list.h"

#include "platform/profile/profile.h"
#include "shared_capture/settings/settings.h"

#include <algorithm>
#include <vector>

namespace {

// A line break cannot be stored in an ini value; the value is kept up to it, so that nothing
// after it can turn into a key of its own.
std::string Storable(const std::string& value) {
  return value.substr(0, value.find_first_of("\r\n"));
}

// A task file comes from other programs; a Count of two thousand million would otherwise
// append that many empty tasks until memory runs out.
constexpr int kMostTasksInFile = 100000;

}  // namespace

int TaskList::Load(const std::string& path) {
  int count = std::min(ReadInt(path, "Common", "Count", 0), kMostTasksInFile);
  for (int i = 0; i < count; ++i) {
    std::string section = IntToText(i);
    TaskRecord task;
    task.BookFileName = ReadText(path, section, "BookFileName");
    task.SourceURL = ReadText(path, section, "SourceURL");
    task.Title = ReadText(path, section, "Title");
    task.URL = ReadText(path, section, "URL");
    task.ParentID = ReadInt(path, section, "ParentID", 0);
    task.ProfileName = ReadText(path, section, "ProfileName");
    records_.push_back(std::move(task));
  }
  Changed();
  return 1;
}

int TaskList::Save(const std::string& path) const {
  // One atomic replacement with the layout the writes one by one would give: a reader (the
  // hand-off receiver, another program) never sees half a list, and a long list is written once.
  WritePrivateProfileStrings(TaskFileWrites(), path.c_str());  // a failed write is not reported
  return 1;
}

std::vector<PrivateProfileWrite> TaskList::TaskFileWrites() const {
  std::vector<PrivateProfileWrite> writes;
  writes.reserve(1 + records_.size() * 6);
  writes.push_back({"Common", "Count", IntToText(Count())});
  for (size_t i = 0; i < records_.size(); ++i) {
    const TaskRecord& task = records_[i];
    std::string section = IntToText(static_cast<int>(i));
    writes.push_back({section, "BookFileName", Storable(task.BookFileName)});
    writes.push_back({section, "SourceURL", Storable(task.SourceURL)});
    writes.push_back({section, "Title", Storable(task.Title)});
    writes.push_back({section, "URL", Storable(task.URL)});
    writes.push_back({section, "ParentID", IntToText(task.ParentID)});
    writes.push_back({section, "ProfileName", Storable(task.ProfileName)});
  }
  return writes;
}
