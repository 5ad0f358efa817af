// Runs the real Linkpost.exe as a process from a program folder of its own, beside a stand-in
// Taskdock.exe, and checks the hand-over: the file, the registry value, message 2126, the start
// of Taskdock and the exit codes.
#include "link_adder/link_adder.h"
#include "shared_capture/settings/settings.h"
#include "shared_capture/task_file/task_file.h"
#include "shared_capture/task_handover/task_handover.h"
#include "tests/support/program_folder.h"
#include "platform/folders/folders.h"
#include "platform/registry/registry.h"
#include "platform/windows/window_station.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kKey = kHandOverRegistryKey;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> ReadLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The registry value, or "<none>" when it or its key is missing.
std::string HandOverValue() {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<none>";
  char buffer[1024] = {};
  DWORD size = sizeof buffer;
  DWORD type = 0;
  const LONG result = RegQueryValueEx(key, kHandOverRegistryValue, nullptr, &type,
                                      reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  return result == ERROR_SUCCESS ? std::string(buffer) : "<none>";
}

// Spins the event loop until `done` or 30 s have passed; the limit only keeps a broken build
// from hanging.
bool WaitFor(const std::function<bool()>& done, int milliseconds = 30000) {
  QDeadlineTimer deadline(milliseconds);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  return true;
}

// Plays a running Taskdock inside the test process; one that takes what it is handed (deletes
// the value, as Taskdock does) unless told to leave it.
class RecordingWindow final : public MessageHandler {
 public:
  explicit RecordingWindow(bool takes = true) : takes_(takes) {
    window_ = PublishWindow(this, kTaskdockWindowText, "Test");
  }
  ~RecordingWindow() override { UnpublishWindow(window_); }
  LRESULT HandleMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kAddTasksFromFileMessage) {
      ++received;
      valueWhenReceived = HandOverValue();
      if (valueWhenReceived != "<none>") valuesTaken.push_back(valueWhenReceived);
      parameters = {wParam, static_cast<WPARAM>(lParam)};
      if (takes_) SHDeleteValue(HKEY_CURRENT_USER, kHandOverRegistryKey, kHandOverRegistryValue);
    }
    return 0;
  }
  int received = 0;
  std::string valueWhenReceived;
  std::vector<std::string> valuesTaken;
  std::pair<WPARAM, WPARAM> parameters;

 private:
  bool takes_;
  HWND window_ = nullptr;
};

class Linkpost : public testing::Test {
 protected:
  void SetUp() override {
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    root_ = fs::path(testing::TempDir()) / ("linkpost_" + name);
    fs::remove_all(root_);
    programFolder_ = root_ / "program";
    fs::create_directories(programFolder_);
    fs::copy_file(fs::path(QBX_PROGRAM_DIR) / "Linkpost.exe", programFolder_ / "Linkpost.exe");
    fs::copy_file(QBX_TASKDOCK_DOUBLE, programFolder_ / "Taskdock.exe");
    qbx::test_support::InstallPlatformLibrary(programFolder_);
    taskdockLog_ = root_ / "taskdock.log";
    setenv("QBX_TEST_TASKDOCK_LOG", taskdockLog_.c_str(), 1);
    handOverFile_ = HandOverFilePath();
    fs::remove_all(handOverFile_);
    SHDeleteValue(HKEY_CURRENT_USER, kKey, kHandOverRegistryValue);
  }

  // Runs Linkpost with the arguments and returns its exit code; the test's own windows keep
  // receiving their messages meanwhile.
  int Run(const QStringList& arguments) {
    QProcess process;
    process.start(QString::fromStdString((programFolder_ / "Linkpost.exe").string()), arguments);
    EXPECT_TRUE(process.waitForStarted());
    EXPECT_TRUE(WaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    stderr_ = process.readAllStandardError().toStdString();
    return process.exitCode();
  }

  // The file Linkpost writes: the link adder's lines with the hand-over's identifier.
  std::string Expected(const std::string& address) {
    const std::string id = ReadText(handOverFile_.string(), "Common", kTaskFileHandOverIdKey);
    EXPECT_EQ(id.size(), 32u) << "every hand-over has its identifier";
    return OneTaskFileText(LinkTask(address), id);
  }

  fs::path root_, programFolder_, taskdockLog_, handOverFile_;
  std::string stderr_;
};

TEST_F(Linkpost, EmptyCommandLineEndsWithZeroAndTouchesNothing) {
  EXPECT_EQ(Run({}), 0);
  EXPECT_FALSE(fs::exists(handOverFile_));
  EXPECT_EQ(HandOverValue(), "<none>");
  EXPECT_FALSE(fs::exists(taskdockLog_)) << "Taskdock must not be started";
}

TEST_F(Linkpost, StartsTaskdockWhenItsWindowIsMissingAndHandsTheAddressOver) {
  const std::string address = "\"http://127.0.0.1:9/page?a=1\"";
  EXPECT_EQ(Run({QString::fromStdString(address)}), 0);

  ASSERT_TRUE(WaitFor([&] { return ReadLines(taskdockLog_).size() >= 2; }))
      << "the started Taskdock never received message 2126";
  const std::vector<std::string> log = ReadLines(taskdockLog_);
  EXPECT_EQ(log[0], "started");
  // REG_SZ whose size counts the terminating zero.
  EXPECT_EQ(log[1], "2126 0 0 REG_SZ " + std::to_string(handOverFile_.string().size() + 1) +
                        " " + handOverFile_.string());
  EXPECT_EQ(ReadBytes(handOverFile_), Expected(address)) << "quotation marks stay in the URL";
  EXPECT_TRUE(WaitFor([] { return !FindWindow(nullptr, kTaskdockWindowText); }))
      << "the stand-in Taskdock did not end";
}

TEST_F(Linkpost, HandsOverToARunningTaskdockWithoutStartingAnother) {
  RecordingWindow taskdock;
  EXPECT_EQ(Run({"http://127.0.0.1:9/a", "b"}), 0);

  ASSERT_TRUE(WaitFor([&] { return taskdock.received > 0; }));
  EXPECT_EQ(taskdock.received, 1);
  EXPECT_EQ(taskdock.parameters, (std::pair<WPARAM, WPARAM>{0, 0}));
  EXPECT_EQ(taskdock.valueWhenReceived, handOverFile_.string())
      << "the registry value is stored before the message is posted";
  EXPECT_EQ(ReadBytes(handOverFile_), Expected("http://127.0.0.1:9/a b"));
  EXPECT_FALSE(fs::exists(taskdockLog_)) << "a running Taskdock must not be started again";
}

TEST_F(Linkpost, UnwritableHandOverFileEndsWithMinusOneAndHandsNothingOver) {
  RecordingWindow taskdock;
  fs::create_directories(handOverFile_);  // a folder where the file should go
  EXPECT_EQ(Run({"http://127.0.0.1:9/lost"}), 255) << "-1 as a Linux exit status";
  EXPECT_EQ(HandOverValue(), "<none>");

  // A second, working hand-over: Taskdock then sees one message, that of the second run.
  fs::remove_all(handOverFile_);
  EXPECT_EQ(Run({"http://127.0.0.1:9/kept"}), 0);
  ASSERT_TRUE(WaitFor([&] { return taskdock.received > 0; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(taskdock.received, 1);
  EXPECT_EQ(ReadBytes(handOverFile_), Expected("http://127.0.0.1:9/kept"));
}

void LeaveValue(const std::string& value) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  RegSetValueEx(key, kHandOverRegistryValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                static_cast<DWORD>(value.size() + 1));
  RegCloseKey(key);
}

// An earlier hand-over still waiting is never overwritten: Linkpost reminds Taskdock of it and
// writes its own once it has been taken.
TEST_F(Linkpost, WaitsUntilAnEarlierHandOverIsTakenThenHandsOverItsOwn) {
  LeaveValue("/nowhere/stale.qtl");
  RecordingWindow taskdock;
  EXPECT_EQ(Run({"http://127.0.0.1:9/new"}), 0);
  ASSERT_TRUE(WaitFor([&] { return taskdock.valuesTaken.size() >= 2; }));
  EXPECT_EQ(taskdock.valuesTaken,
            (std::vector<std::string>{"/nowhere/stale.qtl", handOverFile_.string()}));
  EXPECT_EQ(ReadBytes(handOverFile_), Expected("http://127.0.0.1:9/new"));
}

// A Taskdock that never takes the earlier hand-over: after its bound Linkpost says so and ends
// with -1, and the earlier value is still there, untouched.
TEST_F(Linkpost, SaysSoWhenTheEarlierHandOverIsNeverTaken) {
  LeaveValue("/nowhere/stale.qtl");
  RecordingWindow taskdock(/*takes=*/false);
  EXPECT_EQ(Run({"http://127.0.0.1:9/refused"}), 255);
  EXPECT_NE(stderr_.find("did not take the previous hand-over"), std::string::npos) << stderr_;
  EXPECT_EQ(HandOverValue(), "/nowhere/stale.qtl");
  EXPECT_FALSE(fs::exists(handOverFile_)) << "nothing of the refused task is written";
}

// The private temporary folder refused: Linkpost says so, ends with -1 and leaves nothing behind,
// neither under its working folder nor in the registry, and starts no Taskdock.
struct RefusedFolderCase {
  const char* name;
  // Makes `folder` (the per-user folder under TMPDIR) unfit; false when this machine cannot.
  std::function<bool(const fs::path& folder)> spoil;
};

class LinkpostWithoutPrivateFolder : public Linkpost,
                                     public testing::WithParamInterface<RefusedFolderCase> {};

TEST_P(LinkpostWithoutPrivateFolder, ReportsAnErrorAndWritesNothing) {
  const fs::path base = root_ / "tmp";
  const fs::path workingFolder = root_ / "working";
  fs::create_directories(base);
  fs::create_directories(workingFolder);
  // Neither the runtime folder (another user's) nor the folder under TMPDIR may be used.
  const fs::path runtime = root_ / "run-of-another";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  if (chown(runtime.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "cannot give a folder away";
  if (!GetParam().spoil(base / ("quillbox-" + std::to_string(geteuid())))) {
    GTEST_SKIP() << "this machine cannot make the folder unfit";
  }

  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
  env.insert("TMPDIR", QString::fromStdString(base.string()));
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(QString::fromStdString(workingFolder.string()));
  process.start(QString::fromStdString((programFolder_ / "Linkpost.exe").string()),
                {"http://127.0.0.1:9/nowhere"});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 255) << "-1 as a Linux exit status";
  EXPECT_NE(process.readAllStandardError().toStdString().find("private temporary folder"),
            std::string::npos);
  EXPECT_TRUE(fs::is_empty(workingFolder)) << "nothing may land under the working folder";
  EXPECT_EQ(HandOverValue(), "<none>");
  EXPECT_FALSE(fs::exists(taskdockLog_)) << "nothing to hand over: Taskdock is not started";
}

INSTANTIATE_TEST_SUITE_P(
    Folders, LinkpostWithoutPrivateFolder,
    testing::Values(
        RefusedFolderCase{"OwnedByAnotherUser",
                          [](const fs::path& folder) {
                            fs::create_directory(folder);
                            fs::permissions(folder, fs::perms::owner_all);
                            return chown(folder.c_str(), 65534, 65534) == 0;
                          }},
        RefusedFolderCase{"ALink",
                          [](const fs::path& folder) {
                            const fs::path elsewhere = folder.parent_path() / "elsewhere";
                            fs::create_directory(elsewhere);
                            fs::permissions(elsewhere, fs::perms::owner_all);
                            fs::create_directory_symlink(elsewhere, folder);
                            return true;
                          }}),
    [](const testing::TestParamInfo<RefusedFolderCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
