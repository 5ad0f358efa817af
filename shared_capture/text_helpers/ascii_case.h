// Case folding of ASCII letters only, the same in every locale (strcasecmp follows the C
// library's locale, which a Qt program sets from the environment).
#pragma once

#include <cstddef>

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares at most `length` bytes of two zero-terminated texts without regard to ASCII case.
inline bool EqualNoCase(const char* a, const char* b, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    if (a[i] == '\0') return true;
  }
  return true;
}
