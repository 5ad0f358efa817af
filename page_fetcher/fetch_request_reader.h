// Fetchling's side of the fetch request file "ForSaving.ini" ([Common]): the request is read and
// cleared at start, and Finished = "1" is written at the end.
#pragma once

#include "platform/win_types.h"

#include <string>

struct FetchRequest {
  std::string DownloadURL;
  std::string Title;
  std::string BookFileName;
  std::string SourceURL;
  int FolderID = 0;
  std::string ProfileName;
};

// Reads DownloadURL, Title, BookFileName, FolderID, SourceURL and ProfileName (each at most 1022
// characters), then clears them in the order DownloadURL, Title, BookFileName, SourceURL,
// FolderID "0", ProfileName. A missing file reads as an empty request.
FetchRequest ReadAndClearFetchRequest(const std::string& requestFile);

// How the fetch ended, told to Taskdock beside Finished: [Common] Result is "saved" or "failed",
// ErrorText the cause of a failure in words (empty after a save).
struct FetchOutcome {
  bool saved = false;
  std::string errorText;
};
inline constexpr char kFetchResultSaved[] = "saved";
inline constexpr char kFetchResultFailed[] = "failed";

// Result, ErrorText, then Finished "1", as one replacement of the file: a reader that sees
// Finished sees the outcome too. Line breaks in the text become blanks. FALSE when the file
// cannot be written.
BOOL WriteFetchFinished(const std::string& requestFile, const FetchOutcome& outcome);

// FolderID as the request gives it: leading blanks and a sign allowed, digits up to the first
// other character, 0 without digits.
int FolderIdFromText(const std::string& text);
