// The readable text of a stored page, for the search index: the markup decoded by the charset it
// was stored in, without tags, comments, scripts and styles.
#pragma once

#include <string>
#include <string_view>

namespace book {

// The markup as UTF-8: a byte-order mark wins, then `charset` (a name of the charset table or
// any name iconv knows); an empty or unknown charset is read as UTF-8. Bytes that are not valid
// in the charset become U+FFFD.
std::string DecodeStoredMarkup(std::string_view markup, std::string_view charset);

// The text a reader sees: character references decoded, words of neighbouring blocks kept apart,
// runs of white space, no-break spaces and control characters made one space.
std::string PageText(std::string_view markup, std::string_view charset);

}  // namespace book
