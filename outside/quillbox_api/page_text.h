// The readable text of a stored page, for the search index: the markup decoded by the charset it
// was stored in, without tags, comments, scripts and styles.
#pragma once

#include <string>
#include <string_view>

namespace book {

// The markup as UTF-8, decoded as the extractor decodes it (StoredMarkupAsUtf8); bytes that are
// still not valid UTF-8 become U+FFFD.
std::string DecodeStoredMarkup(std::string_view markup, std::string_view charset);

// The text a reader sees: character references decoded, words of neighbouring blocks kept apart,
// runs of white space, no-break spaces and control characters made one space.
std::string PageText(std::string_view markup, std::string_view charset);

}  // namespace book
