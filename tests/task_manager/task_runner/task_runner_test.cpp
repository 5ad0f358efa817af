// The runner against a real TaskList and a real request file, with a recording stand-in placed
// as "Fetchling.exe" in a program folder of the test's own.
#include "shared_capture/fetch_request/fetch_request.h"
#include "task_manager/task_list/task_list.h"
#include "tests/support/program_folder.h"
#include "task_manager/task_runner/task_runner.h"

#include "platform/profile/profile.h"
#include "platform/windows/window_station.h"

#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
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

  // A runner whose view of a published Fetchling frame is `fetcherUp_`, recording what it
  // reports.
  std::unique_ptr<TaskRunner> MakeRunner(TaskList& tasks) {
    TaskRunner::Services services;
    services.fetcherRunning = [this] { return fetcherUp_; };
    services.endFetcher = [this] {
      ++fetchersEnded_;
      fetcherUp_ = false;
    };
    services.taskFailed = [this](const TaskRecord& task, const std::string& cause) {
      failures_.push_back(task.URL + " | " + cause);
    };
    services.held = [this](const std::string& problem) { held_.push_back(problem); };
    services.dispatched = [this](const TaskRecord&, const std::string& taskId) {
      dispatchedIds_.push_back(taskId);
    };
    services.ended = [this](const std::string& taskId) { endedIds_.push_back(taskId); };
    return std::make_unique<TaskRunner>(tasks, requestFile_, ProgramFolder(), std::move(services));
  }

  std::string Request(const char* key) {
    char value[1024] = {};
    GetPrivateProfileString("Common", key, "<missing>", value, sizeof value, requestFile_.c_str());
    return value;
  }

  fs::path root_;
  std::string requestFile_;
  fs::path startLog_;
  bool fetcherUp_ = false;
  int fetchersEnded_ = 0;
  std::vector<std::string> failures_;
  std::vector<std::string> held_;
  std::vector<std::string> dispatchedIds_;
  std::vector<std::string> endedIds_;
};

TEST_F(TaskRunnerTest, RequestKeysAreWrittenInTheFixedOrder) {
  TaskRecord task = Task("http://127.0.0.1:9/a", "Title A", -7);
  task.SourceURL = "http://origin.test/";
  WriteFetchRequest(requestFile_, task);

  EXPECT_EQ(ReadLines(requestFile_).front(), "[Common]");
  // The keys every peer knows, in their order, then the ones this Taskdock adds.
  EXPECT_EQ(KeysInOrder(requestFile_),
            (std::vector<std::string>{"DownloadURL", "Title", "BookFileName", "SourceURL",
                                      "Finished", "ProfileName", "FolderID", "TaskID", "Result",
                                      "ErrorText"}));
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
  EXPECT_EQ(KeysInOrder(requestFile_).size(), 10u) << "keys replaced, not added twice";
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
  InstallFetchling();
  TaskList tasks;
  tasks.Append(Task("http://127.0.0.1:9/1"));
  tasks.Append(Task("http://127.0.0.1:9/2"));
  TaskRunner runner(tasks, requestFile_, ProgramFolder());
  runner.Tick();
  SetFinished("-3");
  runner.Tick();
  EXPECT_EQ(tasks.Count(), 0);
}

// A Fetchling that hangs past the countdown is waited for a little longer (its own limit ends it
// first), then ended; the task is reported and the next one goes.
TEST_F(TaskRunnerTest, AFetchThatNeverFinishesIsGivenUpAndItsFetchlingEnded) {
  InstallFetchling();
  TaskList tasks;
  tasks.Append(Task("http://127.0.0.1:9/1"));
  tasks.Append(Task("http://127.0.0.1:9/2"));
  auto runner = MakeRunner(tasks);
  runner->Tick();
  ASSERT_EQ(tasks.Count(), 1);
  fetcherUp_ = true;

  int tick = 1;
  for (; tick <= 120 + kEndFetcherGraceTicks; ++tick) {
    runner->Tick();
    ASSERT_EQ(tasks.Count(), 1) << "given up too early, at tick " << tick;
    ASSERT_EQ(runner->DispatchCountdown(), 120 - tick);
  }
  EXPECT_EQ(fetchersEnded_, 0);
  EXPECT_TRUE(failures_.empty());
  runner->Tick();
  EXPECT_EQ(fetchersEnded_, 1);
  EXPECT_EQ(tasks.Count(), 0);
  EXPECT_EQ(runner->DispatchCountdown(), 120);
  EXPECT_EQ(Request("DownloadURL"), "http://127.0.0.1:9/2");
  ASSERT_EQ(failures_.size(), 1u);
  EXPECT_EQ(failures_[0],
            "http://127.0.0.1:9/1 | no answer from Fetchling within 121 seconds; it was stopped");
}

// The real ending of a hung Fetchling: its frame stays published past the countdown and the
// grace, so the runner kills it (its process group) and moves on.
TEST_F(TaskRunnerTest, AHungFetchlingIsEndedAfterTheCountdownAndItsGrace) {
  InstallFetchling();
  setenv("QBX_TEST_FETCHLING_HANG", "1", 1);
  TaskList tasks;
  tasks.Append(Task("http://127.0.0.1:9/hangs"));
  std::vector<std::string> failures;
  TaskRunner::Services services;  // the window station's view of the frame, the real ending
  services.taskFailed = [&](const TaskRecord& task, const std::string& cause) {
    failures.push_back(task.URL + " | " + cause);
  };
  TaskRunner runner(tasks, requestFile_, ProgramFolder(), std::move(services));
  runner.Tick();
  unsetenv("QBX_TEST_FETCHLING_HANG");
  HWND frame = nullptr;
  for (int i = 0; i < 1000 && !(frame = FindWindow(nullptr, kFetchlingWindowText)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_NE(frame, nullptr) << "the stand-in did not publish its frame";
  // Whatever the test finds, the stand-in does not outlive it and hold up the next tests.
  DWORD standIn = 0;
  GetWindowThreadProcessId(frame, &standIn);
  const std::unique_ptr<void, void (*)(void*)> endStandIn(
      reinterpret_cast<void*>(static_cast<std::uintptr_t>(standIn)),
      [](void* pid) { ::kill(static_cast<pid_t>(reinterpret_cast<std::uintptr_t>(pid)), SIGKILL); });

  for (int tick = 1; tick <= 120 + kEndFetcherGraceTicks; ++tick) runner.Tick();
  EXPECT_TRUE(failures.empty());
  ASSERT_TRUE(IsWindow(frame));
  runner.Tick();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0],
            "http://127.0.0.1:9/hangs | no answer from Fetchling within 121 seconds; it was stopped");
  bool gone = false;
  for (int i = 0; i < 1000 && !(gone = FindWindow(nullptr, kFetchlingWindowText) == nullptr); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(gone) << "the hung Fetchling still runs";
}

// Fetchling's frame seen and then gone with Finished still 0: it died, and the runner moves on
// at the next tick instead of waiting out its countdown.
TEST_F(TaskRunnerTest, AFetchlingGoneWithoutFinishedIsReportedAtTheNextTick) {
  InstallFetchling();
  TaskList tasks;
  tasks.Append(Task("http://127.0.0.1:9/dies"));
  tasks.Append(Task("http://127.0.0.1:9/next"));
  auto runner = MakeRunner(tasks);
  runner->Tick();
  fetcherUp_ = true;
  runner->Tick();
  runner->Tick();
  ASSERT_EQ(tasks.Count(), 1);
  fetcherUp_ = false;  // killed
  runner->Tick();
  EXPECT_EQ(tasks.Count(), 0);
  ASSERT_EQ(failures_.size(), 1u);
  EXPECT_EQ(failures_[0], "http://127.0.0.1:9/dies | Fetchling ended without finishing (it "
                          "crashed or was killed)");
  EXPECT_EQ(Request("DownloadURL"), "http://127.0.0.1:9/next");
}

// Never two fetches at once: while a Fetchling frame is up (a given-up one, one from an earlier
// run) nothing is dispatched; and a Fetchling that never shows its frame did not start.
TEST_F(TaskRunnerTest, NothingIsDispatchedWhileAFetchlingRunsAndOneThatNeverAppearsDidNotStart) {
  InstallFetchling();
  TaskList tasks;
  tasks.Append(Task("http://127.0.0.1:9/1"));
  tasks.Append(Task("http://127.0.0.1:9/2"));
  fetcherUp_ = true;
  auto runner = MakeRunner(tasks);
  for (int tick = 0; tick < 5; ++tick) runner->Tick();
  EXPECT_EQ(tasks.Count(), 2);
  EXPECT_FALSE(fs::exists(requestFile_));

  fetcherUp_ = false;
  runner->Tick();
  ASSERT_EQ(tasks.Count(), 1);
  for (int tick = 1; tick <= kFetcherStartTicks; ++tick) runner->Tick();
  EXPECT_TRUE(failures_.empty());
  runner->Tick();
  ASSERT_EQ(failures_.size(), 1u);
  EXPECT_EQ(failures_[0], "http://127.0.0.1:9/1 | Fetchling did not start");
  EXPECT_EQ(tasks.Count(), 0);
}

// Fetchling's Result and ErrorText, written before Finished, tell a failed save from a saved one.
TEST_F(TaskRunnerTest, AFailedFetchIsReportedWithFetchlingsCause) {
  InstallFetchling();
  TaskList tasks;
  tasks.Append(Task("http://127.0.0.1:9/saved"));
  tasks.Append(Task("http://127.0.0.1:9/refused"));
  tasks.Append(Task("http://127.0.0.1:9/third"));
  auto runner = MakeRunner(tasks);
  runner->Tick();
  WritePrivateProfileStrings({{"Common", "Result", "saved"}, {"Common", "Finished", "1"}},
                             requestFile_.c_str());
  runner->Tick();
  EXPECT_TRUE(failures_.empty());
  WritePrivateProfileStrings({{"Common", "Result", "failed"},
                              {"Common", "ErrorText", "the book is damaged"},
                              {"Common", "Finished", "1"}},
                             requestFile_.c_str());
  runner->Tick();
  ASSERT_EQ(failures_.size(), 1u);
  EXPECT_EQ(failures_[0], "http://127.0.0.1:9/refused | the book is damaged");
  EXPECT_EQ(dispatchedIds_.size(), 3u);
  EXPECT_NE(dispatchedIds_[0], dispatchedIds_[1]);
  EXPECT_EQ(endedIds_, (std::vector<std::string>{dispatchedIds_[0], dispatchedIds_[1]}));
  EXPECT_EQ(Request("TaskID"), dispatchedIds_[2]);
  EXPECT_EQ(Request("Result"), "") << "a new request starts without an outcome";
}

// A request that cannot be written (a full or refused data folder) and a missing Fetchling use
// up no task: the task stays at the front, the problem is told once, and the queue goes on by
// itself when the cause is gone.
TEST_F(TaskRunnerTest, ATaskWhoseRequestCannotBeWrittenOrStartedStaysQueued) {
  TaskList tasks;
  tasks.Append(Task("http://127.0.0.1:9/1"));
  tasks.Append(Task("http://127.0.0.1:9/2"));
  auto runner = MakeRunner(tasks);
  for (int tick = 0; tick < 3; ++tick) runner->Tick();
  EXPECT_EQ(tasks.Count(), 2) << "no Fetchling.exe";
  ASSERT_EQ(held_.size(), 1u);
  EXPECT_NE(held_[0].find("Fetchling.exe"), std::string::npos) << held_[0];

  InstallFetchling();
  fs::create_directory(requestFile_);  // the request file cannot be replaced
  for (int tick = 0; tick < 3; ++tick) runner->Tick();
  EXPECT_EQ(tasks.Count(), 2);
  ASSERT_EQ(held_.size(), 2u);
  EXPECT_NE(held_[1].find("cannot write the fetch request"), std::string::npos) << held_[1];
  EXPECT_TRUE(Starts(0).empty()) << "no Fetchling was started on an old or empty request";

  fs::remove(requestFile_);
  runner->Tick();
  EXPECT_EQ(tasks.Count(), 1);
  ASSERT_EQ(held_.size(), 3u);
  EXPECT_EQ(held_[2], "") << "the queue moves again";
  EXPECT_EQ(Starts(1).size(), 1u);
  EXPECT_TRUE(failures_.empty());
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
  InstallFetchling();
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
  InstallFetchling();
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
