/*
 * Reads ini values of unlimited length by retrying with a larger buffer, and makes strings fit on
 * one ini line by replacing carriage returns and line feeds, spelled out as escapes in addresses
 * and as blanks in other text.
 */
#include "shared_capture/task_file/ini_values.h"

#include "platform/profile/profile.h"

#include <vector>

std::string ReadWholeValue(const std::string& file, const std::string& section,
                           const std::string& key) {
  std::vector<char> buffer(1024);
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD copied = GetPrivateProfileString(section.c_str(), key.c_str(), "", buffer.data(),
                                                 size, file.c_str());
    // A value cut to fit fills the buffer to its last byte but one; only then can there be more.
    if (copied + 1 < size) return std::string(buffer.data(), copied);
    // A 3000-character value fills 1023 of 1024, then 2047 of 2048, and fits at 4096, since 3000 +
    // 1 < 4096.
    buffer.resize(buffer.size() * 2);
  }
}

std::string StorableAddress(const std::string& address) {
  std::string value;
  value.reserve(address.size());
  for (char c : address) {
    if (c == '\r') value += "%0D";
    else if (c == '\n') value += "%0A";
    else value += c;
  }
  return value;
}

std::string StorableText(const std::string& text) {
  std::string value = text;
  for (char& c : value) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return value;
}
