#include "task_manager/task_runner/fetch_request.h"

#include "platform/profile/profile.h"
#include "task_manager/task_list/task_list.h"

#include <string>

namespace {
constexpr char kSection[] = "Common";
}

void WriteFetchRequest(const std::string& requestFile, const TaskRecord& task) {
  const char* file = requestFile.c_str();
  WritePrivateProfileString(kSection, "DownloadURL", task.URL.c_str(), file);
  WritePrivateProfileString(kSection, "Title", task.Title.c_str(), file);
  WritePrivateProfileString(kSection, "BookFileName", task.BookFileName.c_str(), file);
  WritePrivateProfileString(kSection, "SourceURL", task.SourceURL.c_str(), file);
  WritePrivateProfileString(kSection, "Finished", "0", file);
  WritePrivateProfileString(kSection, "ProfileName", task.ProfileName.c_str(), file);
  WritePrivateProfileString(kSection, "FolderID", std::to_string(task.ParentID).c_str(), file);
}

int ReadFetchFinished(const std::string& requestFile) {
  return static_cast<int>(GetPrivateProfileInt(kSection, "Finished", 0, requestFile.c_str()));
}
