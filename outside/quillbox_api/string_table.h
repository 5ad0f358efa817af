// The library's texts by key, read from "QuillboxAPI.<language>.ini" beside the library (section
// [Strings]), with the English file as the fallback for keys a translation lacks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace book {

// Looks a key up in the table files of `folder` for `language` ("de", "fr"; empty = English).
std::optional<std::string> LookUpText(const std::string& folder, const std::string& language,
                                      std::string_view key);

// The two-letter language of the user's locale (LC_ALL, LC_MESSAGES, LANG), or empty.
std::string UserLanguage();

}  // namespace book
