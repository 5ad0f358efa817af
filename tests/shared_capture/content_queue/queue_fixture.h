// What the queueing tests share: a clean saving folder and settings file per test, the tasks
// handed over, the message boxes shown, and reading page files back.
#pragma once

#include "platform/ui/message_box.h"
#include "shared_capture/content_queue/content_queue.h"
#include "shared_capture/settings/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class QueueTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(SavingFolder());
    std::filesystem::remove(SettingsFile());
    previousHook_ = SetMessageBoxHook([this](const MessageBoxRequest& box) {
      boxes.push_back(box.text);
      return IDOK;
    });
  }
  void TearDown() override { SetMessageBoxHook(previousHook_); }

  TaskHandOver Collect() {
    return [this](const TaskRecord& task) {
      tasks.push_back(task);
      return 1;
    };
  }

  // The bytes of the page file a task points at ("file://" + path).
  static std::string PageOf(const TaskRecord& task) {
    EXPECT_EQ(task.URL.rfind("file://", 0), 0u) << task.URL;
    return ReadFile(task.URL.substr(7));
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  static int PageFileCount() {
    if (!std::filesystem::exists(SavingFolder())) return 0;
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(SavingFolder())) {
      ++count;
    }
    return count;
  }

  std::vector<TaskRecord> tasks;
  std::vector<std::string> boxes;

 private:
  MessageBoxHook previousHook_;
};
