// Fetchling's side of the fetch request.
#include "shared_capture/fetch_request/fetch_request.h"

#include "platform/profile/profile.h"
#include "shared_capture/task_file/ini_values.h"

#include <cctype>
#include <climits>

namespace {

std::string ReadValue(const std::string& file, const char* key) {
  return ReadWholeValue(file, kFetchRequestSection, key);
}

}  // namespace

// Skips blanks, takes one optional sign, then collects digits: " -12x" gives -12, and "x12" gives
// 0.
int FolderIdFromText(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // The limit is one above INT_MAX so that "-2147483648" still comes out exactly. "99999999999"
    // stops at 9999999999 and is cut to 2147483647 below.
    if (value > static_cast<long long>(INT_MAX) + 1) break;  // saturate, never overflow
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Every value is read before the first is cleared, so afterwards the returned record is the only
// copy. TaskID, Result, ErrorText and Finished are left alone, which keeps the request tied to its
// dispatch.
FetchRequest ReadAndClearFetchRequest(const std::string& requestFile) {
  FetchRequest request;
  request.DownloadURL = ReadValue(requestFile, kFetchDownloadUrlKey);
  request.Title = ReadValue(requestFile, kFetchTitleKey);
  request.BookFileName = ReadValue(requestFile, kFetchBookFileNameKey);
  request.FolderID = FolderIdFromText(ReadValue(requestFile, kFetchFolderIdKey));
  request.SourceURL = ReadValue(requestFile, kFetchSourceUrlKey);
  request.ProfileName = ReadValue(requestFile, kFetchProfileNameKey);

  const char* file = requestFile.c_str();
  // Cleared first, because an empty DownloadURL is the sign that the request has been read.
  WritePrivateProfileString(kFetchRequestSection, kFetchDownloadUrlKey, "", file);
  WritePrivateProfileString(kFetchRequestSection, kFetchTitleKey, "", file);
  WritePrivateProfileString(kFetchRequestSection, kFetchBookFileNameKey, "", file);
  WritePrivateProfileString(kFetchRequestSection, kFetchSourceUrlKey, "", file);
  WritePrivateProfileString(kFetchRequestSection, kFetchFolderIdKey, "0", file);
  WritePrivateProfileString(kFetchRequestSection, kFetchProfileNameKey, "", file);
  return request;
}

BOOL WriteFetchFinished(const std::string& requestFile, const FetchOutcome& outcome) {
  // A save drops the error text even if the caller filled it in.
  std::string text = outcome.saved ? std::string() : outcome.errorText;
  for (char& c : text) {
    // A line break would end the value in the file. Each character is replaced singly, so "\r\n"
    // becomes two blanks.
    if (c == '\r' || c == '\n') c = ' ';
  }
  return WritePrivateProfileStrings(
      {{kFetchRequestSection, kFetchResultKey, outcome.saved ? kFetchResultSaved : kFetchResultFailed},
       {kFetchRequestSection, kFetchErrorTextKey, text},
       {kFetchRequestSection, kFetchFinishedKey, "1"}},
      requestFile.c_str());
}
