// ShellExecute "open": a program file is started detached; a document or an address goes to the
// desktop's opener (xdg-open). Results as on Windows: greater than 32 on success.
#pragma once

#include "platform/win_types.h"

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;

HINSTANCE ShellExecute(HWND owner, const char* verb, const char* file, const char* parameters,
                       const char* directory, int showCommand);
