// The fetch request file "ForSaving.ini" as Taskdock writes and reads it: section [Common] with
// DownloadURL, Title, BookFileName, SourceURL, Finished, ProfileName, FolderID.
#pragma once

#include <string>

struct TaskRecord;

inline constexpr char kFetchRequestFileName[] = "ForSaving.ini";

// Writes the task as a new request, key by key in the fixed order (DownloadURL first, FolderID
// last) with Finished = "0". Failures are not reported: the runner gives such a fetch up later.
void WriteFetchRequest(const std::string& requestFile, const TaskRecord& task);

// [Common] Finished as an int, 0 when the file or the key is missing.
int ReadFetchFinished(const std::string& requestFile);
