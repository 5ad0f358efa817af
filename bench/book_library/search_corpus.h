// Real pages for the search benchmark: the HTML files of a folder tree (the machine's installed
// documentation by default), cut and mixed into articles of a book made the way books were made
// before they had a search index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench_search {

struct CorpusArticle {
  std::string title;
  std::string url;
  std::string charset;
  std::string markup;
};

// Every *.html file of at least 2 KB under the folders, read whole.
std::vector<std::string> ReadCorpus(const std::vector<std::string>& folders);

// Article `index` of the benchmark book: the start of one corpus page (up to about 30 KB, cut
// before a tag) with a passage of another, a line naming its number, and every 1,000th one a
// windows-1251 or Shift_JIS page. Article kPhraseArticle alone holds kUniquePhrase.
CorpusArticle MakeArticle(const std::vector<std::string>& corpus, int index);

inline constexpr int kPhraseArticle = 4321;
inline constexpr const char* kUniquePhrase = "the violet lighthouse keeper whistles backwards";
inline constexpr const char* kCyrillicWord = "маяка";
inline constexpr const char* kJapaneseWord = "灯台守";

// Writes `count` articles into the book at `path` (made when missing) over 20 folders, in one
// transaction of plain inserts, and leaves the book without a search index. Answers the bytes
// of markup written.
std::int64_t BuildOldBook(const std::string& path, const std::vector<std::string>& corpus, int count);

}  // namespace bench_search
