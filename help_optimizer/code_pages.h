// Converting attribute values between a page's code page and the system's (UTF-8).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace helpslim {

// `text` converted from code page `from` to UTF-8, or back with ToPageCodePage. Code page 0 (no
// or unknown charset) and 65001 leave the text as it is; nullopt when the bytes do not convert.
std::optional<std::string> FromPageCodePage(std::string_view text, unsigned from);
std::optional<std::string> ToPageCodePage(std::string_view text, unsigned to);

}  // namespace helpslim
