// Taskdock's side of the fetch request, and where the file lies.
#include "shared_capture/fetch_request/fetch_request.h"

#include "platform/profile/profile.h"
#include "shared_capture/settings/settings.h"
#include "shared_capture/task_file/ini_values.h"
#include "shared_capture/task_file/task_record.h"

// DataFolder ends with '/', so the name is appended without a separator.
std::string FetchRequestFile() { return DataFolder() + kFetchRequestFileName; }

// Starts a request afresh: the finished flag returns to 0 and the result and error text are
// emptied in the same write that stores the new task, so an outcome left by the previous request
// cannot be taken for this one's.
BOOL WriteFetchRequest(const std::string& requestFile, const TaskRecord& task,
                       const std::string& taskId) {
  // One replacement with the layout the single writes in this order would leave: a reader sees
  // the whole request or the last one, and a file that cannot be written is left as it was.
  const char* s = kFetchRequestSection;
  return WritePrivateProfileStrings({{s, kFetchDownloadUrlKey, StorableAddress(task.URL)},
                                     {s, kFetchTitleKey, StorableText(task.Title)},
                                     {s, kFetchBookFileNameKey, StorableText(task.BookFileName)},
                                     {s, kFetchSourceUrlKey, StorableAddress(task.SourceURL)},
                                     {s, kFetchFinishedKey, "0"},
                                     {s, kFetchProfileNameKey, StorableText(task.ProfileName)},
                                     {s, kFetchFolderIdKey, std::to_string(task.ParentID)},
                                     {s, kFetchTaskIdKey, taskId},
                                     {s, kFetchResultKey, ""},
                                     {s, kFetchErrorTextKey, ""}},
                                    requestFile.c_str());
}

// A missing file or key gives 0, the same value WriteFetchRequest stores, so an absent request
// reads as unfinished.
int ReadFetchFinished(const std::string& requestFile) {
  return static_cast<int>(
      GetPrivateProfileInt(kFetchRequestSection, kFetchFinishedKey, 0, requestFile.c_str()));
}

// The finished flag is not part of this state; ReadFetchFinished reads it separately.
FetchRequestState ReadFetchRequestState(const std::string& requestFile) {
  FetchRequestState state;
  state.downloadUrl = ReadWholeValue(requestFile, kFetchRequestSection, kFetchDownloadUrlKey);
  state.taskId = ReadWholeValue(requestFile, kFetchRequestSection, kFetchTaskIdKey);
  // Only an exact match with kFetchResultFailed counts as failure; any other text, a missing one
  // included, leaves failed false.
  state.failed = ReadWholeValue(requestFile, kFetchRequestSection, kFetchResultKey) == kFetchResultFailed;
  state.errorText = ReadWholeValue(requestFile, kFetchRequestSection, kFetchErrorTextKey);
  return state;
}

// Rebuilds the task from the fields WriteFetchRequest stored, while the remaining TaskRecord
// fields keep their defaults. Addresses and texts come back as StorableAddress and StorableText
// left them. The task id is not among them; ReadFetchRequestState returns it.
TaskRecord ReadFetchRequestTask(const std::string& requestFile) {
  TaskRecord task;
  task.URL = ReadWholeValue(requestFile, kFetchRequestSection, kFetchDownloadUrlKey);
  task.Title = ReadWholeValue(requestFile, kFetchRequestSection, kFetchTitleKey);
  task.BookFileName = ReadWholeValue(requestFile, kFetchRequestSection, kFetchBookFileNameKey);
  task.SourceURL = ReadWholeValue(requestFile, kFetchRequestSection, kFetchSourceUrlKey);
  task.ProfileName = ReadWholeValue(requestFile, kFetchRequestSection, kFetchProfileNameKey);
  // Stored as decimal text by std::to_string; 0 stands in when the key is missing.
  task.ParentID = ReadInt(requestFile, kFetchRequestSection, kFetchFolderIdKey, 0);
  return task;
}
