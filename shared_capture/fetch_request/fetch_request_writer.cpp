// Taskdock's side of the fetch request, and where the file lies.
#include "shared_capture/fetch_request/fetch_request.h"

#include "platform/profile/profile.h"
#include "shared_capture/settings/settings.h"
#include "shared_capture/task_file/task_record.h"

std::string FetchRequestFile() { return DataFolder() + kFetchRequestFileName; }

void WriteFetchRequest(const std::string& requestFile, const TaskRecord& task) {
  const char* file = requestFile.c_str();
  WritePrivateProfileString(kFetchRequestSection, kFetchDownloadUrlKey, task.URL.c_str(), file);
  WritePrivateProfileString(kFetchRequestSection, kFetchTitleKey, task.Title.c_str(), file);
  WritePrivateProfileString(kFetchRequestSection, kFetchBookFileNameKey, task.BookFileName.c_str(),
                            file);
  WritePrivateProfileString(kFetchRequestSection, kFetchSourceUrlKey, task.SourceURL.c_str(), file);
  WritePrivateProfileString(kFetchRequestSection, kFetchFinishedKey, "0", file);
  WritePrivateProfileString(kFetchRequestSection, kFetchProfileNameKey, task.ProfileName.c_str(),
                            file);
  WritePrivateProfileString(kFetchRequestSection, kFetchFolderIdKey,
                            std::to_string(task.ParentID).c_str(), file);
}

int ReadFetchFinished(const std::string& requestFile) {
  return static_cast<int>(
      GetPrivateProfileInt(kFetchRequestSection, kFetchFinishedKey, 0, requestFile.c_str()));
}
