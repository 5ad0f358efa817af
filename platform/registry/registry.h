// The registry stand-in: three hives kept in readable text files with typed values. The current
// user's hive lives in the user's configuration folder; the installation's hives (local machine,
// classes root) in "registry/" of the program folder, or in $QBX_MACHINE_REGISTRY_DIR when set.
// Every write replaces the hive file atomically under an advisory lock.
#pragma once

#include "platform/win_types.h"

using REGSAM = DWORD;

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u));

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Subkey paths use backslashes, as on Windows ("Software\\Tarnwick\\Quillbox Express"); names
// match without case.
LONG RegOpenKeyEx(HKEY root, const char* subkey, DWORD options, REGSAM access, HKEY* result);
LONG RegCreateKeyEx(HKEY root, const char* subkey, DWORD reserved, char* className, DWORD options,
                    REGSAM access, void* security, HKEY* result, DWORD* disposition);
// As on Windows: with a null `data` only the type and size are returned; a buffer too small
// gives ERROR_MORE_DATA with the needed size. REG_SZ sizes include the terminating zero.
LONG RegQueryValueEx(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data,
                     DWORD* size);
LONG RegSetValueEx(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD size);
LONG RegDeleteValue(HKEY key, const char* name);
LONG RegDeleteKey(HKEY root, const char* subkey);  // a key without subkeys
LONG RegCloseKey(HKEY key);
// Enumeration by index, from 0 until ERROR_NO_MORE_ITEMS. Subkeys come in the order of their
// names without case, values in the order they were first set. Sizes are in characters without
// the terminating zero on return; a name buffer too small (it must hold the zero too) gives
// ERROR_MORE_DATA. RegEnumValue fills `data` as RegQueryValueEx does (`data` may be null).
LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved,
                  char* className, DWORD* classSize, void* lastWriteTime);
LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved,
                  DWORD* type, BYTE* data, DWORD* dataSize);
// Deletes a key with all its subkeys and values.
LONG SHDeleteKey(HKEY root, const char* subkey);
LONG SHDeleteValue(HKEY root, const char* subkey, const char* name);

#include <string>

// The file that holds a hive (for tools and diagnostics).
std::string RegHiveFile(HKEY root);
// How much of a hive file could be read.
struct RegHiveCheck {
  bool exists = false;
  size_t keys = 0;
  size_t unreadableLines = 0;
};
RegHiveCheck RegCheckHive(HKEY root);
