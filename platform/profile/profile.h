// The ini functions, with the Windows rules: section and key names match without case, blanks
// around names and values are trimmed, a value in matching quotes loses them on read, a write
// replaces a key or appends it to its section (a missing section goes at the end), lines the
// functions do not understand are kept. Every write replaces the file atomically under an
// advisory lock; a read always sees the file as it is on disk now.
#pragma once

#include "platform/win_types.h"

// Copies the value (or `defaultValue` when the file, section or key is missing) into `out`,
// cut to size - 1 characters and zero-terminated; returns the number of characters copied.
// With a null `key`, lists the section's key names (each zero-terminated, list ended by a second
// zero); with a null `section`, lists the section names the same way.
DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                              char* out, DWORD size, const char* file);

// The leading decimal number of the value ("12abc" gives 12, "abc" 0, "-5" -5), or
// `defaultValue` when the key is missing.
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                          const char* file);

// Writes `value` under the key; a null `value` deletes the key, a null `key` deletes the section.
// Returns TRUE on success, FALSE when the file cannot be written.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file);

#include <string>
#include <vector>

// Several writes into one file as one atomic replacement under one lock: the file ends up as
// the same writes made one by one would leave it, but a reader sees either none or all of them.
struct PrivateProfileWrite {
  std::string section;
  std::string key;
  std::string value;
};
BOOL WritePrivateProfileStrings(const std::vector<PrivateProfileWrite>& writes, const char* file);
