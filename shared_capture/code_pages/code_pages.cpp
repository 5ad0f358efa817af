/*
 * Wraps iconv in two styles of call: whole-text functions returning optionals, and buffer
 * functions that follow the Windows converter conventions. Each looks up the iconv name of the
 * code page first and fails if there is none. UTF-16 passes through iconv as raw bytes in the
 * machine's own byte order, so unit counts are byte counts divided by two.
 */
#include "shared_capture/code_pages/code_pages.h"

#include "shared_capture/code_pages/iconv_convert.h"

#include <bit>
#include <cstring>

namespace {

// The byte order is named explicitly because plain "UTF-16" may make iconv write a byte order
// mark, which would show up as an extra unit.
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

std::size_t WideLength(const WCHAR* wide) {
  std::size_t length = 0;
  while (wide[length] != 0) ++length;
  return length;
}

}  // namespace

std::optional<std::u16string> DecodeCodePage(std::string_view text, UINT codePage) {
  const char* name = IconvNameOfCodePage(codePage);
  if (name == nullptr) return std::nullopt;
  // Invalid input is replaced here, whereas the encoding direction is strict.
  const std::optional<std::string> bytes = IconvConvert(text, name, kUtf16, true);
  if (!bytes) return std::nullopt;
  std::u16string wide(bytes->size() / sizeof(char16_t), u'\0');
  // Copied rather than cast, since a byte string's buffer need not be aligned for char16_t.
  std::memcpy(wide.data(), bytes->data(), wide.size() * sizeof(char16_t));
  return wide;
}

std::optional<std::string> EncodeCodePage(std::u16string_view text, UINT codePage) {
  const char* name = IconvNameOfCodePage(codePage);
  if (name == nullptr) return std::nullopt;
  return IconvConvert(
      std::string_view(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t)),
      kUtf16, name, false);
}

std::optional<std::string> CodePageToUtf8(std::string_view bytes, UINT codePage) {
  const char* name = IconvNameOfCodePage(codePage);
  if (name == nullptr) return std::nullopt;
  return IconvConvert(bytes, name, "UTF-8", false);
}

std::optional<std::string> Utf8ToCodePage(std::string_view utf8, UINT codePage) {
  const char* name = IconvNameOfCodePage(codePage);
  if (name == nullptr) return std::nullopt;
  return IconvConvert(utf8, "UTF-8", name, false);
}

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int length, WCHAR* wide,
                        int wideSize) {
  if (text == nullptr || length == 0 || length < -1 || wideSize < 0) return 0;
  // With -1 the terminating zero is converted too: "abc" gives 4 units. An explicit length adds no
  // terminator.
  const std::size_t byteCount = length == -1 ? std::strlen(text) + 1 : std::size_t(length);
  const char* name = IconvNameOfCodePage(codePage);
  if (name == nullptr) return 0;
  const std::optional<std::string> bytes =
      IconvConvert(std::string_view(text, byteCount), name, kUtf16,
                   (flags & MB_ERR_INVALID_CHARS) == 0);
  if (!bytes) return 0;
  const std::size_t units = bytes->size() / sizeof(char16_t);
  if (units == 0 || units > 0x7FFFFFFF) return 0;
  // A size query; the conversion has already run in full, so the count is exact.
  if (wideSize == 0) return static_cast<int>(units);
  // A buffer that is too small gets nothing, not a partial text.
  if (wide == nullptr || units > std::size_t(wideSize)) return 0;
  std::memcpy(wide, bytes->data(), units * sizeof(char16_t));
  return static_cast<int>(units);
}

int WideCharToMultiByte(UINT codePage, DWORD /*flags*/, const WCHAR* wide, int length, char* text,
                        int size, const char* defaultChar, BOOL* usedDefault) {
  if (usedDefault != nullptr) *usedDefault = FALSE;
  // A default character is refused outright, because the strict conversion below has no way to
  // substitute it.
  if (wide == nullptr || length == 0 || length < -1 || size < 0 || defaultChar != nullptr) {
    return 0;
  }
  const std::size_t units = length == -1 ? WideLength(wide) + 1 : std::size_t(length);
  const std::optional<std::string> bytes =
      EncodeCodePage(std::u16string_view(wide, units), codePage);
  if (!bytes || bytes->empty() || bytes->size() > 0x7FFFFFFF) return 0;
  if (size == 0) return static_cast<int>(bytes->size());
  if (text == nullptr || bytes->size() > std::size_t(size)) return 0;
  std::memcpy(text, bytes->data(), bytes->size());
  return static_cast<int>(bytes->size());
}
