/*
 * Reads the request values from one ini section, blanks them in the same file, and writes the
 * outcome back there at the end. Text passes through a fixed buffer, and the folder number is
 * parsed by hand so that odd input still gives an int. The returned copy is the one to keep, since
 * a second read finds the values cleared.
 */
#include "page_fetcher/fetch_request_reader.h"

#include "platform/profile/profile.h"

#include <cctype>
#include <climits>

namespace {

constexpr char kSection[] = "Common";
constexpr DWORD kValueBuffer = 1023;  // 1022 characters and the terminator

std::string ReadValue(const std::string& file, const char* key) {
  char value[kValueBuffer] = {};
  GetPrivateProfileString(kSection, key, "", value, kValueBuffer, file.c_str());
  return value;
}

}  // namespace

int FolderIdFromText(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // The limit is 2147483648, one past INT_MAX, so that "-2147483648" comes through exactly;
    // "2147483648" without a sign is cut to INT_MAX below.
    if (value > static_cast<long long>(INT_MAX) + 1) break;  // saturate, never overflow
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

FetchRequest ReadAndClearFetchRequest(const std::string& requestFile) {
  FetchRequest request;
  request.DownloadURL = ReadValue(requestFile, "DownloadURL");
  request.Title = ReadValue(requestFile, "Title");
  request.BookFileName = ReadValue(requestFile, "BookFileName");
  request.FolderID = FolderIdFromText(ReadValue(requestFile, "FolderID"));
  request.SourceURL = ReadValue(requestFile, "SourceURL");
  request.ProfileName = ReadValue(requestFile, "ProfileName");

  // Clearing starts only now that all six values are copied into the request; done earlier, it
  // would lose them.
  const char* file = requestFile.c_str();
  WritePrivateProfileString(kSection, "DownloadURL", "", file);
  WritePrivateProfileString(kSection, "Title", "", file);
  WritePrivateProfileString(kSection, "BookFileName", "", file);
  WritePrivateProfileString(kSection, "SourceURL", "", file);
  WritePrivateProfileString(kSection, "FolderID", "0", file);
  WritePrivateProfileString(kSection, "ProfileName", "", file);
  return request;
}

BOOL WriteFetchFinished(const std::string& requestFile, const FetchOutcome& outcome) {
  std::string text = outcome.saved ? std::string() : outcome.errorText;
  // An ini value ends with its line, so a break left in the text would cut the cause short.
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return WritePrivateProfileStrings(
      {{kSection, "Result", outcome.saved ? kFetchResultSaved : kFetchResultFailed},
       {kSection, "ErrorText", text},
       {kSection, "Finished", "1"}},
      requestFile.c_str());
}
