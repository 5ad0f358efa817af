// The fetch request file "ForSaving.ini" in the data folder, through which Taskdock hands one task
// to Fetchling: section [Common] with DownloadURL, Title, BookFileName, SourceURL, Finished,
// ProfileName and FolderID, then the keys this system adds after them: TaskID (which dispatch the
// request belongs to), Result and ErrorText (how the fetch ended, written just before Finished).
// Taskdock writes a request and reads Finished and the outcome; Fetchling reads and clears the
// request at its start and writes the outcome and Finished = "1" when it ends.
#pragma once

#include "platform/win_types.h"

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
inline constexpr char kFetchTaskIdKey[] = "TaskID";
inline constexpr char kFetchResultKey[] = "Result";
inline constexpr char kFetchErrorTextKey[] = "ErrorText";

// The values of Result.
inline constexpr char kFetchResultSaved[] = "saved";
inline constexpr char kFetchResultFailed[] = "failed";

// Fetchling's frame: published while a Fetchling runs; a fetch whose frame is gone has ended.
inline constexpr char kFetchlingWindowText[] = "Quillbox_Fetchling";

// Data folder (shared_capture/settings) + "ForSaving.ini".
std::string FetchRequestFile();

// --- Taskdock's side ---------------------------------------------------------------------------

// Writes the task as a new request with Finished = "0", the keys in the fixed order (DownloadURL
// first, FolderID last), then TaskID = `taskId` and an empty Result and ErrorText, as one
// replacement of the file; values whole, line breaks made storable (ini_values.h). FALSE when the
// file cannot be written (then nothing of it changed).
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
// The task a request holds as Taskdock wrote it, for a request Fetchling never read.
TaskRecord ReadFetchRequestTask(const std::string& requestFile);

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

// How the fetch ended, told to Taskdock beside Finished: Result "saved" or "failed", ErrorText
// the cause of a failure in words (empty after a save).
struct FetchOutcome {
  bool saved = false;
  std::string errorText;
};

// Result, ErrorText, then Finished "1", as one replacement of the file: a reader that sees
// Finished sees the outcome too. Line breaks in the text become blanks. FALSE when the file
// cannot be written.
BOOL WriteFetchFinished(const std::string& requestFile, const FetchOutcome& outcome);

// FolderID as the request gives it: leading blanks and a sign allowed, digits up to the first
// other character, 0 without digits.
int FolderIdFromText(const std::string& text);
