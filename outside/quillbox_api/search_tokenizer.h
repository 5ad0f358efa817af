// The word splitter of the search index, registered on every connection to a book as the FTS5
// tokenizer "book_words". It wraps another tokenizer named in its arguments (the index uses
// unicode61 with remove_diacritics 2, so case and accents never matter) and splits what that one
// takes as a word wherever Chinese, Japanese or Korean letters stand: those scripts write no
// spaces, so each such letter is a word of its own and a word of the query becomes a phrase of
// letters, found wherever those letters stand in a row.
#pragma once

struct sqlite3;

namespace book {

inline constexpr const char* kSearchTokenizerName = "book_words";

// False when the connection has no FTS5.
bool RegisterSearchTokenizer(sqlite3* db);

}  // namespace book
