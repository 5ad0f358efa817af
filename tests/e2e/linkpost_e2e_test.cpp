// Linkpost.exe hands an address to the real Taskdock.exe, running or not yet running.
#include "tests/e2e/runner_e2e_support.h"
#include "tests/e2e/taskdock_process.h"

#include "platform/profile/profile.h"
#include "platform/registry/registry.h"
#include "platform/windows/window_station.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTaskdockWindow = kTaskdockWindowText;

bool HandOverWaiting() {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kHandOverRegistryKey, 0, KEY_READ,
                   &key) != ERROR_SUCCESS) {
    return false;
  }
  DWORD size = 0;
  const LONG result = RegQueryValueEx(key, kHandOverRegistryValue, nullptr, nullptr, nullptr, &size);
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

int RunLinkpost(const QStringList& arguments) {
  QProcess linkpost;
  linkpost.start(QString::fromStdString(ProgramFolder()) + "Linkpost.exe", arguments);
  if (!linkpost.waitForFinished(60000)) return -1000;
  return linkpost.exitCode();
}

class LinkpostEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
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

}  // namespace
}  // namespace e2e

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
