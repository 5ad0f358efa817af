// Runs the real Fetchling.exe against pages of a local HTTP server, with a recording ArticleSaver
// registered under the saver's class in the sandbox's registry.
#pragma once

#include "local_http_server.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct RequestFields {
  std::string DownloadURL;
  std::string Title;
  std::string BookFileName;
  std::string SourceURL;
  std::string ProfileName;
  std::string FolderID = "0";
};

class FetchlingTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void RegisterRecordingSaver();
  void WriteRequest(const RequestFields& fields);
  std::string RequestValue(const char* key) const;
  std::vector<std::string> SaverLog() const;

  // Starts Fetchling (the build's, or `program` with `environment`); the process is ended by
  // TearDown if a test leaves it running.
  QProcess& Start();
  QProcess& Start(const QString& program, const QProcessEnvironment& environment);
  // Waits (serving the local server meanwhile) until the process ended; false after `limitMs`.
  bool WaitForExit(QProcess& process, int limitMs = 60000);
  // Spins the event loop until `done` or `limitMs` passed.
  static bool WaitFor(const std::function<bool()>& done, int limitMs = 30000);

  std::unique_ptr<LocalHttpServer> server_;
  std::string requestFile_;
  std::string saverLog_;
  std::vector<std::unique_ptr<QProcess>> processes_;
};

// The pids of every process below `pid`.
std::vector<int> Descendants(int pid);
