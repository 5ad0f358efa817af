// Taskdock's one list of queued tasks, its running flag and its change notification, and the
// task file (".qtl") it is saved to and loaded from.
#pragma once

#include "platform/profile/profile.h"
#include "platform/win_types.h"
#include "shared_capture/task_file/task_record.h"

#include <functional>
#include <string>
#include <vector>

class TaskList {
 public:
  // Posts one message; PostMessage of the window station unless a test gives another.
  using Poster = std::function<BOOL(HWND, UINT, WPARAM, LPARAM)>;
  static constexpr UINT kChangedMessage = 2125;

  // Reads [Common] Running (default 1) from the settings file.
  TaskList();
  explicit TaskList(std::string settingsFile, Poster poster = {});
  // Writes [Common] Running back as 1 or 0.
  virtual ~TaskList();
  TaskList(const TaskList&) = delete;
  TaskList& operator=(const TaskList&) = delete;

  // The index of the new entry; then Notify.
  int Append(const TaskRecord& task);
  // 1 when removed (then Notify), 0 for an index outside 0..Count()-1.
  int RemoveAt(int index);
  // 1 when filled, 0 for a bad index.
  int GetAt(int index, TaskRecord& task) const;
  int Count() const;
  // Empties the list without notifying.
  void RemoveAll();
  // Appends the file's tasks after the present ones, then Notify once. Always 1.
  int Load(const std::string& path);
  // Appends the tasks after the present ones, then Notify once.
  void AppendAll(std::vector<TaskRecord> tasks);
  // Writes the whole list; sections of an earlier, longer save stay. Always 1.
  int Save(const std::string& path) const;
  // The writes Save makes, in their order, for a caller that adds keys of its own to the same
  // one replacement of the file.
  std::vector<PrivateProfileWrite> TaskFileWrites() const;

  void AddObserver(HWND window);
  // Posts message 2125 (both parameters 0) to every observer, in registration order.
  virtual void Notify();

  int IsRunning() const { return running_; }
  // Any nonzero flag counts as 1; then Notify.
  void SetRunning(int flag);

  // Called after every change of the records (RemoveAll included), before the observers
  // handle their message; not a notification of its own.
  void SetChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

 private:
  // The listener, then Notify.
  void Changed();

  std::string settingsFile_;
  Poster poster_;
  std::function<void()> listener_;
  int running_ = 1;
  std::vector<TaskRecord> records_;
  std::vector<HWND> observers_;
};
