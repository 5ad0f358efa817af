/*
 * Carries one task at a time to Fetchling through an INI file and reads the outcome back.
 * TaskRunner writes a request, then polls Finished on its ticks and reads the rest of the state
 * when it needs it. Nothing is kept in memory between calls: the file is the only shared state.
 */
#include "task_manager/task_runner/fetch_request.h"

#include "platform/profile/profile.h"
#include "shared_capture/settings/settings.h"
#include "task_manager/task_list/task_list.h"

#include <string>

namespace {
constexpr char kSection[] = "Common";
}

// Finished, Result and ErrorText are reset together with the task; otherwise the next tick would
// take the previous fetch's end for this one's.
BOOL WriteFetchRequest(const std::string& requestFile, const TaskRecord& task,
                       const std::string& taskId) {
  // One replacement with the layout the single writes in this order would leave: a reader sees
  // the whole request or the last one, and a file that cannot be written is left as it was.
  return WritePrivateProfileStrings({{kSection, "DownloadURL", task.URL},
                                     {kSection, "Title", task.Title},
                                     {kSection, "BookFileName", task.BookFileName},
                                     {kSection, "SourceURL", task.SourceURL},
                                     {kSection, "Finished", "0"},
                                     {kSection, "ProfileName", task.ProfileName},
                                     {kSection, "FolderID", std::to_string(task.ParentID)},
                                     {kSection, "TaskID", taskId},
                                     {kSection, "Result", ""},
                                     {kSection, "ErrorText", ""}},
                                    requestFile.c_str());
}

// TaskRunner takes any non-zero value as the end of the fetch.
int ReadFetchFinished(const std::string& requestFile) {
  return static_cast<int>(GetPrivateProfileInt(kSection, "Finished", 0, requestFile.c_str()));
}

FetchRequestState ReadFetchRequestState(const std::string& requestFile) {
  FetchRequestState state;
  state.downloadUrl = ReadText(requestFile, kSection, "DownloadURL");
  state.taskId = ReadText(requestFile, kSection, "TaskID");
  // The match is exact: "failed" gives true, "Failed" or the empty text written at dispatch gives
  // false.
  state.failed = ReadText(requestFile, kSection, "Result") == "failed";
  state.errorText = ReadText(requestFile, kSection, "ErrorText");
  return state;
}

// Reverses WriteFetchRequest for the task's own keys, so a ParentID of 12 goes out as "12" and
// returns as 12. URL comes back empty once Fetchling has cleared DownloadURL.
TaskRecord ReadFetchRequestTask(const std::string& requestFile) {
  TaskRecord task;
  task.URL = ReadText(requestFile, kSection, "DownloadURL");
  task.Title = ReadText(requestFile, kSection, "Title");
  task.BookFileName = ReadText(requestFile, kSection, "BookFileName");
  task.SourceURL = ReadText(requestFile, kSection, "SourceURL");
  task.ProfileName = ReadText(requestFile, kSection, "ProfileName");
  task.ParentID = ReadInt(requestFile, kSection, "FolderID", 0);
  return task;
}
