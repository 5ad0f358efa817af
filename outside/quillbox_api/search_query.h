// What a person types into a search field, as a full-text query of the index: words (all must
// occur), "phrases in quotes", and words ending in * for every word that begins so. Nothing the
// person types is read as an operator of the index's own query language.
#pragma once

#include <string>
#include <string_view>

namespace book {

// The FTS5 query; empty when the text holds no word (nothing to search for).
std::string FullTextQuery(std::string_view typed);

}  // namespace book
