/*
 * Allocates, measures, converts and frees BSTR strings, and turns GUIDs into text and back. The
 * BSTRs made here all come from SysAllocStringLen, which stores a 4-byte length ahead of the
 * characters and returns the address just past it. SysStringLen and SysFreeString step back over
 * those four bytes, so they must be given a pointer laid out that way, or null.
 */
#include "platform/com/com_base.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <QString>

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  // Prefix, characters and closing zero: 3 characters take 4 + (3 + 1) * 2 = 12 bytes, and the
  // prefix then holds 6.
  auto* block = static_cast<std::uint32_t*>(
      std::malloc(sizeof(std::uint32_t) + (static_cast<std::size_t>(length) + 1) * sizeof(OLECHAR)));
  if (!block) return nullptr;
  block[0] = static_cast<std::uint32_t>(length * sizeof(OLECHAR));
  auto* chars = reinterpret_cast<OLECHAR*>(block + 1);
  if (text) {
    std::memcpy(chars, text, length * sizeof(OLECHAR));
  } else {
    std::memset(chars, 0, length * sizeof(OLECHAR));
  }
  chars[length] = 0;
  return chars;
}

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  UINT length = 0;
  while (text[length]) ++length;
  return SysAllocStringLen(text, length);
}

void SysFreeString(BSTR text) {
  if (text) std::free(reinterpret_cast<std::uint32_t*>(text) - 1);
}

UINT SysStringLen(BSTR text) {
  if (!text) return 0;
  // The prefix counts bytes, hence the division; zeros inside the text count as characters.
  return reinterpret_cast<std::uint32_t*>(text)[-1] / sizeof(OLECHAR);
}

BSTR BstrFromUtf8(std::string_view utf8) {
  const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()),
                           static_cast<UINT>(text.size()));
}

std::u16string U16FromBstr(BSTR text) {
  if (!text) return {};
  return std::u16string(text, SysStringLen(text));
}

std::string Utf8FromBstr(BSTR text) {
  if (!text) return {};
  return QString::fromUtf16(text, SysStringLen(text)).toStdString();
}

bool GuidFromText(std::string_view text, GUID& out) {
  // Braces go only as a pair, 38 characters becoming 36, so the fixed positions below fit both
  // forms.
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
  if (text.size() != 36) return false;
  for (std::size_t i : {8u, 13u, 18u, 23u}) {
    if (text[i] != '-') return false;
  }
  auto hex = [&](std::size_t pos, std::size_t digits, unsigned long long& value) {
    value = 0;
    for (std::size_t i = pos; i < pos + digits; ++i) {
      const char c = text[i];
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return false;
      value = value * 16 + static_cast<unsigned>(d);
    }
    return true;
  };
  unsigned long long v;
  GUID g{};
  if (!hex(0, 8, v)) return false;
  g.Data1 = static_cast<DWORD>(v);
  if (!hex(9, 4, v)) return false;
  g.Data2 = static_cast<WORD>(v);
  if (!hex(14, 4, v)) return false;
  g.Data3 = static_cast<WORD>(v);
  // The dash at 23 splits the pairs: two bytes start at 19 and 21, the other six from 24 on.
  const std::size_t bytePos[8] = {19, 21, 24, 26, 28, 30, 32, 34};
  for (int i = 0; i < 8; ++i) {
    if (!hex(bytePos[i], 2, v)) return false;
    g.Data4[i] = static_cast<BYTE>(v);
  }
  // Assigned only once every group has parsed, so a failure leaves `out` untouched.
  out = g;
  return true;
}

std::string GuidText(const GUID& g) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                g.Data1, g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return buffer;
}
