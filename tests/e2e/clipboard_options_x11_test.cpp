// Taskdock.exe on a real X server with another X client owning the clipboard: what is copied
// becomes tasks of the running program, and the options sheet opened from the tray command.
#include "tests/e2e/taskdock_process.h"
#include "tests/platform/clipboard/clipboard_owner_process.h"
#include "tests/support/files.h"

#include "platform/profile/profile.h"
#include "platform/windows/window_station.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace e2e {
namespace {

// The map's keys have the form Section/Key, as the names expected in the options test show, so
// equal key names in different sections stay apart.
std::map<std::string, std::string> Keys(const std::string& path) {
  return qbx::test_support::IniKeys(path);
}

// The keys that are new or changed in `after`, and any that went.
std::set<std::string> Changed(const std::map<std::string, std::string>& before,
                              const std::map<std::string, std::string>& after) {
  // With before {a=1, b=2, d=5} and after {a=1, b=3, c=4} the result is {b, c, d}. A key written
  // again with the value it already had does not show up.
  std::set<std::string> changed;
  for (const auto& [key, value] : after) {
    const auto old = before.find(key);
    if (old == before.end() || old->second != value) changed.insert(key);
  }
  for (const auto& [key, value] : before) {
    if (!after.count(key)) changed.insert(key);
  }
  return changed;
}

class ClipboardAndOptionsOnX11 : public EmptyDataOnX11 {};

TEST_F(ClipboardAndOptionsOnX11, CopiesBecomeTasksButWhatWasThereAtStartDoesNot) {
  const std::string settings = SettingsFile();
  WritePrivateProfileString("ViewClipboard", "CollectText", "1", settings.c_str());
  WritePrivateProfileString("ViewClipboard", "CollectLinks", "1", settings.c_str());
  WritePrivateProfileString("ViewClipboard", "TextMinSize", "0", settings.c_str());
  // The owner puts its text on the clipboard, and has answered for it, before Taskdock is
  // launched; otherwise the text could count as a fresh copy.
  ClipboardOwnerProcess owner(CLIPBOARD_OWNER);
  ASSERT_TRUE(owner.Started());
  ASSERT_EQ(owner.Command("text there before Taskdock"), "ok");

  Taskdock taskdock;
  ASSERT_TRUE(taskdock.Start());
  ASSERT_TRUE(RunEventsUntil([] { return !VisibleWindow(kTaskdockWindowText).isEmpty(); }, 30000));
  // That no task appears cannot be waited for as a condition, so a wrong one gets a fixed second
  // to show itself before the list is checked.
  RunEventsFor(1000);
  EXPECT_TRUE(TaskUrls(AutomaticTaskFile()).empty());
  EXPECT_EQ(IniText(settings, "ViewClipboard", "CollectText"), "1") << "the flags came back";

  // A comes twice, with B between, to show that a repeated text makes a second task. The pause
  // after each copy leaves time to read it before the next one replaces it.
  for (const char* copy : {"text A", "text B", "text A", "text HTTP://Example.ORG/As/Copied"}) {
    ASSERT_EQ(owner.Command(copy), "ok");
    RunEventsFor(300);
  }
  // Waiting for at least four and then asserting exactly four makes a surplus task fail on the
  // count instead of running into the timeout.
  ASSERT_TRUE(RunEventsUntil([] { return TaskUrls(AutomaticTaskFile()).size() >= 4; }, 30000))
      << TaskUrls(AutomaticTaskFile()).size() << " tasks";
  const std::vector<std::string> urls = TaskUrls(AutomaticTaskFile());
  ASSERT_EQ(urls.size(), 4u);
  EXPECT_EQ(qbx::test_support::TextTaskText(urls[0]), "A");
  EXPECT_EQ(qbx::test_support::TextTaskText(urls[1]), "B");
  EXPECT_EQ(qbx::test_support::TextTaskText(urls[2]), "A");
  // The address is compared as it stands in the list, capitals in scheme and host included, while
  // the texts above have to be taken out of their task URLs first.
  EXPECT_EQ(urls[3], "HTTP://Example.ORG/As/Copied");
  ASSERT_TRUE(taskdock.Exit());
}

// A thousand copies, each one waiting until it was read (on X only the current owner can be read:
// a copy replaced before anyone asked for it is gone for every reader). All of them become tasks
// in order, and Taskdock answers a message sent to its window throughout.
TEST_F(ClipboardAndOptionsOnX11, AThousandCopiesInABurstAreAllTasksAndTaskdockKeepsAnswering) {
  const std::string settings = SettingsFile();
  WritePrivateProfileString("ViewClipboard", "CollectText", "1", settings.c_str());
  WritePrivateProfileString("ViewClipboard", "TextMinSize", "0", settings.c_str());
  ClipboardOwnerProcess owner(CLIPBOARD_OWNER);
  ASSERT_TRUE(owner.Started());
  Taskdock taskdock;
  ASSERT_TRUE(taskdock.Start());
  ASSERT_TRUE(RunEventsUntil([] { return !VisibleWindow(kTaskdockWindowText).isEmpty(); }, 30000));
  const HWND window = FindWindow(nullptr, kTaskdockWindowText);
  ASSERT_TRUE(window);

  // Every 100 ms a message sent to the window; the longest wait for its answer.
  qint64 longestAnswerMs = 0;
  int answered = 0;
  QTimer ping;
  // SendMessage returns only once the window's thread has handled the message, so the elapsed time
  // is how long that thread was busy. The timer fires only while this test's own event loop turns.
  QObject::connect(&ping, &QTimer::timeout, [&] {
    QElapsedTimer clock;
    clock.start();
    SendMessage(window, 0x0000 /* WM_NULL */, 0, 0);
    longestAnswerMs = std::max(longestAnswerMs, clock.elapsed());
    ++answered;
  });
  ping.start(100);
  ASSERT_EQ(owner.Command("burst 1000 copy-", 300000), "served 1000");
  ASSERT_TRUE(RunEventsUntil([] { return TaskUrls(AutomaticTaskFile()).size() >= 1000; }, 60000))
      << TaskUrls(AutomaticTaskFile()).size() << " tasks";
  ping.stop();
  const std::vector<std::string> urls = TaskUrls(AutomaticTaskFile());
  ASSERT_EQ(urls.size(), 1000u);
  for (std::size_t i = 0; i < urls.size(); ++i) {
    // Index 0 must hold copy-1 and index 999 copy-1000. ASSERT stops at the first mismatch, since
    // one lost copy would shift all those after it.
    ASSERT_EQ(qbx::test_support::TextTaskText(urls[i]), "copy-" + std::to_string(i + 1)) << i;
  }
  // Without a single answer the longest wait would still be 0 and the next check would pass
  // without having measured anything.
  EXPECT_GT(answered, 0);
  EXPECT_LT(longestAnswerMs, 5000) << "the tray's thread kept turning";
  RecordProperty("longest_answer_ms", static_cast<int>(longestAnswerMs));
  ASSERT_TRUE(taskdock.Exit());
}

TEST_F(ClipboardAndOptionsOnX11, OptionsFromTheTrayWriteOnlyTheTasksPageOnOkAndNothingOnCancel) {
  Taskdock taskdock;
  ASSERT_TRUE(taskdock.Start());
  ASSERT_TRUE(RunEventsUntil([] { return !VisibleWindow(kTaskdockWindowText).isEmpty(); }, 30000));
  RunEventsFor(500);
  const std::string settings = SettingsFile();

  const auto answerSheet = [](const char* key) {
    // The command is posted, not sent, so the test goes on to drive the sheet instead of waiting
    // for the command's handler to return.
    ASSERT_TRUE(Taskdock::Post(0x0111, 32780));  // WM_COMMAND: Options...
    ASSERT_TRUE(RunEventsUntil([] { return !VisibleWindow("^Options$").isEmpty(); }, 30000))
        << "the options sheet did not open";
    const QString sheet = VisibleWindow("^Options$");
    // The key press below names no window and goes to whichever has the focus, so the sheet must
    // be active and focused first; --sync waits for each to take effect.
    RunTool("xdotool", {"windowactivate", "--sync", sheet});
    RunTool("xdotool", {"windowfocus", "--sync", sheet});
    RunEventsFor(300);
    RunTool("xdotool", {"key", key});
    ASSERT_TRUE(RunEventsUntil([] { return VisibleWindow("^Options$").isEmpty(); }, 30000))
        << key << " did not close the sheet";
  };

  // One snapshot serves both comparisons: the check after Escape shows the file still equals it,
  // so later differences come from Return alone.
  const auto before = Keys(settings);
  answerSheet("Escape");
  EXPECT_EQ(Keys(settings), before) << "Cancel writes nothing";

  answerSheet("Return");
  const std::set<std::string> tasksPage = {"Common/AutoSaveLoadTasks", "Common/PromptSelectBook",
                                           "Common/DefaultBookFileName", "Common/DefaultFolderID",
                                           "Common/DefaultProfileName"};
  // The sets must be equal, so a key of another page fails the test just as a missing one does.
  EXPECT_EQ(Changed(before, Keys(settings)), tasksPage);
  EXPECT_EQ(IniText(settings, "Common", "DefaultProfileName"), "Default");
  ASSERT_TRUE(taskdock.Exit()) << "Taskdock goes on after the sheet";
}

}  // namespace
}  // namespace e2e
