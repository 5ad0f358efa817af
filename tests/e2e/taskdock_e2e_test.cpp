// Taskdock.exe as a real process: single instance, the task-file hand-off of message 2126, the
// Exit command, ending without Exit, and input that is not what it should be.
#include "tests/e2e/taskdock_process.h"
#include "tests/support/program_folder.h"

#include "platform/profile/profile.h"
#include "platform/registry/registry.h"
#include "platform/windows/window_station.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <filesystem>

#include <sys/stat.h>

namespace e2e {
namespace {

constexpr const char* kHandOffKey = kHandOverRegistryKey;

std::string TaskFile(const std::vector<std::string>& urls, int count) {
  std::string text = "[Common]\nCount=" + std::to_string(count) + "\n";
  for (std::size_t i = 0; i < urls.size(); ++i)
    text += "[" + std::to_string(i) + "]\nBookFileName=\nParentID=0\nURL=" + urls[i] +
            "\nProfileName=Default\nTitle=\n";
  return text;
}

std::string WriteTaskFile(const std::string& name, const std::vector<std::string>& urls) {
  const std::string path = DataFolder() + name;
  WriteFile(path, TaskFile(urls, static_cast<int>(urls.size())));
  return path;
}

template <typename Condition>
bool Eventually(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    QThread::msleep(10);
  }
  return condition();
}

class TaskdockProcess : public testing::Test {
 protected:
  void SetUp() override {
    // One sandbox serves every test of this program: start each from an empty data folder and
    // an empty registry.
    std::filesystem::remove_all(DataFolder());
    std::filesystem::remove_all(std::string(std::getenv("XDG_CONFIG_HOME")) + "/quillbox-registry");
    DataFolder();  // made again
    // Paused, so that the runner keeps the tasks in the list where the test can count them.
    WritePrivateProfileString("Common", "Running", "0", SettingsFile().c_str());
  }
};

TEST_F(TaskdockProcess, SecondStartEndsAtOnceAndTheFirstKeepsItsTasks) {
  Taskdock first;
  ASSERT_TRUE(first.Start());
  ASSERT_TRUE(Taskdock::HandOver(WriteTaskFile("two.qtl", {"http://a.test/", "http://b.test/"})));

  ASSERT_TRUE(Eventually([] { return TaskUrls(AutomaticTaskFile()).size() == 2; }));
  EXPECT_EQ(Taskdock::RunToEnd(), 0);
  EXPECT_TRUE(first.Running());
  EXPECT_EQ(TaskUrls(AutomaticTaskFile()),
            (std::vector<std::string>{"http://a.test/", "http://b.test/"}))
      << "the second start changed the tasks on disk";
  EXPECT_EQ(IniText(SettingsFile(), "DragAndDropWnd", "Left"), "<missing>");

  ASSERT_TRUE(first.Exit());
  EXPECT_EQ(TaskUrls(AutomaticTaskFile()),
            (std::vector<std::string>{"http://a.test/", "http://b.test/"}));
}

TEST_F(TaskdockProcess, HandOffAppendsAfterTheTasksThereAndIsTakenOnce) {
  WriteFile(AutomaticTaskFile(), TaskFile({"http://old.test/"}, 1));
  Taskdock taskdock;
  ASSERT_TRUE(taskdock.Start());
  const std::string handOff =
      WriteTaskFile(kHandOverFileName, {"http://1.test/", "http://2.test/", "http://3.test/"});
  ASSERT_TRUE(Taskdock::HandOver(handOff));
  ASSERT_TRUE(Taskdock::Post(kAddTasksFromFileMessage));  // the second message finds no value
  ASSERT_TRUE(taskdock.Exit());

  EXPECT_EQ(TaskUrls(AutomaticTaskFile()),
            (std::vector<std::string>{"http://old.test/", "http://1.test/", "http://2.test/",
                                      "http://3.test/"}));
  EXPECT_FALSE(HandOverWaiting());
  EXPECT_TRUE(std::filesystem::exists(handOff));
}

TEST_F(TaskdockProcess, HandOffOfAMissingFileAddsNothingButTakesTheValue) {
  Taskdock taskdock;
  ASSERT_TRUE(taskdock.Start());
  ASSERT_TRUE(Taskdock::HandOver(DataFolder() + "no-such-file.qtl"));
  ASSERT_TRUE(taskdock.Exit());
  EXPECT_TRUE(TaskUrls(AutomaticTaskFile()).empty());
  EXPECT_EQ(IniText(AutomaticTaskFile(), "Common", "Count"), "0");
  EXPECT_FALSE(HandOverWaiting());
}

TEST_F(TaskdockProcess, ExitSavesTasksAndTileAndTheNextStartLoadsThem) {
  WritePrivateProfileString("DragAndDropWnd", "Left", "300", SettingsFile().c_str());
  WritePrivateProfileString("DragAndDropWnd", "Top", "200", SettingsFile().c_str());
  {
    Taskdock taskdock;
    ASSERT_TRUE(taskdock.Start());
    ASSERT_TRUE(Taskdock::HandOver(WriteTaskFile("one.qtl", {"http://kept.test/"})));
    ASSERT_TRUE(taskdock.Exit());
  }
  EXPECT_EQ(IniText(SettingsFile(), "DragAndDropWnd", "Left"), "300");
  EXPECT_EQ(IniText(SettingsFile(), "DragAndDropWnd", "Top"), "200");
  EXPECT_EQ(IniText(SettingsFile(), "DragAndDropWnd", "Visible"), "1");
  EXPECT_EQ(IniText(SettingsFile(), "Common", "Running"), "0");
  EXPECT_EQ(TaskUrls(AutomaticTaskFile()), (std::vector<std::string>{"http://kept.test/"}));

  Taskdock again;
  ASSERT_TRUE(again.Start());
  ASSERT_TRUE(Taskdock::HandOver(WriteTaskFile("more.qtl", {"http://new.test/"})));
  ASSERT_TRUE(again.Exit());
  EXPECT_EQ(TaskUrls(AutomaticTaskFile()),
            (std::vector<std::string>{"http://kept.test/", "http://new.test/"}));
}

// An automatic task file that is a FIFO must not hold the start: it loads as no tasks.
TEST_F(TaskdockProcess, AutomaticTaskFileThatIsAFifoDoesNotHoldTheStart) {
  ASSERT_EQ(mkfifo(AutomaticTaskFile().c_str(), 0600), 0);
  Taskdock taskdock;
  ASSERT_TRUE(taskdock.Start());
  ASSERT_TRUE(Taskdock::HandOver(WriteTaskFile("after.qtl", {"http://after.test/"})));
  ASSERT_TRUE(taskdock.Exit());
  EXPECT_EQ(TaskUrls(AutomaticTaskFile()), (std::vector<std::string>{"http://after.test/"}));
}

TEST_F(TaskdockProcess, WithoutAutoSaveExitWritesOnlyTheTile) {
  WritePrivateProfileString("Common", "AutoSaveLoadTasks", "0", SettingsFile().c_str());
  WritePrivateProfileString("DragAndDropWnd", "Visible", "0", SettingsFile().c_str());
  WriteFile(AutomaticTaskFile(), TaskFile({"http://on-disk.test/"}, 1));
  Taskdock taskdock;
  ASSERT_TRUE(taskdock.Start());
  ASSERT_TRUE(Taskdock::HandOver(WriteTaskFile("one.qtl", {"http://not-saved.test/"})));
  ASSERT_TRUE(taskdock.Exit());

  EXPECT_EQ(TaskUrls(AutomaticTaskFile()), (std::vector<std::string>{"http://on-disk.test/"}));
  EXPECT_EQ(IniText(SettingsFile(), "DragAndDropWnd", "Visible"), "0");
  EXPECT_NE(IniText(SettingsFile(), "DragAndDropWnd", "Left"), "<missing>");
  EXPECT_EQ(IniText(SettingsFile(), "DragAndDropWnd", "Top"), "120");
}

std::string TrayStatus(const char* key) {
  return IniText(TrayStatusFile(), "Tray", key);
}

TEST_F(TaskdockProcess, TrayShowsWaitingTasksAndIsAddedAgainWhenTheHostReturns) {
  Taskdock taskdock;
  ASSERT_TRUE(taskdock.Start());
  EXPECT_TRUE(Eventually([] { return TrayStatus("Added") == "1"; }));
  ASSERT_TRUE(Taskdock::HandOver(WriteTaskFile("two.qtl", {"http://a.test/", "http://b.test/"})));
  // Paused with tasks waiting: the pause icon.
  ASSERT_TRUE(Eventually([] { return TrayStatus("Icon") == "132"; }));
  const std::string tip = TrayStatus("Tip");
  EXPECT_EQ(tip.rfind("Quillbox Express (", 0), 0u) << tip;
  const int adds = std::stoi(TrayStatus("AddCount"));

  ASSERT_TRUE(Taskdock::Post(RegisterWindowMessage("TaskbarCreated")));
  EXPECT_TRUE(Eventually([adds] { return TrayStatus("AddCount") == std::to_string(adds + 1); }));
  EXPECT_EQ(TrayStatus("Icon"), "132");
  EXPECT_EQ(TrayStatus("Tip"), tip);

  ASSERT_TRUE(taskdock.Exit());
  EXPECT_EQ(TrayStatus("Added"), "0");
}

TEST_F(TaskdockProcess, MenuCommandsSaveLoadAndStartTheTasks) {
  Taskdock taskdock;
  ASSERT_TRUE(taskdock.Start());
  ASSERT_TRUE(Taskdock::HandOver(WriteTaskFile("two.qtl", {"http://a.test/", "http://b.test/"})));
  // Save tasks: the name typed without extension gets ".qtl".
  WriteFile(FileDialogAnswerFile(), DataFolder() + "chosen");
  ASSERT_TRUE(Taskdock::Post(WM_COMMAND, 32778));
  ASSERT_TRUE(Eventually([] { return std::filesystem::exists(DataFolder() + "chosen.qtl"); }));
  EXPECT_EQ(TaskUrls(DataFolder() + "chosen.qtl"),
            (std::vector<std::string>{"http://a.test/", "http://b.test/"}));
  // Load tasks: appended after those there. The dialogs read their answer only when Taskdock
  // handles the command, so the answer is changed only once the list has been saved back over
  // the loaded file, which shows that the load is done.
  const std::string more = WriteTaskFile("more.qtl", {"http://c.test/"});
  WriteFile(FileDialogAnswerFile(), more);
  ASSERT_TRUE(Taskdock::Post(WM_COMMAND, 32779));
  ASSERT_TRUE(Taskdock::Post(WM_COMMAND, 32778));
  ASSERT_TRUE(Eventually([&more] { return TaskUrls(more).size() == 3; }));
  // Cancelled dialogs do nothing.
  std::filesystem::remove(FileDialogAnswerFile());
  ASSERT_TRUE(Taskdock::Post(WM_COMMAND, 32779));
  ASSERT_TRUE(Taskdock::Post(WM_COMMAND, 32778));
  ASSERT_TRUE(taskdock.Exit());
  EXPECT_EQ(TaskUrls(AutomaticTaskFile()),
            (std::vector<std::string>{"http://a.test/", "http://b.test/", "http://c.test/"}));

  // Start tasks: the running flag goes from 0 to 1 and is kept at the end. No tasks are loaded,
  // so that the runner starts no page fetcher.
  WritePrivateProfileString("Common", "AutoSaveLoadTasks", "0", SettingsFile().c_str());
  Taskdock again;
  ASSERT_TRUE(again.Start());
  ASSERT_TRUE(Taskdock::Post(WM_COMMAND, 32776));
  ASSERT_TRUE(again.Exit());
  EXPECT_EQ(IniText(SettingsFile(), "Common", "Running"), "1");
}

TEST_F(TaskdockProcess, SavingThenLoadingTheTasksThroughTheDialogsDoublesTheList) {
  Taskdock taskdock;
  ASSERT_TRUE(taskdock.Start());
  ASSERT_TRUE(Taskdock::HandOver(WriteTaskFile("two.qtl", {"http://a.test/", "http://b.test/"})));
  WriteFile(FileDialogAnswerFile(), DataFolder() + "round");
  ASSERT_TRUE(Taskdock::Post(WM_COMMAND, 32778));
  const std::string saved = DataFolder() + "round.qtl";
  ASSERT_TRUE(Eventually([&saved] { return std::filesystem::exists(saved); }));
  WriteFile(FileDialogAnswerFile(), saved);
  ASSERT_TRUE(Taskdock::Post(WM_COMMAND, 32779));
  ASSERT_TRUE(taskdock.Exit());

  EXPECT_EQ(TaskUrls(saved), (std::vector<std::string>{"http://a.test/", "http://b.test/"}));
  EXPECT_EQ(TaskUrls(AutomaticTaskFile()),
            (std::vector<std::string>{"http://a.test/", "http://b.test/", "http://a.test/",
                                      "http://b.test/"}));
}

// Input that is not what it should be: Taskdock stays up, takes what the format gives, and
// a proper hand-off after it still works.
struct BadInputCase {
  const char* name;
  std::function<void()> handOver;         // leaves the bad input and posts message 2126
  std::vector<std::string> expectedUrls;  // tasks loaded from it
};

std::string SetHandOffValue(const std::string& bytes) {
  HKEY key = nullptr;
  RegCreateKeyEx(HKEY_CURRENT_USER, kHandOffKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                 KEY_ALL_ACCESS, nullptr, &key, nullptr);
  RegSetValueEx(key, kHandOverRegistryValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(bytes.data()),
                static_cast<DWORD>(bytes.size() + 1));
  RegCloseKey(key);
  return bytes;
}

std::string HiveFileOfCurrentUser() {
  for (const auto& entry : std::filesystem::directory_iterator(
           std::string(std::getenv("XDG_CONFIG_HOME")) + "/quillbox-registry"))
    if (entry.path().extension() == ".txt") return entry.path().string();
  return {};
}

std::vector<BadInputCase> BadInputs() {
  std::vector<BadInputCase> cases;
  cases.push_back({"GarbageLinesBetweenTasks",
                   [] {
                     const std::string path = DataFolder() + "garbage.qtl";
                     WriteFile(path,
                               "%%% not ini\n[Common]\nCount=2\n=orphan value\n[[[\n[0]\n"
                               "URL=http://g0.test/\nno equals sign here\n\x01\x02\n[unclosed\n"
                               "[1]\nParentID=abc\nURL=http://g1.test/\n");
                     Taskdock::HandOver(path);
                   },
                   {"http://g0.test/", "http://g1.test/"}});
  cases.push_back({"BinaryFile",
                   [] {
                     std::string bytes;
                     for (int i = 0; i < 64 * 1024; ++i) bytes.push_back(static_cast<char>(i * 7));
                     const std::string path = DataFolder() + "binary.qtl";
                     WriteFile(path, bytes);
                     Taskdock::HandOver(path);
                   },
                   {}});
  cases.push_back({"TenMegabyteRegistryValue",
                   [] {
                     SetHandOffValue(std::string(10 * 1024 * 1024, 'x'));
                     Taskdock::Post(kAddTasksFromFileMessage);
                   },
                   {}});
  cases.push_back({"TenMegabyteUrlArrivesWhole",
                   [] {
                     const std::string path = DataFolder() + "long.qtl";
                     WriteFile(path, "[Common]\nCount=1\n[0]\nURL=http://l.test/" +
                                         std::string(10 * 1024 * 1024, 'a') + "\n");
                     Taskdock::HandOver(path);
                   },
                   {"http://l.test/" + std::string(10 * 1024 * 1024, 'a')}});
  // Special files are never opened for reading: a FIFO would hold the UI thread until someone
  // writes to it.
  cases.push_back({"HandedOverFileIsAFifo",
                   [] {
                     const std::string path = DataFolder() + "fifo.qtl";
                     mkfifo(path.c_str(), 0600);
                     Taskdock::HandOver(path);
                   },
                   {}});
  cases.push_back({"FileLoadedFromTheMenuIsAFifo",
                   [] {
                     const std::string path = DataFolder() + "menu-fifo.qtl";
                     mkfifo(path.c_str(), 0600);
                     WriteFile(FileDialogAnswerFile(), path);
                     Taskdock::Post(WM_COMMAND, 32779);  // Load tasks
                   },
                   {}});
  cases.push_back({"CountFarAboveTheSections",
                   [] {
                     const std::string path = DataFolder() + "count.qtl";
                     WriteFile(path, "[Common]\nCount=2000\n[0]\nURL=http://c0.test/\n"
                                     "[2]\nURL=http://c2.test/\n");
                     Taskdock::HandOver(path);
                   },
                   [] {
                     std::vector<std::string> urls(2000);
                     urls[0] = "http://c0.test/";
                     urls[2] = "http://c2.test/";
                     return urls;
                   }()});
  // The list takes at most 100,000 tasks from one file, whatever its Count says.
  cases.push_back({"CountOfTwoThousandMillion",
                   [] {
                     const std::string path = DataFolder() + "huge.qtl";
                     WriteFile(path, "[Common]\nCount=2147483647\n[0]\nURL=http://h0.test/\n");
                     Taskdock::HandOver(path);
                   },
                   [] {
                     std::vector<std::string> urls(100000);
                     urls[0] = "http://h0.test/";
                     return urls;
                   }()});
  cases.push_back({"RegistryFileCutInHalf",
                   [] {
                     const std::string path =
                         WriteTaskFile("cut.qtl", {"http://cut.test/"});
                     Platformctl({"reg", "set", QStringLiteral("HKCU\\") + kHandOverRegistryKey,
                                  kHandOverRegistryValue, "REG_SZ", QString::fromStdString(path)});
                     const std::string hive = HiveFileOfCurrentUser();
                     std::string text = ReadFile(hive);
                     // Cut in the middle of the path, so the value's line is left unfinished.
                     WriteFile(hive, text.substr(0, text.find("cut.qtl")));
                     Taskdock::Post(kAddTasksFromFileMessage);
                   },
                   {}});
  return cases;
}

class TaskdockBadInput : public TaskdockProcess,
                         public testing::WithParamInterface<BadInputCase> {};

TEST_P(TaskdockBadInput, StaysUpAndLoadsWhatTheFormatGives) {
  Taskdock taskdock;
  ASSERT_TRUE(taskdock.Start());
  GetParam().handOver();
  ASSERT_TRUE(Taskdock::HandOver(WriteTaskFile("after.qtl", {"http://after.test/"})));
  ASSERT_TRUE(taskdock.Exit()) << "Taskdock did not survive the input";

  std::vector<std::string> expected = GetParam().expectedUrls;
  expected.push_back("http://after.test/");
  const std::vector<std::string> loaded = TaskUrls(AutomaticTaskFile());
  ASSERT_EQ(loaded.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(loaded[i], expected[i]) << "task " << i << " of " << loaded[i].size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Inputs, TaskdockBadInput, testing::ValuesIn(BadInputs()),
                         [](const testing::TestParamInfo<BadInputCase>& info) {
                           return std::string(info.param.name);
                         });

struct EndCase {
  const char* name;
  int signal;
  bool runningWritten;  // [Common] Running is written when the loop ends normally
};

class TaskdockEndedWithoutExit : public TaskdockProcess,
                                 public testing::WithParamInterface<EndCase> {};

// The list on disk follows the list in memory, so an ending without Exit loses no waiting task;
// the tile's place is still saved only by Exit.
TEST_P(TaskdockEndedWithoutExit, KeepsEveryWaitingTaskOnDiskButNotTheTile) {
  WriteFile(AutomaticTaskFile(), TaskFile({"http://on-disk.test/"}, 1));
  // Read as 0 (paused); written back as "0" only when the list is destroyed normally.
  WritePrivateProfileString("Common", "Running", "00", SettingsFile().c_str());
  Taskdock taskdock;
  ASSERT_TRUE(taskdock.Start());
  ASSERT_TRUE(Taskdock::HandOver(WriteTaskFile("one.qtl", {"http://in-memory.test/"})));
  // The hand-off is done once its value is gone; the list on disk follows at once.
  ASSERT_TRUE(Eventually([] { return !HandOverWaiting(); }));
  const std::vector<std::string> both{"http://on-disk.test/", "http://in-memory.test/"};
  ASSERT_TRUE(Eventually([&] { return TaskUrls(AutomaticTaskFile()) == both; }));

  taskdock.Kill(GetParam().signal);
  ASSERT_TRUE(taskdock.WaitForEnd());

  EXPECT_EQ(TaskUrls(AutomaticTaskFile()), both);
  EXPECT_EQ(IniText(SettingsFile(), "DragAndDropWnd", "Left"), "<missing>");
  EXPECT_EQ(IniText(SettingsFile(), "DragAndDropWnd", "Visible"), "<missing>");
  EXPECT_EQ(IniText(SettingsFile(), "Common", "Running"), GetParam().runningWritten ? "0" : "00");

  // The next start has them all, once.
  Taskdock next;
  ASSERT_TRUE(next.Start());
  ASSERT_TRUE(next.Exit());
  EXPECT_EQ(TaskUrls(AutomaticTaskFile()), both);
}

INSTANTIATE_TEST_SUITE_P(Signals, TaskdockEndedWithoutExit,
                         testing::Values(EndCase{"Terminated", SIGTERM, true},
                                         EndCase{"Killed", SIGKILL, false}),
                         [](const testing::TestParamInfo<EndCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// Without the book library Taskdock shows the load failure in a real (modal) message box from
// its first tray refresh. An Exit arriving while that box is open must not pull the windows out
// from under the refresh that is still waiting for the box: Taskdock saves, stays up until the
// box is gone, and then ends normally.
TEST_F(TaskdockProcess, ExitWhileTheLibraryFailureBoxIsOpenEndsCleanly) {
  const std::string folder = std::string(std::getenv("QBX_SANDBOX_ROOT")) + "/no-library/";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(ProgramFolder() + "Taskdock.exe", folder + "Taskdock.exe",
                             std::filesystem::copy_options::overwrite_existing);
  qbx::test_support::InstallPlatformLibrary(folder);
  QProcess taskdock;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("QBX_MESSAGE_BOX_LOG");  // the real box, with its own event loop
  taskdock.setProcessEnvironment(env);
  taskdock.setProcessChannelMode(QProcess::ForwardedChannels);
  taskdock.start(QString::fromStdString(folder + "Taskdock.exe"), {});
  ASSERT_TRUE(taskdock.waitForStarted(30000));
  const auto waitFor = [&](const std::function<bool()>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < end) {
      QCoreApplication::processEvents();
      QThread::msleep(50);
    }
    return done();
  };
  ASSERT_TRUE(waitFor([] { return FindWindow(nullptr, "QuillboxExpress_Taskdock_Window") != nullptr; },
                      30000));
  QThread::msleep(2500);  // at least one timer tick: the box is up and its loop running
  ASSERT_TRUE(Taskdock::Post(WM_COMMAND, 32796));
  ASSERT_TRUE(waitFor([] { return std::filesystem::exists(AutomaticTaskFile()); }, 30000))
      << "Exit did not save the tasks";
  QThread::msleep(1000);
  EXPECT_EQ(taskdock.state(), QProcess::Running) << "Taskdock went down under its open box";
  ::kill(static_cast<pid_t>(taskdock.processId()), SIGTERM);  // closes the box and the program
  ASSERT_TRUE(taskdock.waitForFinished(30000));
  EXPECT_EQ(taskdock.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(taskdock.exitCode(), 0);
}

}  // namespace
}  // namespace e2e
