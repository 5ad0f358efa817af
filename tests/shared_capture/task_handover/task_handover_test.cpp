// Both sides of the hand-over in one process: what Taskdock takes, when it must try again, and a
// sender's bound.
#include "shared_capture/task_handover/task_handover.h"

#include "platform/registry/registry.h"
#include "platform/windows/window_station.h"
#include "shared_capture/settings/settings.h"
#include "shared_capture/task_file/task_file.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Value() {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kHandOverRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return "<none>";
  }
  DWORD size = 0;
  LONG result = RegQueryValueEx(key, kHandOverRegistryValue, nullptr, nullptr, nullptr, &size);
  std::string bytes(size, '\0');
  if (result == ERROR_SUCCESS) {
    result = RegQueryValueEx(key, kHandOverRegistryValue, nullptr, nullptr,
                             reinterpret_cast<BYTE*>(bytes.data()), &size);
  }
  RegCloseKey(key);
  return result == ERROR_SUCCESS ? std::string(bytes.c_str()) : "<none>";
}

void SetValue(const std::string& path) {
  ASSERT_TRUE(WriteRegText(HKEY_CURRENT_USER, kHandOverRegistryKey, kHandOverRegistryValue,
                           path.c_str()));
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TaskRecord Task(const std::string& url) {
  TaskRecord task;
  task.URL = url;
  task.ProfileName = "Default";
  return task;
}

// Plays Taskdock's window: counts message 2126, takes nothing.
class CountingWindow final : public MessageHandler {
 public:
  CountingWindow() { window_ = PublishWindow(this, kTaskdockWindowText, "Test"); }
  ~CountingWindow() override { UnpublishWindow(window_); }
  LRESULT HandleMessage(HWND, UINT message, WPARAM, LPARAM) override {
    if (message == kAddTasksFromFileMessage) ++received;
    return 0;
  }
  int received = 0;

 private:
  HWND window_ = nullptr;
};

class HandOver : public testing::Test {
 protected:
  void SetUp() override {
    SHDeleteValue(HKEY_CURRENT_USER, kHandOverRegistryKey, kHandOverRegistryValue);
    fs::remove(HandOverFilePath());
    folder_ = fs::path(testing::TempDir()) /
              testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  fs::path folder_;
};

TEST_F(HandOver, NothingWaitingTakesNothing) {
  std::vector<TaskRecord> tasks;
  EXPECT_EQ(TakeHandedOverTasks(tasks), TakeResult::kNothingWaiting);
  EXPECT_TRUE(tasks.empty());
}

TEST_F(HandOver, TakingReadsAPathLongerThanAnyBufferWholeAndDeletesTheValue) {
  fs::path deep = folder_;
  for (int level = 0; level < 6; ++level) deep /= std::string(200, static_cast<char>('a' + level));
  fs::create_directories(deep);
  const fs::path file = deep / kHandOverFileName;
  ASSERT_TRUE(WriteTaskFile(file.string(), {Task("http://one.test/"), Task("http://two.test/")}));
  SetValue(file.string());

  std::vector<TaskRecord> tasks;
  EXPECT_EQ(TakeHandedOverTasks(tasks), TakeResult::kTaken);
  ASSERT_EQ(tasks.size(), 2u);
  EXPECT_EQ(tasks[1].URL, "http://two.test/");
  EXPECT_EQ(Value(), "<none>");
  EXPECT_TRUE(fs::exists(file)) << "the file stays";
}

TEST_F(HandOver, TakingNeverWaitsForASenderThatHoldsTheLock) {
  SetValue("/nowhere/waiting.qtl");
  const int held = ::open(HandOverLockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  std::vector<TaskRecord> tasks;
  EXPECT_EQ(TakeHandedOverTasks(tasks), TakeResult::kSenderBusy);
  EXPECT_EQ(Value(), "/nowhere/waiting.qtl") << "nothing taken while a sender writes";
  ::close(held);
  EXPECT_EQ(TakeHandedOverTasks(tasks), TakeResult::kTaken);
}

TEST_F(HandOver, ASenderWritesTheFileStoresThePathAndPosts) {
  CountingWindow taskdock;
  TaskRecord task = Task("http://127.0.0.1:9/\xd0\x96");
  task.Title = "Two\nlines";
  EXPECT_EQ(HandOverTask(task, folder_.string() + "/"), HandOverResult::kHandedOver);
  EXPECT_EQ(Value(), HandOverFilePath());
  EXPECT_EQ(ReadBytes(HandOverFilePath()), OneTaskFileText(task));
  EXPECT_EQ(ReadTaskFile(HandOverFilePath()).at(0).Title, "Two lines");
  QCoreApplication::processEvents();
  EXPECT_EQ(taskdock.received, 1);
}

// A hand-over that is never taken is never overwritten; the sender gives up after its bound.
TEST_F(HandOver, ASenderGivesUpWhenThePreviousHandOverIsNeverTaken) {
  CountingWindow taskdock;
  SetValue("/nowhere/earlier.qtl");
  EXPECT_EQ(HandOverTask(Task("http://late.test/"), folder_.string() + "/",
                         std::chrono::milliseconds(300)),
            HandOverResult::kNotTaken);
  EXPECT_EQ(Value(), "/nowhere/earlier.qtl");
  EXPECT_FALSE(fs::exists(HandOverFilePath()));
  EXPECT_NE(std::string(HandOverFailureText(HandOverResult::kNotTaken)), "");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
