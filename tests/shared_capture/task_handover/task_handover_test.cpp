// Both sides of the hand-over in one process: what Taskdock takes, when it must try again, when
// the sender is told, and a sender's bound.
#include "shared_capture/task_handover/task_handover.h"

#include "platform/registry/registry.h"
#include "platform/windows/window_station.h"
#include "shared_capture/settings/settings.h"
#include "shared_capture/task_file/task_file.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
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
  explicit CountingWindow(const char* text = kTaskdockWindowText) {
    window_ = PublishWindow(this, text, "Test");
  }
  ~CountingWindow() override { UnpublishWindow(window_); }
  LRESULT HandleMessage(HWND, UINT message, WPARAM, LPARAM) override {
    if (message == kAddTasksFromFileMessage) ++received;
    return 0;
  }
  int received = 0;

 private:
  HWND window_ = nullptr;
};

// Takes what waits, as Taskdock does; `kept` is what keeping the tasks answers.
TakeResult Take(HandedOver& taken, bool kept = true) {
  return TakeHandedOverTasks([&](const HandedOver& handedOver) {
    taken = handedOver;
    return kept;
  });
}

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
  HandedOver taken;
  taken.id = "untouched";
  EXPECT_EQ(Take(taken), TakeResult::kNothingWaiting);
  EXPECT_EQ(taken.id, "untouched") << "nothing was offered to keep";
}

TEST_F(HandOver, TakingReadsAPathLongerThanAnyBufferWholeAndDeletesTheValue) {
  fs::path deep = folder_;
  for (int level = 0; level < 6; ++level) deep /= std::string(200, static_cast<char>('a' + level));
  fs::create_directories(deep);
  const fs::path file = deep / kHandOverFileName;
  ASSERT_TRUE(WriteTaskFile(file.string(), {Task("http://one.test/"), Task("http://two.test/")}));
  SetValue(file.string());

  HandedOver taken;
  EXPECT_EQ(Take(taken), TakeResult::kTaken);
  ASSERT_EQ(taken.tasks.size(), 2u);
  EXPECT_EQ(taken.tasks[1].URL, "http://two.test/");
  EXPECT_EQ(taken.id, "") << "a file of another program has no identifier";
  EXPECT_EQ(Value(), "<none>");
  EXPECT_TRUE(fs::exists(file)) << "the file stays";
}

// The value is the sender's sign of delivery: it goes only once the tasks are safe.
TEST_F(HandOver, TheValueStaysUntilTheTasksAreKept) {
  CountingWindow taskdock;
  ASSERT_EQ(HandOverTask(Task("http://kept.test/"), folder_.string() + "/"),
            HandOverResult::kHandedOver);
  bool waitingWhileKept = false;
  HandedOver first;
  EXPECT_EQ(TakeHandedOverTasks([&](const HandedOver& handedOver) {
              waitingWhileKept = HandOverWaiting();
              first = handedOver;
              return false;
            }),
            TakeResult::kNotKept);
  EXPECT_TRUE(waitingWhileKept);
  EXPECT_EQ(Value(), HandOverFilePath()) << "not kept: still the sender's";

  HandedOver second;
  EXPECT_EQ(Take(second), TakeResult::kTaken);
  EXPECT_EQ(Value(), "<none>");
  ASSERT_EQ(second.tasks.size(), 1u);
  EXPECT_EQ(second.tasks[0].URL, "http://kept.test/");
  EXPECT_EQ(second.id.size(), 32u);
  EXPECT_EQ(second.id, first.id) << "taken again, the same hand-over";
}

TEST_F(HandOver, EveryHandOverHasAnIdentifierOfItsOwn) {
  CountingWindow taskdock;
  std::vector<std::string> ids;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(HandOverTask(Task("http://same.test/"), folder_.string() + "/"),
              HandOverResult::kHandedOver);
    HandedOver taken;
    ASSERT_EQ(Take(taken), TakeResult::kTaken);
    ids.push_back(taken.id);
  }
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_NE(ids[1], ids[2]);
  EXPECT_NE(ids[0], ids[2]);
}

// A program that writes the value without the lock while the tasks are kept keeps its value.
TEST_F(HandOver, AValueWrittenWhileTheTasksAreKeptStays) {
  SetValue("/nowhere/first.qtl");
  EXPECT_EQ(TakeHandedOverTasks([](const HandedOver&) {
              SetValue("/nowhere/second.qtl");
              return true;
            }),
            TakeResult::kTaken);
  EXPECT_EQ(Value(), "/nowhere/second.qtl");
}

TEST_F(HandOver, TakingNeverWaitsForASenderThatHoldsTheLock) {
  SetValue("/nowhere/waiting.qtl");
  const int held = ::open(HandOverLockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  HandedOver taken;
  EXPECT_EQ(Take(taken), TakeResult::kSenderBusy);
  EXPECT_EQ(Value(), "/nowhere/waiting.qtl") << "nothing taken while a sender writes";
  ::close(held);
  EXPECT_EQ(Take(taken), TakeResult::kTaken);
}

TEST_F(HandOver, ASenderWritesTheFileStoresThePathAndPosts) {
  CountingWindow taskdock;
  TaskRecord task = Task("http://127.0.0.1:9/\xd0\x96");
  task.Title = "Two\nlines";
  EXPECT_EQ(HandOverTask(task, folder_.string() + "/"), HandOverResult::kHandedOver);
  EXPECT_EQ(Value(), HandOverFilePath());
  const std::string id = ReadText(HandOverFilePath(), "Common", kTaskFileHandOverIdKey);
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(ReadBytes(HandOverFilePath()), OneTaskFileText(task, id));
  EXPECT_EQ(ReadTaskFile(HandOverFilePath()).at(0).Title, "Two lines");
  QCoreApplication::processEvents();
  EXPECT_EQ(taskdock.received, 1);
}

// A hand-over that is never taken is never overwritten; the sender gives up after its bound.
// Meanwhile the sender's own windows are served.
TEST_F(HandOver, ASenderGivesUpWhenThePreviousHandOverIsNeverTaken) {
  CountingWindow taskdock;
  CountingWindow sender("A window of the sender");
  SetValue("/nowhere/earlier.qtl");
  ASSERT_TRUE(PostMessage(FindWindow(nullptr, "A window of the sender"), kAddTasksFromFileMessage,
                          0, 0));
  EXPECT_EQ(HandOverTask(Task("http://late.test/"), folder_.string() + "/",
                         std::chrono::milliseconds(300)),
            HandOverResult::kNotTaken);
  EXPECT_EQ(sender.received, 1) << "the sender's thread went on serving its messages";
  EXPECT_EQ(Value(), "/nowhere/earlier.qtl");
  EXPECT_FALSE(fs::exists(HandOverFilePath()));
  EXPECT_NE(std::string(HandOverFailureText(HandOverResult::kNotTaken)), "");
}

// The wait for Taskdock's window pumps this thread's messages one at a time. A quit request posted
// meanwhile is not lost there: the wait goes on until the window shows, serving the messages
// behind the request, and the program's loop then ends with the request's code.
TEST_F(HandOver, AQuitPostedWhileWaitingForTaskdockStillEndsTheLoop) {
  CountingWindow host("A window of the host");
  std::unique_ptr<CountingWindow> taskdock;
  QTimer quit;
  quit.setSingleShot(true);
  QObject::connect(&quit, &QTimer::timeout, [&] {
    PostMessage(FindWindow(nullptr, "A window of the host"), WM_QUIT, 42, 0);
    PostMessage(FindWindow(nullptr, "A window of the host"), kAddTasksFromFileMessage, 0, 0);
  });
  QTimer appear;
  appear.setSingleShot(true);
  QObject::connect(&appear, &QTimer::timeout, [&] { taskdock = std::make_unique<CountingWindow>(); });
  quit.start(100);
  appear.start(400);
  // No "Taskdock.exe" in that folder: only the window published by the timer can end the wait.
  EXPECT_TRUE(EnsureTaskdockRuns(folder_.string() + "/"));
  ASSERT_TRUE(taskdock);
  EXPECT_EQ(host.received, 1) << "the message behind the quit request was served in the wait";

  QTimer giveUp;
  giveUp.setSingleShot(true);
  QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
  giveUp.start(20000);
  EXPECT_EQ(QCoreApplication::exec(), 42);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
