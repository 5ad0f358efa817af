// Conversion between the system code page (UTF-8 on this platform), UTF-16 and the code pages of
// the charset-name table, with the converter calls of the system's own code. Backed by iconv.
#pragma once

#include "platform/win_types.h"

#include <optional>
#include <string>
#include <string_view>

constexpr UINT CP_ACP = 0;  // the system code page: UTF-8 here
constexpr UINT CP_UTF7 = 65000;
constexpr UINT CP_UTF8 = 65001;

// Fails on bytes that are not valid in the code page instead of replacing them.
constexpr DWORD MB_ERR_INVALID_CHARS = 0x08;

// The iconv name of a code page, nullptr for a code page this system does not know.
const char* IconvNameOfCodePage(UINT codePage);

// Decodes `length` bytes (-1: up to and including the terminating zero) of `codePage` into
// `wide`. With `wideSize` 0 only the number of UTF-16 units is returned. Invalid sequences become
// U+FFFD unless MB_ERR_INVALID_CHARS is given. 0 on failure (unknown code page, invalid input
// with MB_ERR_INVALID_CHARS, buffer too small).
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int length, WCHAR* wide,
                        int wideSize);

// Encodes `length` UTF-16 units (-1: up to and including the terminating zero) into `codePage`.
// With `size` 0 only the number of bytes is returned. No default character is ever substituted:
// text that the code page cannot represent gives 0, as does an unknown code page or a buffer
// that is too small. `defaultChar` must be null and `usedDefault`, when given, is set to FALSE.
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* wide, int length, char* text,
                        int size, const char* defaultChar, BOOL* usedDefault);

// The same conversions for whole texts; nullopt where the calls above give 0 for non-empty input.
std::optional<std::u16string> DecodeCodePage(std::string_view text, UINT codePage);
std::optional<std::string> EncodeCodePage(std::u16string_view text, UINT codePage);

// Bytes of `codePage` as UTF-8 and back, failing (nullopt) on bytes that are not valid in the
// source, text the target cannot hold, or a code page outside the table.
std::optional<std::string> CodePageToUtf8(std::string_view bytes, UINT codePage);
std::optional<std::string> Utf8ToCodePage(std::string_view utf8, UINT codePage);
