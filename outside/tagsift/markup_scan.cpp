#include "outside/tagsift/markup_scan.h"

#include <array>

namespace tagsift {
namespace {

// The bytes that end a tag name, an attribute name or an unquoted value, by class, so that the
// loops below, which run over every byte of every tag, look each byte up once instead of
// comparing it with each of those characters.
enum ScanClass : unsigned char { kSpace = 1, kSlash = 2, kGreater = 4, kEquals = 8 };

constexpr std::array<unsigned char, 256> kScanClasses = [] {
  std::array<unsigned char, 256> classes{};
  for (char c : {' ', '\t', '\n', '\r', '\f'}) classes[static_cast<unsigned char>(c)] = kSpace;
  classes['/'] = kSlash;
  classes['>'] = kGreater;
  classes['='] = kEquals;
  return classes;
}();

inline bool IsIn(char c, unsigned classes) {
  return (kScanClasses[static_cast<unsigned char>(c)] & classes) != 0;
}

// The one reading of a tag's attributes that ScanTag and ScanTagExtent share: fills `extent`
// and hands every attribute to `onAttribute` in order.
template <typename OnAttribute>
void WalkTag(std::string_view s, std::size_t from, TagExtent& extent, OnAttribute&& onAttribute) {
  const std::size_t n = s.size();
  std::size_t i = from;
  if (i < n && s[i] == '<') {
    ++i;
    if (i < n && s[i] == '/') ++i;
    while (i < n && !IsIn(s[i], kSpace | kSlash | kGreater)) ++i;
  }
  extent.nameEnd = i;
  for (;;) {
    while (i < n && IsIn(s[i], kSpace | kSlash)) ++i;
    if (i >= n) {
      extent.end = n;
      return;
    }
    if (s[i] == '>') {
      extent.terminated = true;
      extent.end = i + 1;
      return;
    }
    AttributeSpan attribute;
    attribute.nameBegin = i++;  // a leading '=' belongs to the name
    while (i < n && !IsIn(s[i], kSpace | kSlash | kGreater | kEquals)) ++i;
    attribute.nameEnd = i;
    std::size_t afterName = i;
    while (i < n && IsHtmlSpace(s[i])) ++i;
    if (i < n && s[i] == '=') {
      attribute.hasEquals = true;
      ++i;
      while (i < n && IsHtmlSpace(s[i])) ++i;
      if (i < n && (s[i] == '"' || s[i] == '\'')) {
        attribute.quote = s[i];
        attribute.valueBegin = i + 1;
        const std::size_t close = s.find(attribute.quote, attribute.valueBegin);
        if (close == std::string_view::npos) {
          extent.end = n;
          return;
        }
        attribute.valueEnd = close;
        i = close + 1;
      } else {
        attribute.valueBegin = i;
        while (i < n && !IsIn(s[i], kSpace | kGreater)) ++i;
        attribute.valueEnd = i;
      }
      attribute.end = i;
    } else {
      attribute.valueBegin = attribute.valueEnd = attribute.end = afterName;
      i = afterName;
    }
    onAttribute(attribute);
  }
}

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

TagScan ScanTag(std::string_view s, std::size_t from) {
  TagScan scan;
  scan.attributes.reserve(8);  // most tags have fewer; saves the regrowth of a small vector
  TagExtent extent;
  WalkTag(s, from, extent,
          [&scan](const AttributeSpan& attribute) { scan.attributes.push_back(attribute); });
  scan.terminated = extent.terminated;
  scan.end = extent.end;
  scan.nameEnd = extent.nameEnd;
  return scan;
}

std::optional<AttributeSpan> FindAttributeSpan(std::string_view s, std::string_view name) {
  std::optional<AttributeSpan> found;
  TagExtent extent;
  WalkTag(s, 0, extent, [&](const AttributeSpan& attribute) {
    if (!found && EqualsNoCase(s.substr(attribute.nameBegin, attribute.nameEnd - attribute.nameBegin),
                               name)) {
      found = attribute;
    }
  });
  return found;
}

TagExtent ScanTagExtent(std::string_view s, std::size_t from) {
  TagExtent extent;
  WalkTag(s, from, extent, [](const AttributeSpan&) {});
  return extent;
}

}  // namespace tagsift
