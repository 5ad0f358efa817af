// Splitting a page into text and markup pieces, in document order, losing no byte.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tagsift {

struct Piece final {
  bool isTag = false;
  std::string_view text;  // the exact bytes of the piece
  int kind = 0;           // TagsiftKind of a tag; 0 for text
  std::string name;       // lower-case tag name of a tag ("!--", "!", "?" for non-elements)
};

// Calls `onPiece` for every piece of `page`; the pieces' texts concatenated give `page` back.
void Tokenize(std::string_view page, const std::function<void(const Piece&)>& onPiece);

// The TagsiftKind of a tag by its lower-case name; every end tag is TAGSIFT_END_TAG.
int KindOfTag(std::string_view lowerName, bool isEndTag);

}  // namespace tagsift
