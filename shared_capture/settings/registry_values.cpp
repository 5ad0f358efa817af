/*
 * Reads, writes and deletes single registry values, opening and closing the key within each call
 * so that no handle outlives it. The typed writers only prepare bytes and a type, then share
 * WriteValue, which creates a missing key. Reading and deleting never create one.
 */
#include "shared_capture/settings/settings.h"

#include <cstring>

namespace {

// Opens the subkey for writing, creating it when it cannot be opened; null when neither works.
HKEY OpenForWriting(HKEY root, const char* subkey) {
  HKEY key = nullptr;
  // Opening comes first, and creation is tried after any failure, not just for a missing key.
  if (RegOpenKeyEx(root, subkey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) return key;
  key = nullptr;
  if (RegCreateKeyEx(root, subkey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                     &key, nullptr) != ERROR_SUCCESS) {
    return nullptr;
  }
  return key;
}

BOOL WriteValue(HKEY root, const char* subkey, const char* name, DWORD type, const BYTE* data,
                DWORD size) {
  HKEY key = OpenForWriting(root, subkey);
  if (key == nullptr) return FALSE;
  LONG rc = RegSetValueEx(key, name, 0, type, data, size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? TRUE : FALSE;
}

}  // namespace

DWORD ReadRegDword(HKEY root, const char* subkey, const char* name, DWORD defaultValue) {
  DWORD value = defaultValue;
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
  // Tells the query that the buffer holds four bytes; a longer value makes it fail, and the
  // default is returned.
  DWORD size = sizeof value;
  DWORD type = 0;
  BYTE bytes[4];
  if (RegQueryValueEx(key, name, nullptr, &type, bytes, &size) == ERROR_SUCCESS) {
    // With a default of 0x11223344, a stored single byte 05 gives 0x11223305 on a little-endian
    // machine. The stored type is not checked.
    std::memcpy(&value, bytes, size);  // a shorter value leaves the default's upper bytes
  }
  RegCloseKey(key);
  return value;
}

// When the key cannot be opened, buffer and size stay as the caller passed them. A buffer that is
// too small gives FALSE.
BOOL ReadRegValue(HKEY root, const char* subkey, const char* name, BYTE* buffer, DWORD* size) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
  DWORD type = 0;
  LONG rc = RegQueryValueEx(key, name, nullptr, &type, buffer, size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? TRUE : FALSE;
}

// Null is stored as an empty text. The length includes the closing zero, as REG_SZ expects: "abc"
// is written as 4 bytes.
BOOL WriteRegText(HKEY root, const char* subkey, const char* name, const char* text) {
  if (text == nullptr) text = "";
  return WriteValue(root, subkey, name, REG_SZ, reinterpret_cast<const BYTE*>(text),
                    static_cast<DWORD>(std::strlen(text) + 1));
}

BOOL WriteRegDword(HKEY root, const char* subkey, const char* name, DWORD value) {
  BYTE bytes[4];
  std::memcpy(bytes, &value, sizeof bytes);
  return WriteValue(root, subkey, name, REG_DWORD, bytes, sizeof bytes);
}

// Stored as a DWORD of 0 or 1, so a flag of 5 reads back as 1.
BOOL WriteRegBool(HKEY root, const char* subkey, const char* name, int flag) {
  return WriteRegDword(root, subkey, name, flag != 0 ? 1 : 0);
}

BOOL WriteRegBinary(HKEY root, const char* subkey, const char* name, const BYTE* bytes,
                    DWORD length) {
  return WriteValue(root, subkey, name, REG_BINARY, bytes, length);
}

// Opens the key directly, because OpenForWriting would create a missing key just to delete from
// it. A missing key or value gives FALSE.
BOOL DeleteRegValue(HKEY root, const char* subkey, const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, subkey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return FALSE;
  LONG rc = RegDeleteValue(key, name);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? TRUE : FALSE;
}
