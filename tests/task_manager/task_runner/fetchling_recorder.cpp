// Stands in for Fetchling.exe in the runner's tests: appends one line to the file named by
// QBX_TEST_FETCHLING_LOG with what the fetch request file named by QBX_TEST_FETCH_REQUEST holds at
// the moment it is started: "DownloadURL|Title|BookFileName|SourceURL|Finished|ProfileName|FolderID".
// With QBX_TEST_FETCHLING_HANG set it then publishes Fetchling's frame and never ends, as a
// Fetchling stuck past every limit of its own.
#include "platform/profile/profile.h"
#include "platform/windows/window_station.h"
#include "shared_capture/fetch_request/fetch_request.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class Deaf final : public MessageHandler {
 public:
  LRESULT HandleMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }
};

}  // namespace

int main(int argc, char** argv) {
  const char* log = std::getenv("QBX_TEST_FETCHLING_LOG");
  const char* request = std::getenv("QBX_TEST_FETCH_REQUEST");
  if (!log || !request) return 2;
  std::string line;
  bool first = true;
  for (const char* key : {"DownloadURL", "Title", "BookFileName", "SourceURL", "Finished",
                          "ProfileName", "FolderID"}) {
    char value[1024] = {};
    GetPrivateProfileString("Common", key, "<missing>", value, sizeof value, request);
    if (!first) line += '|';
    first = false;
    line += value;
  }
  line += '\n';
  // One write of a short line in append mode, so lines of two starts never interleave.
  std::FILE* file = std::fopen(log, "a");
  if (!file) return 3;
  std::fputs(line.c_str(), file);
  std::fclose(file);
  if (!std::getenv("QBX_TEST_FETCHLING_HANG")) return 0;

  QCoreApplication app(argc, argv);
  Deaf deaf;
  if (!PublishWindow(&deaf, kFetchlingWindowText, "CMainFrame")) return 4;
  return app.exec();
}
