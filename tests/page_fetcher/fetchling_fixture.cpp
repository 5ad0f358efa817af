/*
 * Gives each test a fresh request file and saver log, starts Fetchling as a child process and
 * reads back what it left in those two files. SetUp must run first: it fixes both paths and puts
 * the log's path into this process's environment, which the children started later inherit. The
 * waiting methods keep this process's event loop turning, because the local HTTP server answers
 * from it and QProcess notices through it that a child has ended. TearDown kills the children that
 * still run and removes the saver's registration, so the next test starts without either.
 */
#include "fetchling_fixture.h"

#include "platform/folders/folders.h"
#include "platform/profile/profile.h"
#include "platform/registry/registry.h"
#include "shared_capture/fetch_request/fetch_request.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

#include <csignal>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

void FetchlingTest::SetUp() {
  server_ = std::make_unique<LocalHttpServer>();
  const std::string data = AppDataFolder(true) + "Quillbox/";
  fs::create_directories(data);
  requestFile_ = data + kFetchRequestFileName;
  // A request left by an earlier test would otherwise be read as this test's own.
  fs::remove(requestFile_);
  std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
  // Parameterized tests have names such as "WritesFinished/sigterm"; the slash would make the
  // log's path point into a folder that does not exist.
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  saverLog_ = (fs::path(testing::TempDir()) / ("saver_" + name + ".log")).string();
  fs::remove(saverLog_);
  setenv("QBX_TEST_SAVER_LOG", saverLog_.c_str(), 1);
}

void FetchlingTest::TearDown() {
  for (auto& process : processes_) {
    if (process->state() != QProcess::NotRunning) {
      process->kill();
      process->waitForFinished(10000);
    }
  }
  // Takes the InprocServer32 subkey with it. Tests that expect no saver rely on this, since SetUp
  // does not clear the registration.
  SHDeleteKey(HKEY_CLASSES_ROOT, "CLSID\\{6C994DBA-FE83-4B0E-8028-0A9F21381557}");
}

void FetchlingTest::RegisterRecordingSaver() {
  const std::string subkey = "CLSID\\{6C994DBA-FE83-4B0E-8028-0A9F21381557}\\InprocServer32";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, subkey.c_str(), 0, nullptr,
                           REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::string library = QBX_RECORDING_SAVER;
  // A null value name sets the key's default value; the size counts the terminating zero, as
  // REG_SZ requires.
  ASSERT_EQ(RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(library.c_str()),
                          static_cast<DWORD>(library.size() + 1)),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

void FetchlingTest::WriteRequest(const RequestFields& fields) {
  const char* file = requestFile_.c_str();
  WritePrivateProfileString("Common", "DownloadURL", fields.DownloadURL.c_str(), file);
  WritePrivateProfileString("Common", "Title", fields.Title.c_str(), file);
  WritePrivateProfileString("Common", "BookFileName", fields.BookFileName.c_str(), file);
  WritePrivateProfileString("Common", "SourceURL", fields.SourceURL.c_str(), file);
  // Starting from "0" means that a "1" read later was written by a Fetchling process.
  WritePrivateProfileString("Common", "Finished", "0", file);
  WritePrivateProfileString("Common", "ProfileName", fields.ProfileName.c_str(), file);
  WritePrivateProfileString("Common", "FolderID", fields.FolderID.c_str(), file);
}

std::string FetchlingTest::RequestValue(const char* key) const {
  char value[2048] = {};
  // The default tells an absent key from an empty one. Values longer than 2,047 characters come
  // back cut off.
  GetPrivateProfileString("Common", key, "<missing>", value, sizeof value, requestFile_.c_str());
  return value;
}

// If no saver wrote the log, the file cannot be opened and the result is empty, which tests read
// as "no saver was created".
std::vector<std::string> FetchlingTest::SaverLog() const {
  std::vector<std::string> lines;
  std::ifstream in(saverLog_);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

QProcess& FetchlingTest::Start() {
  return Start(QString(QBX_PROGRAM_DIR) + "/Fetchling.exe", QProcessEnvironment::systemEnvironment());
}

QProcess& FetchlingTest::Start(const QString& program, const QProcessEnvironment& environment) {
  // Held by pointer, so the returned reference stays valid when a second Start makes the vector
  // grow.
  processes_.push_back(std::make_unique<QProcess>());
  QProcess& process = *processes_.back();
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // The engine resolves no host name but the loopback address, so no test can reach beyond this
  // machine (an unknown host fails at once, without asking any name server).
  QProcessEnvironment confined = environment;
  // Flags the caller already set are kept in front; the inner quotes hold the rule, which contains
  // blanks, together as one argument.
  const QString flags = confined.value("QTWEBENGINE_CHROMIUM_FLAGS");
  confined.insert("QTWEBENGINE_CHROMIUM_FLAGS",
                  (flags.isEmpty() ? QString() : flags + " ") +
                      "\"--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1\"");
  process.setProcessEnvironment(confined);
  process.start(program, {});
  // EXPECT, because ASSERT returns without a value and cannot be used in a function that returns a
  // reference.
  EXPECT_TRUE(process.waitForStarted(10000));
  return process;
}

bool FetchlingTest::WaitForExit(QProcess& process, int limitMs) {
  return WaitFor([&] { return process.state() == QProcess::NotRunning; }, limitMs);
}

bool FetchlingTest::WaitFor(const std::function<bool()>& done, int limitMs) {
  QDeadlineTimer deadline(limitMs);
  // The condition is tested before the deadline, so it is checked at least once even with a limit
  // of 0.
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

// Works through a list of parents, scanning /proc once for each: with 110 below 100 and 120 below
// 110, Descendants(100) gives 110, then 120. The starting pid is not in the result.
std::vector<int> Descendants(int pid) {
  std::vector<int> found;
  std::vector<int> parents = {pid};
  while (!parents.empty()) {
    const int parent = parents.back();
    parents.pop_back();
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream stat(entry.path() / "stat");
      std::string line;
      // A process may end between the listing and this read; it is then skipped.
      if (!std::getline(stat, line)) continue;
      // pid (comm) state ppid ...: the command may hold blanks, so read after its last ')'.
      const auto close = line.rfind(')');
      if (close == std::string::npos) continue;
      char state = 0;
      int ppid = 0;
      if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) != 2) continue;
      // A zombie has ended and merely waits to be reaped, so it does not count.
      if (ppid == parent && state != 'Z') {
        found.push_back(std::stoi(name));
        parents.push_back(std::stoi(name));
      }
    }
  }
  return found;
}
