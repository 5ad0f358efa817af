#include "outside/tagsift/markup_scan.h"

namespace tagsift {
namespace {

// The one reading of a tag's attributes that ScanTag and ScanTagExtent share: fills `extent`
// and hands every attribute to `onAttribute` in order.
template <typename OnAttribute>
void WalkTag(std::string_view s, std::size_t from, TagExtent& extent, OnAttribute&& onAttribute) {
  const std::size_t n = s.size();
  std::size_t i = from;
  if (i < n && s[i] == '<') {
    ++i;
    if (i < n && s[i] == '/') ++i;
    while (i < n && !IsHtmlSpace(s[i]) && s[i] != '/' && s[i] != '>') ++i;
  }
  extent.nameEnd = i;
  for (;;) {
    while (i < n && (IsHtmlSpace(s[i]) || s[i] == '/')) ++i;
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
    while (i < n && !IsHtmlSpace(s[i]) && s[i] != '/' && s[i] != '>' && s[i] != '=') ++i;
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
        while (i < n && !IsHtmlSpace(s[i]) && s[i] != '>') ++i;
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

TagExtent ScanTagExtent(std::string_view s, std::size_t from) {
  TagExtent extent;
  WalkTag(s, from, extent, [](const AttributeSpan&) {});
  return extent;
}

}  // namespace tagsift
