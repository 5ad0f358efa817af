#include "outside/tagsift/markup_scan.h"

namespace tagsift {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

TagScan ScanTag(std::string_view s, std::size_t from) {
  TagScan scan;
  const std::size_t n = s.size();
  std::size_t i = from;
  if (i < n && s[i] == '<') {
    ++i;
    if (i < n && s[i] == '/') ++i;
    while (i < n && !IsHtmlSpace(s[i]) && s[i] != '/' && s[i] != '>') ++i;
  }
  scan.nameEnd = i;
  for (;;) {
    while (i < n && (IsHtmlSpace(s[i]) || s[i] == '/')) ++i;
    if (i >= n) {
      scan.end = n;
      return scan;
    }
    if (s[i] == '>') {
      scan.terminated = true;
      scan.end = i + 1;
      return scan;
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
          scan.end = n;
          return scan;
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
    scan.attributes.push_back(attribute);
  }
}

}  // namespace tagsift
