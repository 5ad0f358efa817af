// Drives the real Taskdock.exe as a separate process inside the test's sandbox, and reads what it
// leaves on disk the way any other program would.
#pragma once

#include "shared_capture/fetch_request/fetch_request.h"
#include "shared_capture/task_handover/task_handover.h"
#include "tests/support/tools.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace e2e {

std::string ProgramFolder();          // the build's bin/, ends with '/'
std::string DataFolder();             // $XDG_DATA_HOME/Quillbox/, created
std::string SettingsFile();           // data folder + "QuillboxExpress.ini"
std::string AutomaticTaskFile();      // data folder + "QuillboxExpress.qtl"
std::string TrayStatusFile();         // where the running Taskdock reports its tray icon
std::string FileDialogAnswerFile();   // the path Taskdock's file dialogs answer with

// Runs platformctl from the program folder; returns its exit code, stdout in *out.
int Platformctl(const QStringList& args, QString* out = nullptr);

// Writes a file byte for byte.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// [section] key of an ini file as the platform reads it, `fallback` when missing.
std::string IniText(const std::string& file, const char* section, const char* key,
                    const char* fallback = "<missing>");

using qbx::test_support::RunTool;
using qbx::test_support::VisibleWindow;

// The URLs of a task file's tasks 0 to Count - 1, in order.
std::vector<std::string> TaskUrls(const std::string& taskFile);

class Taskdock final {
 public:
  Taskdock();
  ~Taskdock();  // kills a process still running

  // Starts Taskdock.exe; true once its window (kTaskdockWindowText) is found.
  bool Start();
  // The same, started as the last argument of `program` `arguments` (a wrapper that ends by
  // running it), reporting its tray to `trayStatusFile` when one is given.
  bool StartThrough(const QString& program, QStringList arguments,
                    const std::string& trayStatusFile = "");
  // Starts another Taskdock.exe that is expected to end by itself; its exit code, -1 if it did
  // not end within the wait.
  static int RunToEnd();

  // Sets a variable of the environment the next Start gives Taskdock.
  void SetEnvironment(const QString& name, const QString& value);

  bool Running();
  // Posts WM_COMMAND 32796 to the window; true once the process ended with exit code 0.
  bool Exit();
  void Kill(int signal);
  bool WaitForEnd();
  int ExitCode() const;

  // Hands a task file over as another program does, with platformctl: once the previous
  // hand-over has been taken, the registry value, then message 2126.
  static bool HandOver(const std::string& taskFile);
  // Posts a message to the window found by its text.
  static bool Post(unsigned message, unsigned long long wParam = 0, long long lParam = 0);

 private:
  std::unique_ptr<QProcess> process_;
};

// Tests under an X server that start from an empty data folder, with Taskdock's tasks set not
// running (the tasks stay in the list, and its automatic file, to be looked at).
class EmptyDataOnX11 : public testing::Test {
 protected:
  void SetUp() override;
};

}  // namespace e2e
