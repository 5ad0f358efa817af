// Taskdock's side of the fetch request, and where the file lies.
#include "shared_capture/fetch_request/fetch_request.h"

#include "platform/profile/profile.h"
#include "shared_capture/settings/settings.h"
#include "shared_capture/task_file/ini_values.h"
#include "shared_capture/task_file/task_record.h"

std::string FetchRequestFile() { return DataFolder() + kFetchRequestFileName; }

void WriteFetchRequest(const std::string& requestFile, const TaskRecord& task) {
  const char* file = requestFile.c_str();
  const auto write = [file](const char* key, const std::string& value) {
    WritePrivateProfileString(kFetchRequestSection, key, value.c_str(), file);
  };
  write(kFetchDownloadUrlKey, StorableAddress(task.URL));
  write(kFetchTitleKey, StorableText(task.Title));
  write(kFetchBookFileNameKey, StorableText(task.BookFileName));
  write(kFetchSourceUrlKey, StorableAddress(task.SourceURL));
  write(kFetchFinishedKey, "0");
  write(kFetchProfileNameKey, StorableText(task.ProfileName));
  write(kFetchFolderIdKey, std::to_string(task.ParentID));
}

int ReadFetchFinished(const std::string& requestFile) {
  return static_cast<int>(
      GetPrivateProfileInt(kFetchRequestSection, kFetchFinishedKey, 0, requestFile.c_str()));
}
