/*
 * Wraps the platform's profile calls for reading and writing single values of an ini file.
 * WriteBool goes through WriteInt and WriteInt through WriteText, so every write here ends in the
 * same call.
 */
#include "shared_capture/settings/settings.h"

#include "platform/profile/profile.h"

int ReadInt(const std::string& file, const std::string& section, const std::string& key,
            int defaultValue) {
  // The profile call returns an unsigned number: a stored -1 arrives as 4294967295 and the cast
  // makes it -1 again.
  return static_cast<int>(
      GetPrivateProfileInt(section.c_str(), key.c_str(), defaultValue, file.c_str()));
}

std::string ReadText(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& defaultValue) {
  char buffer[1024] = {};
  // The count returned leaves out the closing zero, so 1024 bytes hold at most 1023 characters.
  DWORD n = GetPrivateProfileString(section.c_str(), key.c_str(), defaultValue.c_str(), buffer,
                                    sizeof buffer, file.c_str());
  return std::string(buffer, n);
}

BOOL WriteText(const std::string& file, const std::string& section, const std::string& key,
               const std::string& value) {
  return WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), file.c_str());
}

BOOL WriteInt(const std::string& file, const std::string& section, const std::string& key,
              int value) {
  return WriteText(file, section, key, IntToText(value));
}

BOOL WriteBool(const std::string& file, const std::string& section, const std::string& key,
               int flag) {
  return WriteInt(file, section, key, flag != 0 ? 1 : 0);
}

std::string IntToText(int value) { return std::to_string(value); }
