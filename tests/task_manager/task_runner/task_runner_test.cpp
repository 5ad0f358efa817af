// The runner against a real TaskList and a real request file, with a recording stand-in placed
// as "Fetchling.exe" in a program folder of the test's own.
#include "shared_capture/fetch_request/fetch_request.h"
#include "task_manager/task_list/task_list.h"
#include "tests/support/program_folder.h"
#include "task_manager/task_runner/task_runner.h"

#include "platform/profile/profile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

TaskRecord Task(const std::string& url, const std::string& title = "", int parent = 0) {
  TaskRecord task;
  task.URL = url;
  task.Title = title;
  task.BookFileName = "/books/" + title + ".qbk";
  task.SourceURL = "";
  task.ProfileName = "Default";
  task.ParentID = parent;
  return task;
}

std::vector<std::string> ReadLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Key names of the lines of an ini file, in file order.
std::vector<std::string> KeysInOrder(const fs::path& path) {
  std::vector<std::string> keys;
  for (const std::string& line : ReadLines(path)) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) keys.push_back(line.substr(0, eq));
  }
  return keys;
}

class TaskRunnerTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    root_ = fs::path(testing::TempDir()) / ("runner_" + name);
    fs::remove_all(root_);
    fs::create_directories(root_ / "program");
    fs::create_directories(root_ / "data");
    requestFile_ = (root_ / "data" / kFetchRequestFileName).string();
    startLog_ = root_ / "starts.log";
    setenv("QBX_TEST_FETCHLING_LOG", startLog_.c_str(), 1);
    setenv("QBX_TEST_FETCH_REQUEST", requestFile_.c_str(), 1);
  }

  void InstallFetchling() {
    fs::copy_file(QBX_FETCHLING_RECORDER, root_ / "program" / "Fetchling.exe");
    qbx::test_support::InstallPlatformLibrary(root_ / "program");
  }

  std::string ProgramFolder() const { return (root_ / "program").string() + "/"; }

  // Waits for the recorder to have logged `count` starts; the limit only keeps a broken build
  // from hanging.
  std::vector<std::string> Starts(size_t count) {
    for (int i = 0; i < 3000 && ReadLines(startLog_).size() < count; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ReadLines(startLog_);
  }

  void SetFinished(const char* value) {
    WritePrivateProfileString("Common", "Finished", value, requestFile_.c_str());
  }

  std::string Request(const char* key) {
    char value[1024] = {};
    GetPrivateProfileString("Common", key, "<missing>", value, sizeof value, requestFile_.c_str());
    return value;
  }

  fs::path root_;
  std::string requestFile_;
  fs::path startLog_;
};

TEST_F(TaskRunnerTest, RequestKeysAreWrittenInTheFixedOrder) {
  TaskRecord task = Task("http://127.0.0.1:9/a", "Title A", -7);
  task.SourceURL = "http://origin.test/";
  WriteFetchRequest(requestFile_, task);

  EXPECT_EQ(ReadLines(requestFile_).front(), "[Common]");
  EXPECT_EQ(KeysInOrder(requestFile_),
            (std::vector<std::string>{"DownloadURL", "Title", "BookFileName", "SourceURL",
                                      "Finished", "ProfileName", "FolderID"}));
  EXPECT_EQ(Request("DownloadURL"), "http://127.0.0.1:9/a");
  EXPECT_EQ(Request("Title"), "Title A");
  EXPECT_EQ(Request("BookFileName"), "/books/Title A.qbk");
  EXPECT_EQ(Request("SourceURL"), "http://origin.test/");
  EXPECT_EQ(Request("Finished"), "0");
  EXPECT_EQ(Request("ProfileName"), "Default");
  EXPECT_EQ(Request("FolderID"), "-7");
}

TEST_F(TaskRunnerTest, ANewRequestReplacesEveryValueOfTheLastOne) {
  TaskRecord first = Task("http://127.0.0.1:9/first", "First", 3);
  first.SourceURL = "http://origin.test/first";
  WriteFetchRequest(requestFile_, first);
  SetFinished("1");

  TaskRecord second;  // every field empty
  second.URL = "";
  WriteFetchRequest(requestFile_, second);
  for (const char* key : {"DownloadURL", "Title", "BookFileName", "SourceURL", "ProfileName"}) {
    EXPECT_EQ(Request(key), "") << key;
  }
  EXPECT_EQ(Request("Finished"), "0");
  EXPECT_EQ(Request("FolderID"), "0");
  EXPECT_EQ(KeysInOrder(requestFile_).size(), 7u) << "keys replaced, not added twice";
}

TEST_F(TaskRunnerTest, FinishedReadsAsZeroWhenFileOrKeyIsMissing) {
  EXPECT_EQ(ReadFetchFinished(requestFile_), 0);
  WritePrivateProfileString("Common", "DownloadURL", "x", requestFile_.c_str());
  EXPECT_EQ(ReadFetchFinished(requestFile_), 0);
  SetFinished("1");
  EXPECT_EQ(ReadFetchFinished(requestFile_), 1);
}

TEST_F(TaskRunnerTest, FirstTickDispatchesAtOnceAndStartsFetchlingAfterTheLastKey) {
  InstallFetchling();
  TaskList tasks;
  tasks.Append(Task("http://127.0.0.1:9/1", "One", 11));
  tasks.Append(Task("http://127.0.0.1:9/2", "Two"));
  tasks.Append(Task("http://127.0.0.1:9/3", "Three"));
  SetFinished("0");  // a request file left by an unfinished fetch of an earlier run
  TaskRunner runner(tasks, requestFile_, ProgramFolder());

  runner.Tick();
  EXPECT_EQ(runner.DispatchCountdown(), 120);
  EXPECT_EQ(runner.IdleFlag(), 0);
  ASSERT_EQ(tasks.Count(), 2);
  TaskRecord front;
  tasks.GetAt(0, front);
  EXPECT_EQ(front.URL, "http://127.0.0.1:9/2");

  const auto starts = Starts(1);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0], "http://127.0.0.1:9/1|One|/books/One.qbk||0|Default|11");
}

TEST_F(TaskRunnerTest, FinishedDispatchesTheNextTaskAtTheNextTick) {
  InstallFetchling();
  TaskList tasks;
  tasks.Append(Task("http://127.0.0.1:9/1"));
  tasks.Append(Task("http://127.0.0.1:9/2"));
  TaskRunner runner(tasks, requestFile_, ProgramFolder());
  runner.Tick();
  ASSERT_EQ(Starts(1).size(), 1u);

  runner.Tick();
  EXPECT_EQ(tasks.Count(), 1) << "Finished is 0: the fetch is under way";
  EXPECT_EQ(runner.DispatchCountdown(), 119);

  SetFinished("1");
  runner.Tick();
  EXPECT_EQ(tasks.Count(), 0);
  EXPECT_EQ(runner.DispatchCountdown(), 120);
  EXPECT_EQ(Request("Finished"), "0");
  const auto starts = Starts(2);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[1].substr(0, starts[1].find('|')), "http://127.0.0.1:9/2");
}

TEST_F(TaskRunnerTest, AnyNonZeroFinishedCountsAsFinished) {
  TaskList tasks;
  tasks.Append(Task("http://127.0.0.1:9/1"));
  tasks.Append(Task("http://127.0.0.1:9/2"));
  TaskRunner runner(tasks, requestFile_, ProgramFolder());
  runner.Tick();
  SetFinished("-3");
  runner.Tick();
  EXPECT_EQ(tasks.Count(), 0);
}

// Also the case of a missing Fetchling.exe: nothing reports the failure, Finished stays 0 and
// the countdown alone moves the queue on.
TEST_F(TaskRunnerTest, AFetchThatNeverFinishesIsGivenUpAtThe121stTick) {
  TaskList tasks;
  tasks.Append(Task("http://127.0.0.1:9/1"));
  tasks.Append(Task("http://127.0.0.1:9/2"));
  TaskRunner runner(tasks, requestFile_, ProgramFolder());
  runner.Tick();
  ASSERT_EQ(tasks.Count(), 1);

  for (int tick = 1; tick <= 120; ++tick) {
    runner.Tick();
    ASSERT_EQ(tasks.Count(), 1) << "given up too early, at tick " << tick;
    ASSERT_EQ(runner.DispatchCountdown(), 120 - tick);
  }
  EXPECT_EQ(runner.IdleFlag(), 0);
  runner.Tick();  // the 121st
  EXPECT_EQ(tasks.Count(), 0);
  EXPECT_EQ(runner.DispatchCountdown(), 120);
  EXPECT_EQ(runner.IdleFlag(), 0);
  EXPECT_EQ(Request("DownloadURL"), "http://127.0.0.1:9/2");
}

TEST_F(TaskRunnerTest, WithTheListEmptyTheCountdownKeepsFallingAndALaterTaskGoesAtOnce) {
  InstallFetchling();
  TaskList tasks;
  TaskRunner runner(tasks, requestFile_, ProgramFolder());
  for (int tick = 1; tick <= 5; ++tick) {
    runner.Tick();
    EXPECT_EQ(runner.DispatchCountdown(), -tick);
    EXPECT_EQ(runner.IdleFlag(), 1);
  }
  EXPECT_FALSE(fs::exists(requestFile_)) << "nothing to hand over, nothing written";

  tasks.Append(Task("", "Empty address"));  // handed over like any other
  runner.Tick();
  EXPECT_EQ(tasks.Count(), 0);
  EXPECT_EQ(runner.IdleFlag(), 0);
  EXPECT_EQ(runner.DispatchCountdown(), 120);
  const auto starts = Starts(1);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].substr(0, starts[0].find('|')), "");
}

TEST_F(TaskRunnerTest, TheLastFetchEndingLeavesTheRunnerIdle) {
  TaskList tasks;
  tasks.Append(Task("http://127.0.0.1:9/only"));
  TaskRunner runner(tasks, requestFile_, ProgramFolder());
  runner.Tick();
  EXPECT_EQ(runner.IdleFlag(), 0);
  SetFinished("1");
  runner.Tick();
  EXPECT_EQ(runner.IdleFlag(), 1);
  EXPECT_EQ(runner.DispatchCountdown(), 119);
}

// While paused Taskdock does not tick: the runner keeps its countdown however long the pause,
// and a fetch that ended meanwhile is seen at the first tick after the start.
TEST_F(TaskRunnerTest, AFetchEndingDuringAPauseIsSeenAtTheFirstTickAfter) {
  TaskList tasks;
  tasks.Append(Task("http://127.0.0.1:9/1"));
  tasks.Append(Task("http://127.0.0.1:9/2"));
  TaskRunner runner(tasks, requestFile_, ProgramFolder());
  runner.Tick();
  runner.Tick();
  ASSERT_EQ(runner.DispatchCountdown(), 119);

  SetFinished("1");  // the fetch ends while no tick runs
  EXPECT_EQ(runner.DispatchCountdown(), 119);
  EXPECT_EQ(tasks.Count(), 1);

  runner.Tick();
  EXPECT_EQ(tasks.Count(), 0);
  EXPECT_EQ(runner.DispatchCountdown(), 120);
}

}  // namespace
