// The full-text index of a book: every article's title, address and page text in an FTS5 table
// of the book itself ("search_index", rowid = article ID). The table keeps no copy of the text:
// its content is the view "search_source" over the articles, whose page text the SQL function
// page_text() makes from the stored markup when an excerpt is asked for. The book library keeps
// the index in step with every change inside the change's own transaction; books made before it
// existed get it on their first open (BookFile::BuildSearchIndex).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct sqlite3;

namespace book {

// Marks around each match in SearchHit::excerpt and SearchHit::markedTitle.
inline constexpr char kMatchBegin = '\x02';
inline constexpr char kMatchEnd = '\x03';

struct SearchRequest {
  std::string text;                // as typed: words, "phrases", prefix*
  bool includeRecycleBin = false;  // articles in the recycle bin only when asked for
  int limit = 50;
  int offset = 0;
};

struct SearchHit {
  std::int32_t articleId = 0;
  std::string title;
  std::string markedTitle;  // the title with its matches marked
  std::string url;
  std::uint32_t savedAt = 0;             // seconds since 1970
  std::vector<std::string> folderPath;   // names from the top level down; empty at the top
  bool inRecycleBin = false;
  std::string excerpt;  // a few words of the page around its best matches, matches marked
  double score = 0;     // lower is better; comparable between books for one query
};

struct SearchResults {
  enum class Status {
    kOk,          // hits holds the page of results asked for (possibly none)
    kNoIndex,     // the book has no complete index yet: BuildSearchIndex first
    kDamaged,     // the index answered with damage: RebuildSearchIndex
    kFailed,      // anything else (the book is busy past its time-out, the query is refused)
  };
  Status status = Status::kFailed;
  std::vector<SearchHit> hits;
};

enum class SearchIndexState { kMissing, kIncomplete, kComplete };
enum class SearchIndexHealth { kSound, kIndexDamaged, kBookDamaged };

// Progress of indexing: articles done, articles in all. Answering false stops the work after the
// batch at hand (what was indexed stays).
using IndexProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// The word splitter and page_text(), on every connection to a book; false without FTS5.
bool RegisterSearchSupport(sqlite3* db);

// The pieces the book's changes call inside their transactions. Each answers true when there is
// nothing to do because the book has no index table yet.
bool HasSearchIndexTable(sqlite3* db);
bool CreateSearchIndexTable(sqlite3* db, bool complete);
// (Re)makes the index's view of the text so that it reads the resources as the book now stores
// them (after the book took up shared resources); nothing when the book has no index yet.
bool RefreshSearchSource(sqlite3* db);
// Indexes the article as the book holds it now (its node and page), unless it is indexed.
bool IndexArticle(sqlite3* db, std::int32_t articleId);
// Takes the indexed ones among the articles out of the index, before their rows change or go.
// `ids` is a query prefix "WITH ... doomed(id) AS (...) " with ?1 bound to `id`.
bool UnindexArticles(sqlite3* db, const std::string& ids, std::int32_t id);

}  // namespace book
