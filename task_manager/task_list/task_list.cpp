/*
 * Holds the tasks in memory and tells others when they change. Changed calls the one listener
 * directly and then posts kChangedMessage to the observer windows, which read the list when the
 * message reaches them. The running flag is read from the settings at construction and written
 * back by the destructor.
 */
#include "task_manager/task_list/task_list.h"

#include "platform/windows/window_station.h"
#include "shared_capture/settings/settings.h"
#include "shared_capture/task_file/task_file.h"

TaskList::TaskList() : TaskList(SettingsFile()) {}

TaskList::TaskList(std::string settingsFile, Poster poster)
    : settingsFile_(std::move(settingsFile)), poster_(std::move(poster)) {
  // PostMessage returns without waiting for the window; a caller can pass its own poster instead.
  if (!poster_) poster_ = [](HWND w, UINT m, WPARAM wp, LPARAM lp) { return PostMessage(w, m, wp, lp); };
  running_ = ReadInt(settingsFile_, "Common", "Running", 1) != 0 ? 1 : 0;
}

TaskList::~TaskList() { WriteBool(settingsFile_, "Common", "Running", running_); }

int TaskList::Append(const TaskRecord& task) {
  records_.push_back(task);
  int index = static_cast<int>(records_.size()) - 1;
  Changed();
  return index;
}

// Tasks after the removed one move down by one index.
int TaskList::RemoveAt(int index) {
  if (index < 0 || index >= Count()) return 0;
  records_.erase(records_.begin() + index);
  Changed();
  return 1;
}

// On a bad index task is left as it was.
int TaskList::GetAt(int index, TaskRecord& task) const {
  if (index < 0 || index >= Count()) return 0;
  task = records_[static_cast<size_t>(index)];
  return 1;
}

int TaskList::Count() const { return static_cast<int>(records_.size()); }

// Calls the listener alone; observer windows get no message from this.
void TaskList::RemoveAll() {
  records_.clear();
  if (listener_) listener_();
}

void TaskList::Changed() {
  if (listener_) listener_();
  Notify();
}

// Duplicates are not filtered: a window added twice gets two messages per change.
void TaskList::AddObserver(HWND window) { observers_.push_back(window); }

void TaskList::Notify() {
  for (HWND window : observers_) poster_(window, kChangedMessage, 0, 0);
}

void TaskList::SetRunning(int flag) {
  running_ = flag != 0 ? 1 : 0;
  Notify();
}

int TaskList::Load(const std::string& path) {
  AppendAll(ReadTaskFile(path));
  return 1;
}

// Adds to the tasks already held and reports the whole batch as one change, even when it is empty.
void TaskList::AppendAll(std::vector<TaskRecord> tasks) {
  for (TaskRecord& task : tasks) records_.push_back(std::move(task));
  Changed();
}

int TaskList::Save(const std::string& path) const {
  WriteTaskFile(path, records_);  // a failed write is not reported
  return 1;
}

// The leading :: is needed, as the plain name would find this member instead of the free function.
std::vector<PrivateProfileWrite> TaskList::TaskFileWrites() const { return ::TaskFileWrites(records_); }
