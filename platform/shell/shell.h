// ShellExecute "open": a program file is started detached; a document or an address goes to the
// desktop's opener (xdg-open). Results as on Windows: greater than 32 on success.
#pragma once

#include "platform/win_types.h"

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;

// Results below 33 are failures, with the system's numbers.
constexpr int SE_ERR_FNF = 2;            // no such file
constexpr int SE_ERR_PNF = 3;            // no such folder
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_OOM = 8;
constexpr int SE_ERR_BAD_FORMAT = 11;    // an executable file that cannot be run
constexpr int SE_ERR_NOASSOC = 31;       // no program to open it with (or an unknown verb)

// The verb is "open" (null or empty mean the same). An executable file runs with `parameters`
// split like a command line, in `directory` (else the current folder), its standard streams on
// /dev/null, as a process of its own that is never left a zombie. A folder, a document or an
// address ("scheme:...") is handed to xdg-open. The show command is not used on this platform.
HINSTANCE ShellExecute(HWND owner, const char* verb, const char* file, const char* parameters,
                       const char* directory, int showCommand);
