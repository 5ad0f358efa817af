/*
 * Answers one search on an open book: the typed text becomes a full-text query, which runs on the
 * index joined with the article nodes and yields one hit per row, best rank first. RunSearch asks
 * IndexStateOf for a complete index before anything else, then holds one transaction while it
 * steps through the rows and FolderPath walks up from each hit's parent. An error while stepping
 * drops the hits gathered so far and decides the status instead.
 */
#include "outside/quillbox_api/search_index_work.h"
#include "outside/quillbox_api/search_query.h"
#include "outside/quillbox_api/sqlite_statement.h"
#include "shared_capture/book_client/book_records.h"

#include <sqlite3.h>

#include <algorithm>

namespace book {
namespace {

// The articles in the recycle bin and below it.
constexpr const char* kBinned =
    "WITH RECURSIVE binned(id) AS (SELECT 1000000000 UNION ALL "
    "SELECT nodes.id FROM nodes JOIN binned ON nodes.parent_id = binned.id) ";

// Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
// 0xFF is 11, SQLITE_CORRUPT.
bool IsDamage(int code) { return (code & 0xFF) == SQLITE_CORRUPT || (code & 0xFF) == SQLITE_NOTADB; }

// Names of the folders above a node, from the top level down.
std::vector<std::string> FolderPath(sqlite3* db, std::int32_t parentId) {
  std::vector<std::string> path;
  // The step limit ends the walk should parents form a loop; a parent without a row ends it too,
  // with the names found so far.
  for (int steps = 0; parentId != kBookTopLevelId && steps < 10000; ++steps) {
    SqliteStatement step(db, "SELECT parent_id, name FROM nodes WHERE id = ?1");
    step.Bind(1, parentId);
    if (step.Step() != SQLITE_ROW) break;
    path.push_back(step.Text(1));
    parentId = static_cast<std::int32_t>(step.Int(0));
  }
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace

SearchResults RunSearch(sqlite3* db, const SearchRequest& request) {
  SearchResults results;
  if (IndexStateOf(db) != SearchIndexState::kComplete) {
    results.status = SearchResults::Status::kNoIndex;
    return results;
  }
  const std::string query = FullTextQuery(request.text);
  results.status = SearchResults::Status::kOk;
  // SQLite takes a negative LIMIT as no limit at all, so such a request must stop here; it counts
  // as a success without hits.
  if (query.empty() || request.limit <= 0) return results;
  std::string sql = std::string(kBinned) +
                    "SELECT search_index.rowid, nodes.name, "
                    "highlight(search_index, 0, char(2), char(3)), search_index.url, "
                    "snippet(search_index, 2, char(2), char(3), '…', 24), nodes.secondary_key, "
                    "nodes.parent_id, search_index.rowid IN binned, rank "
                    "FROM search_index JOIN nodes ON nodes.id = search_index.rowid "
                    "WHERE search_index MATCH ?1 ";
  if (!request.includeRecycleBin) sql += "AND search_index.rowid NOT IN binned ";
  sql += "ORDER BY rank LIMIT ?2 OFFSET ?3";
  // One read transaction: the hits and their folders come from one state of the book.
  if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
    // SQLite refuses BEGIN inside an open transaction, so a caller already in one gets this
    // answer.
    results.status = SearchResults::Status::kFailed;
    return results;
  }
  {
    // The inner block finalizes the search before COMMIT; a read still in progress would keep the
    // read transaction open.
    SqliteStatement search(db, sql.c_str());
    search.Bind(1, query).Bind(2, request.limit).Bind(3, std::max(0, request.offset));
    int step;
    while ((step = search.Step()) == SQLITE_ROW) {
      SearchHit hit;
      hit.articleId = static_cast<std::int32_t>(search.Int(0));
      hit.title = search.Text(1);
      hit.markedTitle = search.Text(2);
      hit.url = search.Text(3);
      hit.excerpt = search.Text(4);
      hit.savedAt = static_cast<std::uint32_t>(search.Int(5));
      hit.folderPath = FolderPath(db, static_cast<std::int32_t>(search.Int(6)));
      hit.inRecycleBin = search.Int(7) != 0;
      hit.score = search.Real(8);
      results.hits.push_back(std::move(hit));
    }
    if (step != SQLITE_DONE) {
      results.hits.clear();
      // Read before COMMIT, which would replace the code. A statement that failed to prepare ends
      // here too, through Step's SQLITE_ERROR.
      const int code = sqlite3_extended_errcode(db);
      results.status = IsDamage(code)
                           ? SearchResults::Status::kDamaged
                           : SearchResults::Status::kFailed;
    }
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  return results;
}

}  // namespace book
