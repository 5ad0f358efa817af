// The handful of Windows type names that the system's code is written in, mapped onto plain
// fixed-size C++ types. Handles that cross processes (windows) are numbers issued by the window
// station; in-process handles (modules, keys) are opaque pointers.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using BOOL = int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using HRESULT = std::int32_t;
using WCHAR = char16_t;

struct HWND__;
using HWND = HWND__*;  // the window station's number for a window, cast to a pointer
struct HKEY__;
using HKEY = HKEY__*;
using HMODULE = void*;
using HINSTANCE = void*;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
constexpr int MAX_PATH = 260;

// An error code that more than one facility answers (the registry, hot keys).
constexpr DWORD ERROR_INVALID_PARAMETER = 87;

inline std::uintptr_t HandleNumber(HWND h) { return reinterpret_cast<std::uintptr_t>(h); }
inline HWND HandleFromNumber(std::uintptr_t n) { return reinterpret_cast<HWND>(n); }
