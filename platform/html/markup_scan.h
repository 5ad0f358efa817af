// A small forgiving scanner over HTML markup: finds the elements (start tags) in document order
// with their attributes and the extent of their content. It is what the snapshot document needs
// to answer element queries; it does not build a tree or repair markup.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ScannedElement {
  std::string tagName;  // upper case
  // Names in lower case; values with their character references decoded.
  std::vector<std::pair<std::string, std::string>> attributes;
  std::size_t outerBegin = 0;  // position of '<'
  std::size_t innerBegin = 0;  // just after the start tag
  std::size_t innerEnd = 0;    // position of the matching end tag (innerBegin when none)
  std::size_t outerEnd = 0;    // just after the matching end tag (or the start tag)

  const std::string* Attribute(std::string_view name) const;
};

std::vector<ScannedElement> ScanElements(std::string_view markup);

// The text of markup without its tags, comments, scripts and style sheets; character references
// decoded (DecodeCharacterReferences).
std::string TextOfMarkup(std::string_view markup);
