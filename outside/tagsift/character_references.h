// Character references in attribute values.
#pragma once

#include <string>
#include <string_view>

namespace tagsift {

// Decodes "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&nbsp;" and numeric references (as
// UTF-8); anything else stays as written.
std::string DecodeCharacterReferences(std::string_view text);

// Writes '&' and the quote character (or both quotes for an unquoted value) as references.
std::string EscapeForAttribute(std::string_view value, char quote);

}  // namespace tagsift
