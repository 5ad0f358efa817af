// A drop window of its own, with the clipboard watcher it joins the chain with, and what the
// watcher's tasks hold.
#pragma once

#include "tests/support/files.h"
#include "tests/task_manager/app/drop_window_fixture.h"

#include "shared_capture/settings/settings.h"
#include "task_manager/clipboard_watcher/view_clipboard_settings.h"

#include <fstream>
#include <sstream>

// What the watcher is to collect: Collect({.text = true, .minSize = 0}).
struct Collecting {
  bool text = false;
  bool links = false;
  int minSize = 0;
};

class WatcherFixture : public DropWindowFixture {
 public:
  void Collect(const Collecting& what) {
    WriteInt(settingsFile_, kViewClipboardSection, kCollectTextKey, what.text ? 1 : 0);
    WriteInt(settingsFile_, kViewClipboardSection, kCollectLinksKey, what.links ? 1 : 0);
    WriteInt(settingsFile_, kViewClipboardSection, kTextMinSizeKey, what.minSize);
  }

  std::vector<TaskRecord> Tasks() const {
    std::vector<TaskRecord> tasks;
    for (int i = 0; i < tasks_->Count(); ++i) {
      TaskRecord task;
      tasks_->GetAt(i, task);
      tasks.push_back(task);
    }
    return tasks;
  }

  // The page file behind a "file://" task, "" for any other.
  static std::string PageOf(const TaskRecord& task) {
    if (task.URL.rfind("file://", 0) != 0) return {};
    std::ifstream in(task.URL.substr(7), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // The text a text task's page holds (between the template's <pre> and </pre>).
  static std::string TextOf(const TaskRecord& task) {
    return qbx::test_support::TextTaskText(task.URL);
  }
};
