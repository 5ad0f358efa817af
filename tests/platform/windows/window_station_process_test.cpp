// The window station between real processes: a helper program publishes windows and logs what
// it receives.
#include "platform/windows/single_instance.h"
#include "platform/windows/window_station.h"

#include "tests/platform/windows/event_loop_support.h"
#include "tests/platform/windows/recording_handler.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <memory>
#include <sstream>

#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// These four numbers must equal the constants of the same names in the helper program, which keeps
// its own copy; a mismatch would make the helper answer with its default sum instead.
constexpr UINT kCallBack = WM_USER + 0x100;
constexpr UINT kAnswerBack = WM_USER + 0x101;
constexpr UINT kRename = WM_USER + 0x102;
constexpr UINT kSlow = WM_USER + 0x103;

// kill() only queues the signal; the test must not go on before the process has really stopped.
bool WaitUntilStopped(qint64 pid) {
  // 2000 rounds of 10 ms give the process about 20 seconds to stop.
  for (int i = 0; i < 2000; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The second field of the stat line is the program name in parentheses, and the name may
    // itself hold spaces or parentheses. The last ')' is therefore the reliable mark: the state
    // letter stands two characters after it, as in "12 (a) b) T", and T means stopped. If the file
    // cannot be read, the line is empty and the loop tries again.
    const auto close = line.rfind(')');
    if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T') return true;
    ::usleep(10000);
  }
  return false;
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Owns one helper process for the length of a scope, so a test that fails halfway leaves none
// running.
class Helper {
 public:
  explicit Helper(const QStringList& arguments) {
    process_.setProgram(WINDOW_STATION_HELPER);
    process_.setArguments(arguments);
    // The helper's error output goes straight to the test's own, while its standard output stays
    // readable for the tests that parse a registered number.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A process group of its own, tied to the outside only through this process. A stopped
    // member of a group that becomes orphaned is sent SIGHUP by the system, and this process's
    // group (the test runner's, shared with whatever else it runs) may become orphaned at any
    // moment: a stopped helper in it died now and then on a busy machine.
    process_.setChildProcessModifier([] { ::setpgid(0, 0); });
    process_.start();
  }
  // SIGKILL also ends a helper that is still stopped by SIGSTOP, which a polite request to quit
  // would not reach.
  ~Helper() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  QProcess& process() { return process_; }
  pid_t pid() const { return static_cast<pid_t>(process_.processId()); }

 private:
  QProcess process_;
};

class WindowStationProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ASSERT_TRUE(folder_.isValid());
  }
  std::string Path(const std::string& name) const {
    return folder_.filePath(QString::fromStdString(name)).toStdString();
  }
  // Returns once the process is launched, not once its window exists, so callers go on with
  // WaitForWindow. The result must be kept: dropping it kills the helper and its window.
  std::unique_ptr<Helper> StartPublisher(const std::string& text, const std::string& log) {
    auto helper = std::make_unique<Helper>(
        QStringList{"publish", QString::fromStdString(text), "HelperClass",
                    QString::fromStdString(log)});
    return helper;
  }
  // Gives null when the window does not appear within RunEventsUntil's default deadline of 15
  // seconds; callers assert on it.
  HWND WaitForWindow(const std::string& text) {
    HWND found = nullptr;
    RunEventsUntil([&] { return (found = FindWindow(nullptr, text.c_str())) != nullptr; });
    return found;
  }

  // As a fixture member it outlives the helpers, which are locals of the test bodies, so the logs'
  // folder is removed after the helpers are gone.
  QTemporaryDir folder_;
};

TEST_F(WindowStationProcessTest, WindowOfAnotherProcessIsFoundAndDescribed) {
  auto helper = StartPublisher("Helper window", Path("log"));
  const HWND window = WaitForWindow("Helper window");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindow(window));
  EXPECT_EQ(GetWindowText(window), "Helper window");
  EXPECT_EQ(GetClassName(window), "HelperClass");
  // The class was published as "HelperClass"; the lookup ignores case across processes too.
  EXPECT_EQ(FindWindow("helperclass", nullptr), window);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  EXPECT_EQ(static_cast<pid_t>(pid), helper->pid());
}

TEST_F(WindowStationProcessTest, PostsArriveInOrderAndSendIsAnswered) {
  const std::string log = Path("log");
  auto helper = StartPublisher("Ordered", log);
  const HWND window = WaitForWindow("Ordered");
  ASSERT_NE(window, nullptr);
  constexpr int kCount = 50;
  for (int i = 0; i < kCount; ++i) {
    ASSERT_TRUE(PostMessage(window, 2126, static_cast<WPARAM>(i), -i));
  }
  // The helper answers wParam * 2 + lParam. As with the system's queues, a sent message is served
  // before posted ones still waiting, so only the posts' order among themselves is fixed.
  EXPECT_EQ(SendMessage(window, 2127, 20, 2), 42);
  // 50 posts and one send make 51 lines. The answer to the send says nothing about the posts,
  // which may still be waiting, so the log is polled.
  ASSERT_TRUE(RunEventsUntil([&] { return ReadLines(log).size() == kCount + 1u; }));
  std::vector<std::string> posts;
  int sends = 0;
  // The send's line can stand anywhere among the posts, so it is counted apart and the remaining
  // lines are compared by position: the fourth must be "2126 3 -3".
  for (const std::string& line : ReadLines(log)) {
    if (line == "2127 20 2") {
      ++sends;
    } else {
      posts.push_back(line);
    }
  }
  EXPECT_EQ(sends, 1);
  ASSERT_EQ(posts.size(), static_cast<std::size_t>(kCount));
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(posts[i], "2126 " + std::to_string(i) + " " + std::to_string(-i));
  }
}

// While this thread waits inside SendMessage, the helper's handler sends to a window that this
// same thread owns. The test passes only if the waiting thread still serves messages sent to it;
// otherwise each side would wait for the other.
TEST_F(WindowStationProcessTest, SendToAWindowThatSendsBackDoesNotLockUp) {
  const std::string log = Path("log");
  auto helper = StartPublisher("Calls back", log);
  const HWND window = WaitForWindow("Calls back");
  ASSERT_NE(window, nullptr);
  RecordingHandler mine;
  mine.answer = [](HWND, UINT, WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam) + 100; };
  const HWND own = PublishWindow(&mine, "Test process window", "Test");
  ASSERT_NE(own, nullptr);
  // The helper looks up the window named in this file when kCallBack arrives, so the file must be
  // written, and our window published, before the send.
  std::ofstream(log + ".peer") << "Test process window\n";
  // The helper, inside its handler, sends kAnswerBack to our window and adds one.
  EXPECT_EQ(SendMessage(window, kCallBack, 5, 0), 106);
  // The numbers run 5 to our window, 5 + 100 = 105 back to the helper, and 105 + 1 = 106 as the
  // final answer.
  EXPECT_EQ(mine.Received(), (std::vector<ReceivedMessage>{{kAnswerBack, 5, 0}}));
  UnpublishWindow(own);
}

TEST_F(WindowStationProcessTest, SendWithATimeLimitGivesUpOnASlowHandler) {
  auto helper = StartPublisher("Slow", Path("log"));
  const HWND window = WaitForWindow("Slow");
  ASSERT_NE(window, nullptr);
  LRESULT result = -1;
  // With wParam 0 the handler does not sleep, so this shows the normal answer of 7 well within the
  // limit.
  EXPECT_TRUE(SendMessageTimeout(window, kSlow, 0, 0, SMTO_ABORTIFHUNG, 20000, &result));
  EXPECT_EQ(result, 7);
  result = -1;
  // The handler sleeps 3000 ms against a limit of 100 ms. Giving up must also overwrite result
  // with 0, which is why it is set to -1 beforehand.
  EXPECT_FALSE(SendMessageTimeout(window, kSlow, 3000, 0, SMTO_ABORTIFHUNG, 100, &result));
  EXPECT_EQ(result, 0);
  // The owner is still there and answers again once its handler is done.
  EXPECT_TRUE(SendMessageTimeout(window, kSlow, 0, 0, SMTO_NORMAL, 30000, &result));
  EXPECT_EQ(result, 7);
}

TEST_F(WindowStationProcessTest, TextSetByTheOwnerIsWhatOthersFind) {
  auto helper = StartPublisher("Old name", Path("log"));
  const HWND window = WaitForWindow("Old name");
  ASSERT_NE(window, nullptr);
  // The helper renames the window inside its handler, before it answers, so the new text must be
  // visible as soon as the send returns. The answer itself is 0 * 2 + 0 = 0.
  EXPECT_EQ(SendMessage(window, kRename, 0, 0), 0);
  EXPECT_EQ(FindWindow(nullptr, "renamed"), window);
  EXPECT_EQ(FindWindow(nullptr, "Old name"), nullptr);
}

TEST_F(WindowStationProcessTest, WindowOfAKilledProcessIsNoLongerFound) {
  auto helper = StartPublisher("Doomed", Path("log"));
  const HWND window = WaitForWindow("Doomed");
  ASSERT_NE(window, nullptr);
  ::kill(helper->pid(), SIGKILL);
  // Waiting also reaps the child, so its process id does not linger as a zombie while the checks
  // below run.
  ASSERT_TRUE(helper->process().waitForFinished(20000));
  EXPECT_EQ(FindWindow(nullptr, "Doomed"), nullptr);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(PostMessage(window, WM_USER, 0, 0));
  // A living helper would have answered 1 * 2 + 1 = 3, so 0 shows that no handler ran.
  EXPECT_EQ(SendMessage(window, WM_USER, 1, 1), 0);
  EXPECT_EQ(GetWindowText(window), "");
  // Its record is cleaned up, so nothing of it is left to find.
  const QString stationFolder =
      QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")) + "/qbx-window-station";
  // The record is a file named after the handle's number, with the ending ".window".
  EXPECT_TRUE(QDir(stationFolder).entryList({QString::number(HandleNumber(window)) + ".window"})
                  .isEmpty());
}

TEST_F(WindowStationProcessTest, StoppedOwnerKeepsItsWindowAndGetsItsPostsWhenResumed) {
  const std::string log = Path("log");
  auto helper = StartPublisher("Sleeper", log);
  const HWND window = WaitForWindow("Sleeper");
  ASSERT_NE(window, nullptr);
  ::kill(helper->pid(), SIGSTOP);
  // Without this wait the helper might still be running and take the post that must fail below.
  ASSERT_TRUE(WaitUntilStopped(helper->pid()));
  EXPECT_EQ(FindWindow(nullptr, "Sleeper"), window);
  EXPECT_FALSE(PostMessage(window, WM_USER, 1, 1));  // nobody takes it in time
  ::kill(helper->pid(), SIGCONT);
  EXPECT_EQ(FindWindow(nullptr, "Sleeper"), window);
  EXPECT_TRUE(PostMessage(window, WM_USER, 2, 2));
  // The post it could not take in time is not delivered late.
  EXPECT_TRUE(RunEventsUntil(
      [&] { return ReadLines(log) == std::vector<std::string>{std::to_string(WM_USER) + " 2 2"}; }));
}

// Each of the four helpers tries to publish the same text and appends one line to a shared log. A
// line that begins with "failed" counts as neither won nor lost, so the sums of 1 and 3 also rule
// out errors. Losers exit, while the winner keeps its loop running and its window findable.
TEST_F(WindowStationProcessTest, OfProcessesRacingForOneTextExactlyOneWins) {
  const std::string log = Path("race");
  std::vector<std::unique_ptr<Helper>> racers;
  for (int i = 0; i < 4; ++i) {
    racers.push_back(std::make_unique<Helper>(
        QStringList{"single", "Only one of us", QString::fromStdString(log)}));
  }
  ASSERT_TRUE(RunEventsUntil([&] { return ReadLines(log).size() == racers.size(); }));
  int won = 0;
  int lost = 0;
  for (const std::string& line : ReadLines(log)) {
    if (line.rfind("won ", 0) == 0) ++won;
    if (line.rfind("lost ", 0) == 0) ++lost;
  }
  EXPECT_EQ(won, 1);
  EXPECT_EQ(lost, 3);
  EXPECT_NE(FindWindow(nullptr, "Only one of us"), nullptr);
}

TEST_F(WindowStationProcessTest, SingleInstanceInThisProcessDefersToTheOtherProcess) {
  auto helper = StartPublisher("Taken", Path("log"));
  ASSERT_NE(WaitForWindow("Taken"), nullptr);
  RecordingHandler handler;
  bool alreadyRunning = false;
  // "taken" differs from the published "Taken" only in case, and still counts as the same
  // instance.
  EXPECT_EQ(PublishSingleInstanceWindow(&handler, "taken", "Test", &alreadyRunning), nullptr);
  EXPECT_TRUE(alreadyRunning);
}

TEST_F(WindowStationProcessTest, RegisteredNumberIsTheSameInAnotherProcess) {
  const UINT here = RegisterWindowMessage("TaskbarCreated");
  const UINT hereOther = RegisterWindowMessage("Shared name two");
  // The other process registers the name in lower case and must print the number this process got
  // for the mixed-case form.
  Helper helper({"register", "taskbarcreated"});
  ASSERT_TRUE(helper.process().waitForFinished(20000));
  EXPECT_EQ(helper.process().readAllStandardOutput().trimmed().toUInt(), here);
  Helper second({"register", "Shared name two"});
  ASSERT_TRUE(second.process().waitForFinished(20000));
  EXPECT_EQ(second.process().readAllStandardOutput().trimmed().toUInt(), hereOther);
}

TEST_F(WindowStationProcessTest, BroadcastReachesAnotherProcess) {
  const std::string log = Path("log");
  auto helper = StartPublisher("Listens to all", log);
  ASSERT_NE(WaitForWindow("Listens to all"), nullptr);
  ASSERT_TRUE(PostMessage(HWND_BROADCAST, 0xC123, 1, 2));
  // The helper logs in decimal: 0xC123 is 49443.
  EXPECT_TRUE(RunEventsUntil([&] { return ReadLines(log) == std::vector<std::string>{"49443 1 2"}; }));
}

}  // namespace
