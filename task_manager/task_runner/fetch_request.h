// The fetch request file "ForSaving.ini" as Taskdock writes and reads it: section [Common] with
// DownloadURL, Title, BookFileName, SourceURL, Finished, ProfileName, FolderID, and after them
// the keys this Taskdock adds: TaskID (which dispatch the request belongs to), and Result and
// ErrorText, which Fetchling writes just before Finished.
#pragma once

#include "platform/win_types.h"

#include <string>

struct TaskRecord;

inline constexpr char kFetchRequestFileName[] = "ForSaving.ini";
// Fetchling's frame: there while a Fetchling runs; a fetch whose frame is gone has ended.
inline constexpr char kFetchlingWindowText[] = "Quillbox_Fetchling";

// Writes the task as a new request with Finished = "0", the keys in the fixed order (DownloadURL
// first, FolderID last), then TaskID = `taskId` and an empty Result and ErrorText, as one
// replacement of the file. FALSE when the file cannot be written (then nothing of it changed).
BOOL WriteFetchRequest(const std::string& requestFile, const TaskRecord& task,
                       const std::string& taskId = "");

// [Common] Finished as an int, 0 when the file or the key is missing.
int ReadFetchFinished(const std::string& requestFile);

// What the request file says of the last fetch.
struct FetchRequestState {
  std::string downloadUrl;  // "" once Fetchling has read the request
  std::string taskId;
  bool failed = false;      // Result is "failed"
  std::string errorText;
};
FetchRequestState ReadFetchRequestState(const std::string& requestFile);
// The task a request holds (what Taskdock wrote), for a request Fetchling never read.
TaskRecord ReadFetchRequestTask(const std::string& requestFile);
