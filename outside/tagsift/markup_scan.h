// Low-level scanning of tag text shared by the tokenizer and the attribute operations.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace tagsift {

struct AttributeSpan final {
  std::size_t nameBegin = 0, nameEnd = 0;
  bool hasEquals = false;
  std::size_t valueBegin = 0, valueEnd = 0;  // without the quotes
  char quote = 0;                             // '"', '\'' or 0 for an unquoted or missing value
  std::size_t end = 0;                        // just after the value (and its closing quote)
};

struct TagExtent final {
  bool terminated = false;  // a '>' closes the tag
  std::size_t end = 0;      // just after the closing '>' when terminated
  std::size_t nameEnd = 0;  // end of the tag name
};

struct TagScan final {
  bool terminated = false;  // a '>' closes the tag
  std::size_t end = 0;      // just after the closing '>' when terminated
  std::size_t nameEnd = 0;  // end of the tag name
  std::vector<AttributeSpan> attributes;
};

inline bool IsHtmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
inline bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
bool EqualsNoCase(std::string_view a, std::string_view b);

// Scans a tag starting at `from` ("<name ..." or "</name ..."), attributes as HTML reads them:
// quotes matter only around a value after "=". Text not starting with '<' is scanned as a list
// of attributes from `from`.
TagScan ScanTag(std::string_view text, std::size_t from = 0);

// The first attribute called `name` (without case) of the tag, as ScanTag would list it, found
// without keeping the list; nullopt when the tag has none.
std::optional<AttributeSpan> FindAttributeSpan(std::string_view text, std::string_view name);

// The same scan without keeping the attributes, for the tokenizer, which needs only where the
// tag's name and the tag end.
TagExtent ScanTagExtent(std::string_view text, std::size_t from);

}  // namespace tagsift
