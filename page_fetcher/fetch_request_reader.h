// Fetchling's side of the fetch request file "ForSaving.ini" ([Common]): the request is read and
// cleared at start, and Finished = "1" is written at the end.
#pragma once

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

void WriteFetchFinished(const std::string& requestFile);

// FolderID as the request gives it: leading blanks and a sign allowed, digits up to the first
// other character, 0 without digits.
int FolderIdFromText(const std::string& text);
