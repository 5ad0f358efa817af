/*
 * Runs Taskdock as a child process and drives it from outside, the way other programs do. The
 * child's environment sends its tray state, message boxes and file dialog answers through files in
 * the data folder, so a test can prepare input and read results without touching the screen.
 * Commands reach it as messages posted to the window found by its text, and a task file's path
 * travels through a registry value. The window must therefore exist before anything is posted, and
 * changes to the environment must come before the start.
 */
#include "tests/e2e/taskdock_process.h"

#include "platform/profile/profile.h"
#include "platform/windows/window_station.h"

#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {
namespace {

constexpr const char* kWindowText = kTaskdockWindowText;
constexpr int kWaitMs = 20000;  // generous: a loaded machine may start Qt slowly

QString ProgramPath(const char* name) {
  return QString::fromStdString(ProgramFolder()) + QString::fromLatin1(name);
}

template <typename Condition>
bool WaitFor(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // One more look after the deadline, so that a condition which came true during the last sleep
  // still counts.
  return condition();
}

QProcessEnvironment TaskdockEnvironment() {
  // Based on the test's own environment, so the child gets the same XDG_DATA_HOME that
  // DataFolder() reads.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QBX_TRAY_STATUS_FILE", QString::fromStdString(TrayStatusFile()));
  // Message boxes are answered with their default and written here instead of blocking.
  env.insert("QBX_MESSAGE_BOX_LOG", QString::fromStdString(DataFolder() + "message-boxes.log"));
  // File dialogs are answered with the path in this file (none there: cancelled).
  env.insert("QBX_FILE_DIALOG_ANSWER", QString::fromStdString(FileDialogAnswerFile()));
  return env;
}

}  // namespace

std::string ProgramFolder() {
  const char* dir = std::getenv("QBX_PROGRAM_DIR");
  // The environment variable wins over the folder compiled in.
  std::string folder = dir ? dir : QBX_PROGRAM_DIR;
  if (folder.back() != '/') folder.push_back('/');
  return folder;
}

// Makes the folder on each call, so a test that has removed it gets an empty one back by calling
// this or one of the path functions below.
std::string DataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::string folder = std::string(data ? data : "") + "/Quillbox/";
  std::system(("mkdir -p '" + folder + "'").c_str());
  return folder;
}

std::string SettingsFile() { return DataFolder() + "QuillboxExpress.ini"; }
std::string AutomaticTaskFile() { return DataFolder() + "QuillboxExpress.qtl"; }
std::string TrayStatusFile() { return DataFolder() + "tray-status.ini"; }
std::string FileDialogAnswerFile() { return DataFolder() + "file-dialog-answer"; }

int Platformctl(const QStringList& args, QString* out) {
  QProcess tool;
  tool.start(ProgramPath("platformctl"), args);
  // -1 stands for a tool that did not finish in time or crashed; otherwise the caller gets the
  // tool's own exit code.
  if (!tool.waitForFinished(kWaitMs)) return -1;
  if (out) *out = QString::fromUtf8(tool.readAllStandardOutput());
  return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // The stream is closed on return, so the bytes are written out before a caller posts the message
  // that makes Taskdock read them.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string IniText(const std::string& file, const char* section, const char* key,
                    const char* fallback) {
  // No value is longer than the file: the buffer holds any value whole.
  std::error_code error;
  // A missing file counts as size 0, leaving room for the fallback: nine characters give a buffer
  // of 11 bytes.
  const auto size = std::filesystem::file_size(file, error);
  std::vector<char> buffer((error ? 0 : size) + std::strlen(fallback) + 2, '\0');
  GetPrivateProfileString(section, key, fallback, buffer.data(),
                          static_cast<DWORD>(buffer.size()), file.c_str());
  return buffer.data();
}

std::vector<std::string> TaskUrls(const std::string& taskFile) {
  std::vector<std::string> urls;
  // Count decides the length, not the sections present: Count=2000 with only [0] and [2] gives
  // 2000 entries, the others empty, so an index stays the task's number.
  const int count = static_cast<int>(GetPrivateProfileInt("Common", "Count", 0, taskFile.c_str()));
  for (int i = 0; i < count; ++i)
    urls.push_back(IniText(taskFile, std::to_string(i).c_str(), "URL", ""));
  return urls;
}

Taskdock::Taskdock() : process_(std::make_unique<QProcess>()) {
  // Set before any start, so SetEnvironment() and StartThrough() add to a complete environment.
  process_->setProcessEnvironment(TaskdockEnvironment());
  process_->setProcessChannelMode(QProcess::ForwardedChannels);
}

// A process left behind by a test that stopped early would keep its window, and the next Start()
// would find that one.
Taskdock::~Taskdock() {
  if (Running()) {
    process_->kill();
    process_->waitForFinished(kWaitMs);
  }
}

bool Taskdock::Start() { return StartThrough(ProgramPath("Taskdock.exe"), {}); }

bool Taskdock::StartThrough(const QString& program, QStringList arguments,
                            const std::string& trayStatusFile) {
  // Another program acts as a launcher and gets Taskdock's path as its last argument. process_ is
  // then the launcher, so Kill() and ExitCode() apply to it.
  if (program != ProgramPath("Taskdock.exe")) arguments.push_back(ProgramPath("Taskdock.exe"));
  if (!trayStatusFile.empty()) {
    QProcessEnvironment env = process_->processEnvironment();
    env.insert("QBX_TRAY_STATUS_FILE", QString::fromStdString(trayStatusFile));
    process_->setProcessEnvironment(env);
  }
  process_->start(program, arguments);
  if (!process_->waitForStarted(kWaitMs)) return false;
  // The wait also ends when the process does, so the window is looked up again to tell the two
  // apart.
  return WaitFor([this] {
    return FindWindow(nullptr, kWindowText) != nullptr || process_->state() == QProcess::NotRunning;
  }) && FindWindow(nullptr, kWindowText) != nullptr;
}

int Taskdock::RunToEnd() {
  QProcess second;
  second.setProcessEnvironment(TaskdockEnvironment());
  second.start(ProgramPath("Taskdock.exe"), {});
  if (!second.waitForFinished(kWaitMs)) {
    second.kill();
    second.waitForFinished(kWaitMs);
    return -1;
  }
  return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

void Taskdock::SetEnvironment(const QString& name, const QString& value) {
  QProcessEnvironment env = process_->processEnvironment();
  env.insert(name, value);
  process_->setProcessEnvironment(env);
}

bool Taskdock::Running() {
  // The process's state changes only while Qt handles its events: give it that chance.
  if (process_->state() != QProcess::NotRunning) process_->waitForFinished(0);
  return process_->state() != QProcess::NotRunning;
}

// True needs the window found, an end within the wait and exit code 0.
bool Taskdock::Exit() {
  if (!Post(WM_COMMAND, 32796, 0)) return false;
  return WaitForEnd() && ExitCode() == 0;
}

void Taskdock::Kill(int signal) {
  ::kill(static_cast<pid_t>(process_->processId()), signal);
}

// QProcess also answers false when it already knows that the process has finished, so wait before
// Running() can notice the end.
bool Taskdock::WaitForEnd() { return process_->waitForFinished(kWaitMs); }

int Taskdock::ExitCode() const {
  return process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -1;
}

bool Taskdock::HandOver(const std::string& taskFile) {
  // As every sender does: the previous hand-over is never overwritten before it was taken.
  const bool previousTaken = WaitFor([] {
    // A non-zero exit code means the value is gone, 0 that it still waits to be taken.
    return Platformctl({"reg", "get", QStringLiteral("HKCU\\") + kHandOverRegistryKey,
                        kHandOverRegistryValue}) != 0;
  });
  // The value must be set before the message is posted, because the message carries only zeros and
  // no path. A failed step stops the ones after it.
  return previousTaken &&
         Platformctl({"reg", "set", QStringLiteral("HKCU\\") + kHandOverRegistryKey,
                      kHandOverRegistryValue, "REG_SZ", QString::fromStdString(taskFile)}) == 0 &&
         Platformctl({"window", "post", kWindowText, QString::number(kAddTasksFromFileMessage),
                      "0", "0"}) == 0;
}

// True means only that the message was posted, not that it was handled; callers watch the files or
// the registry value for its effect.
bool Taskdock::Post(unsigned message, unsigned long long wParam, long long lParam) {
  const HWND window = FindWindow(nullptr, kWindowText);
  return window != nullptr &&
         PostMessage(window, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

void EmptyDataOnX11::SetUp() {
  ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "needs an X server";
  std::filesystem::remove_all(DataFolder());
  DataFolder();
  // Written after the folder is wiped, which would otherwise take this setting with it.
  WritePrivateProfileString("Common", "Running", "0", SettingsFile().c_str());
}

}  // namespace e2e
