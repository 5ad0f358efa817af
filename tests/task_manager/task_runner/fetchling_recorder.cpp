// Stands in for Fetchling.exe in the runner's tests: appends one line to the file named by
// QBX_TEST_FETCHLING_LOG with what the fetch request file named by QBX_TEST_FETCH_REQUEST holds at
// the moment it is started: "DownloadURL|Title|BookFileName|SourceURL|Finished|ProfileName|FolderID".
#include "platform/profile/profile.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main() {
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
  return 0;
}
