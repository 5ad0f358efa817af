// Library loading: dlopen, dlsym and dlclose on the exact file names.
#pragma once

#include "platform/win_types.h"

#include <string>

constexpr DWORD ERROR_MOD_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;

// A path without '/' names a file of the running program's folder, the first place the system
// looks; no other search path is used. The same file loaded twice gives the same module.
HMODULE LoadLibrary(const char* path);
void* GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);
// What went wrong with the last failed LoadLibrary of this thread: the platform's error text
// (dlerror), and a Windows-like code (2 = file not found, 193 = not a loadable library).
std::string LastLoadErrorText();
DWORD GetLastError();
void SetLastError(DWORD code);
