// Linkpost.exe hands an address to the real Taskdock.exe, running or not yet running.
#include "tests/e2e/runner_e2e_support.h"
#include "tests/e2e/taskdock_process.h"

#include "platform/profile/profile.h"
#include "platform/registry/registry.h"
#include "platform/windows/window_station.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTaskdockWindow = kTaskdockWindowText;

int RunLinkpost(const QStringList& arguments) {
  QProcess linkpost;
  linkpost.start(QString::fromStdString(ProgramFolder()) + "Linkpost.exe", arguments);
  if (!linkpost.waitForFinished(60000)) return -1000;
  return linkpost.exitCode();
}

// The Taskdock processes of this test's sandbox (other tests run Taskdocks of their own).
int TaskdocksOfThisSandbox() {
  const std::string mine = std::string("XDG_RUNTIME_DIR=") + std::getenv("XDG_RUNTIME_DIR");
  int count = 0;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::error_code error;
    const fs::path exe = fs::read_symlink(entry.path() / "exe", error);
    if (error || exe.filename() != "Taskdock.exe") continue;
    std::ifstream in(entry.path() / "environ", std::ios::binary);
    for (std::string variable; std::getline(in, variable, '\0');) {
      if (variable == mine) ++count;
    }
  }
  return count;
}

class LinkpostEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    // A Taskdock that Linkpost started in the test before may still be ending, writing its
    // settings into the folder about to be removed.
    ASSERT_TRUE(Await([] { return TaskdocksOfThisSandbox() == 0; }, 20000));
    fs::remove_all(DataFolder());
    fs::remove_all(std::string(std::getenv("XDG_CONFIG_HOME")) + "/quillbox-registry");
    DataFolder();
    // Paused, so the tasks stay in the list where the Exit command saves them.
    WritePrivateProfileString("Common", "Running", "0", SettingsFile().c_str());
  }
};

TEST_F(LinkpostEndToEnd, AQuotedAddressBecomesTheLastTaskOfARunningTaskdock) {
  WriteAutomaticTasks({{"http://127.0.0.1:9/already-there", "", "", "", 0}});
  Taskdock taskdock;
  ASSERT_TRUE(taskdock.Start());

  EXPECT_EQ(RunLinkpost({"\"http://127.0.0.1:9/quoted page\""}), 0);
  ASSERT_TRUE(Await([] { return !HandOverWaiting(); }, 20000)) << "Taskdock never took it";
  ASSERT_TRUE(taskdock.Exit());
  // The quotation marks stand in the hand-over file's URL line; reading it as an ini file takes a
  // value's enclosing quotation marks off, so the task holds the bare address.
  EXPECT_EQ(TaskUrls(AutomaticTaskFile()),
            (std::vector<std::string>{"http://127.0.0.1:9/already-there",
                                      "http://127.0.0.1:9/quoted page"}));
  const std::string task1 = AutomaticTaskFile();
  EXPECT_EQ(IniText(task1, "1", "ProfileName"), "Default");
  EXPECT_EQ(IniText(task1, "1", "ParentID"), "0");
  EXPECT_EQ(IniText(task1, "1", "BookFileName"), "");
  EXPECT_EQ(IniText(task1, "1", "Title"), "");
}

TEST_F(LinkpostEndToEnd, StartsTaskdockWhenItIsNotRunningAndTheTaskArrives) {
  ASSERT_FALSE(FindWindow(nullptr, kTaskdockWindow));
  EXPECT_EQ(RunLinkpost({"http://127.0.0.1:9/started"}), 0);
  HWND window = FindWindow(nullptr, kTaskdockWindow);
  ASSERT_TRUE(window) << "Linkpost waited for the window it started";
  ASSERT_TRUE(Await([] { return !HandOverWaiting(); }, 20000));

  PostMessage(window, 0x0111 /* WM_COMMAND */, 32796, 0);  // Exit
  ASSERT_TRUE(Await([] { return !FindWindow(nullptr, kTaskdockWindow); }, 20000));
  ASSERT_TRUE(Await([] { return fs::exists(AutomaticTaskFile()); }, 5000));
  EXPECT_EQ(TaskUrls(AutomaticTaskFile()),
            (std::vector<std::string>{"http://127.0.0.1:9/started"}));
}

// Linkpost counts a hand-over delivered once the value is gone. A Taskdock killed after it wrote
// the task to its file but before it deleted the value takes that hand-over again at its next
// start: the task is in the list once, and the next hand-over still arrives.
TEST_F(LinkpostEndToEnd, AHandOverTakenAgainAfterACrashBeforeItsConfirmationArrivesOnce) {
  WriteAutomaticTasks({{"http://127.0.0.1:9/already-there", "", "", "", 0}});
  Taskdock dying;
  dying.SetEnvironment("QBX_TEST_DIE_BEFORE_HAND_OVER_CONFIRMED", "1");
  ASSERT_TRUE(dying.Start());
  EXPECT_EQ(RunLinkpost({"http://127.0.0.1:9/handed-over"}), 0);
  ASSERT_TRUE(dying.WaitForEnd()) << "Taskdock never took the hand-over";
  EXPECT_EQ(dying.ExitCode(), -1) << "killed, not ended";
  const std::vector<std::string> both{"http://127.0.0.1:9/already-there",
                                      "http://127.0.0.1:9/handed-over"};
  EXPECT_EQ(TaskUrls(AutomaticTaskFile()), both) << "on disk before the sender is told";
  EXPECT_TRUE(HandOverWaiting()) << "the sender was not told before the task was on disk";

  Taskdock restarted;
  ASSERT_TRUE(restarted.Start());
  ASSERT_TRUE(Await([] { return !HandOverWaiting(); }, 20000)) << "the restart never confirmed it";
  EXPECT_EQ(TaskUrls(AutomaticTaskFile()), both);
  EXPECT_EQ(RunLinkpost({"http://127.0.0.1:9/next"}), 0);
  ASSERT_TRUE(Await([] { return !HandOverWaiting(); }, 20000));
  ASSERT_TRUE(restarted.Exit());
  EXPECT_EQ(TaskUrls(AutomaticTaskFile()),
            (std::vector<std::string>{"http://127.0.0.1:9/already-there",
                                      "http://127.0.0.1:9/handed-over",
                                      "http://127.0.0.1:9/next"}));
}

// --- Bursts of senders -------------------------------------------------------------------------

// Runs Linkpost once per address, one after the other or all at once, and answers their exit
// codes. posix_spawn keeps no pipes open, so hundreds can run together.
std::vector<int> RunLinkposts(const std::vector<std::string>& addresses, bool atOnce) {
  const std::string program = ProgramFolder() + "Linkpost.exe";
  std::vector<int> codes;
  std::vector<pid_t> running;
  const auto wait = [&codes](pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1000);
  };
  for (const std::string& address : addresses) {
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(address.c_str()),
                    nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
      codes.push_back(-2000);
      continue;
    }
    if (atOnce) running.push_back(pid);
    else wait(pid);
  }
  for (pid_t pid : running) wait(pid);
  return codes;
}

struct BurstCase {
  const char* name;
  int senders;
  bool atOnce;
  bool taskdockRunning;
};

class LinkpostBurst : public LinkpostEndToEnd, public testing::WithParamInterface<BurstCase> {};

// Whatever the number of senders: every task arrives once, none is lost, none repeated, and
// every sender says it handed over.
TEST_P(LinkpostBurst, EveryTaskArrivesOnce) {
  std::unique_ptr<Taskdock> taskdock;
  if (GetParam().taskdockRunning) {
    taskdock = std::make_unique<Taskdock>();
    ASSERT_TRUE(taskdock->Start());
  } else {
    ASSERT_FALSE(FindWindow(nullptr, kTaskdockWindow));
  }
  std::vector<std::string> addresses;
  for (int i = 0; i < GetParam().senders; ++i) {
    addresses.push_back("http://127.0.0.1:9/burst/" + std::to_string(i));
  }
  const std::vector<int> codes = RunLinkposts(addresses, GetParam().atOnce);
  EXPECT_EQ(codes, std::vector<int>(addresses.size(), 0));
  ASSERT_TRUE(Await([] { return !HandOverWaiting(); }, 60000)) << "Taskdock never took the last";
  ASSERT_TRUE(Await([] { return TaskdocksOfThisSandbox() == 1; }, 20000))
      << TaskdocksOfThisSandbox() << " Taskdocks";

  if (taskdock) {
    ASSERT_TRUE(taskdock->Exit());
  } else {
    PostMessage(FindWindow(nullptr, kTaskdockWindow), 0x0111 /* WM_COMMAND */, 32796, 0);
    ASSERT_TRUE(Await([] { return TaskdocksOfThisSandbox() == 0; }, 20000));
  }
  std::vector<std::string> arrived = TaskUrls(AutomaticTaskFile());
  std::sort(arrived.begin(), arrived.end());
  std::sort(addresses.begin(), addresses.end());
  EXPECT_EQ(arrived, addresses);
}

INSTANTIATE_TEST_SUITE_P(
    Senders, LinkpostBurst,
    testing::Values(BurstCase{"TwoHundredOneAfterAnother", 200, false, true},
                    BurstCase{"TwoHundredAtOnce", 200, true, true},
                    BurstCase{"TwentyAtOnceWithoutTaskdock", 20, true, false}),
    [](const testing::TestParamInfo<BurstCase>& info) { return std::string(info.param.name); });

// --- What an address may hold ------------------------------------------------------------------

struct AddressCase {
  const char* name;
  std::string address;      // Linkpost's command line
  std::string arrivedUrl;   // the task's URL in Taskdock's list
};

class LinkpostAddress : public LinkpostEndToEnd,
                        public testing::WithParamInterface<AddressCase> {};

// The address arrives whole as the URL of one task; nothing in it can set another key.
TEST_P(LinkpostAddress, ArrivesWholeAsTheUrlOfOneTask) {
  Taskdock taskdock;
  ASSERT_TRUE(taskdock.Start());
  EXPECT_EQ(RunLinkpost({QString::fromStdString(GetParam().address)}), 0);
  ASSERT_TRUE(Await([] { return !HandOverWaiting(); }, 20000));
  ASSERT_TRUE(taskdock.Exit());
  const std::string list = AutomaticTaskFile();
  EXPECT_EQ(TaskUrls(list), std::vector<std::string>{GetParam().arrivedUrl});
  EXPECT_EQ(IniText(list, "0", "Title"), "");
  EXPECT_EQ(IniText(list, "0", "SourceURL"), "");
  EXPECT_EQ(IniText(list, "0", "ProfileName"), "Default");
  EXPECT_EQ(IniText(list, "0", "BookFileName"), "");
}

// 2,009 characters, most of them three bytes long in UTF-8.
std::string LongNonAsciiAddress() {
  std::string address = "http://127.0.0.1:9/\xd0\x9a\xd0\xbd\xd0\xb8\xd0\xb3\xd0\xb0/";  // 25
  for (int i = 25; i < 2009; ++i) address += "\xe6\x97\xa5";
  return address;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, LinkpostAddress,
    testing::Values(
        AddressCase{"LongNonAscii", LongNonAsciiAddress(), LongNonAsciiAddress()},
        AddressCase{"LineBreaksCannotSetOtherKeys",
                    "http://127.0.0.1:9/a\nTitle=evil\r\nSourceURL=http://evil/\n"
                    "ProfileName=evil\n[1]\nURL=http://second/",
                    "http://127.0.0.1:9/a%0ATitle=evil%0D%0ASourceURL=http://evil/%0A"
                    "ProfileName=evil%0A[1]%0AURL=http://second/"}),
    [](const testing::TestParamInfo<AddressCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
