// platformctl's window commands against a window published by another process.
#include "tests/platform/windows/event_loop_support.h"

#include "platform/windows/window_station.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <QProcess>
#include <QTemporaryDir>

namespace {

struct ToolRun {
  int exitCode;
  std::string out;
  std::string err;
};

// Runs the tool to its end and collects its exit code and both streams. Blocking here without an
// event loop does not hold up the window, which belongs to the helper process. A tool that cannot
// start or runs past 20 seconds gives -1, which matches none of the codes 0, 1 and 2 that the
// tests expect.
ToolRun Platformctl(const QStringList& arguments) {
  QProcess process;
  process.start(PLATFORMCTL, arguments);
  if (!process.waitForFinished(20000)) return {-1, "", "did not finish"};
  return {process.exitCode(), process.readAllStandardOutput().toStdString(),
          process.readAllStandardError().toStdString()};
}

// A file that does not exist yet gives an empty list, so a test can poll the log before the helper
// has written to it.
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class PlatformctlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ASSERT_TRUE(folder_.isValid());
    log_ = folder_.filePath("log").toStdString();
    helper_.start(WINDOW_STATION_HELPER,
                  {"publish", "QuillboxExpress_Taskdock_Window", "Drop", QString::fromStdString(log_)});
    // start() returns before the helper has published anything, so the fixture polls; the
    // condition stores the handle in window_ as soon as it is found.
    ASSERT_TRUE(RunEventsUntil(
        [&] { return (window_ = FindWindow(nullptr, "QuillboxExpress_Taskdock_Window")) != nullptr; }));
  }
  // The helper runs its loop until it is closed or killed. Waiting for its end keeps it from
  // writing into folder_ while that is being removed.
  void TearDown() override {
    helper_.kill();
    helper_.waitForFinished(5000);
  }
  QTemporaryDir folder_;
  std::string log_;
  QProcess helper_;
  HWND window_ = nullptr;
};

TEST_F(PlatformctlWindowTest, FindPrintsTheHandleOrAnswersMissing) {
  const ToolRun found = Platformctl({"window", "find", "QuillboxExpress_Taskdock_Window"});
  EXPECT_EQ(found.exitCode, 0);
  EXPECT_EQ(found.out, std::to_string(HandleNumber(window_)) + "\n");
  const ToolRun missing = Platformctl({"window", "find", "No such window"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "");
}

TEST_F(PlatformctlWindowTest, PostDeliversTheNumbersToTheWindow) {
  const ToolRun posted =
      Platformctl({"window", "post", "QuillboxExpress_Taskdock_Window", "2126", "0", "-5"});
  EXPECT_EQ(posted.exitCode, 0) << posted.err;
  // The helper's handler writes the line in its own time, so the log is polled. The -5 must come
  // through with its sign.
  EXPECT_TRUE(RunEventsUntil([&] { return ReadLines(log_) == std::vector<std::string>{"2126 0 -5"}; }));
  EXPECT_EQ(Platformctl({"window", "post", "No such window", "2126", "0", "0"}).exitCode, 1);
}

TEST_F(PlatformctlWindowTest, BadArgumentsGiveOneLineAndExitTwo) {
  // In order: no verb, an unknown verb, no window text, no lParam, a hexadecimal number, a
  // negative message, a fraction, and 4294967296, which is 2^32 and so one more than a 32-bit UINT
  // holds.
  const QStringList cases[] = {
      {"window"},
      {"window", "close", "x"},
      {"window", "find"},
      {"window", "post", "QuillboxExpress_Taskdock_Window", "2126", "0"},
      {"window", "post", "QuillboxExpress_Taskdock_Window", "0x84E", "0", "0"},
      {"window", "post", "QuillboxExpress_Taskdock_Window", "-1", "0", "0"},
      {"window", "post", "QuillboxExpress_Taskdock_Window", "2126", "1.5", "0"},
      {"window", "post", "QuillboxExpress_Taskdock_Window", "4294967296", "0", "0"},
  };
  for (const QStringList& arguments : cases) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    const ToolRun run = Platformctl(arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  EXPECT_TRUE(ReadLines(log_).empty());  // nothing was posted by a bad command
}

}  // namespace
