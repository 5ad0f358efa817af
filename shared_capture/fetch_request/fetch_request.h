// The fetch request file "ForSaving.ini" in the data folder, through which Taskdock hands one task
// to Fetchling: section [Common] with DownloadURL, Title, BookFileName, SourceURL, Finished,
// ProfileName and FolderID. Taskdock writes a request and reads Finished; Fetchling reads and
// clears the request at its start and writes Finished = "1" when it ends.
#pragma once

#include <string>

struct TaskRecord;

inline constexpr char kFetchRequestFileName[] = "ForSaving.ini";
inline constexpr char kFetchRequestSection[] = "Common";

// The keys, in the order Taskdock writes them.
inline constexpr char kFetchDownloadUrlKey[] = "DownloadURL";
inline constexpr char kFetchTitleKey[] = "Title";
inline constexpr char kFetchBookFileNameKey[] = "BookFileName";
inline constexpr char kFetchSourceUrlKey[] = "SourceURL";
inline constexpr char kFetchFinishedKey[] = "Finished";
inline constexpr char kFetchProfileNameKey[] = "ProfileName";
inline constexpr char kFetchFolderIdKey[] = "FolderID";

// Data folder (shared_capture/settings) + "ForSaving.ini".
std::string FetchRequestFile();

// --- Taskdock's side ---------------------------------------------------------------------------

// Writes the task as a new request, key by key in the fixed order (DownloadURL first, FolderID
// last) with Finished = "0"; values whole, line breaks made storable (ini_values.h). Failures are
// not reported: the runner gives such a fetch up later.
void WriteFetchRequest(const std::string& requestFile, const TaskRecord& task);

// [Common] Finished as an int, 0 when the file or the key is missing.
int ReadFetchFinished(const std::string& requestFile);

// --- Fetchling's side --------------------------------------------------------------------------

struct FetchRequest {
  std::string DownloadURL;
  std::string Title;
  std::string BookFileName;
  std::string SourceURL;
  int FolderID = 0;
  std::string ProfileName;
};

// Reads DownloadURL, Title, BookFileName, FolderID, SourceURL and ProfileName (each whole, however
// long), then clears them in the order DownloadURL, Title, BookFileName, SourceURL,
// FolderID "0", ProfileName. A missing file reads as an empty request.
FetchRequest ReadAndClearFetchRequest(const std::string& requestFile);

void WriteFetchFinished(const std::string& requestFile);

// FolderID as the request gives it: leading blanks and a sign allowed, digits up to the first
// other character, 0 without digits.
int FolderIdFromText(const std::string& text);
