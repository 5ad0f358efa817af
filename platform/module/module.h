// Library loading: dlopen, dlsym and dlclose on the exact file names.
#pragma once

#include "platform/win_types.h"

#include <string>

HMODULE LoadLibrary(const char* path);
void* GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);
// What went wrong with the last failed LoadLibrary of this thread: the platform's error text
// (dlerror), and a Windows-like code (2 = file not found, 193 = not a loadable library).
std::string LastLoadErrorText();
DWORD GetLastError();
