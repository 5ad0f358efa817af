#include "outside/quillbox_api/search_index.h"

#include "outside/quillbox_api/book_schema.h"
#include "outside/quillbox_api/page_text.h"
#include "outside/quillbox_api/search_index_work.h"
#include "outside/quillbox_api/search_tokenizer.h"
#include "outside/quillbox_api/sqlite_statement.h"
#include "shared_capture/book_client/book_records.h"

#include <sqlite3.h>

#include <array>

namespace book {
namespace {

// The text of an article is its page's and then its frames' (stored as text/html resources, in
// UTF-8 unless they start with a byte-order mark). A frame's bytes are its row's own in a book of
// version 1 and in rows saved before sharing, else the shared resource's it names.
std::string SearchSourceView(bool sharedResources) {
  const char* frameBytes = sharedResources
                               ? "CASE WHEN resources.blob_id IS NULL THEN resources.bytes ELSE "
                                 "(SELECT bytes FROM resource_blobs WHERE resource_blobs.id = "
                                 "resources.blob_id) END"
                               : "resources.bytes";
  return std::string(
             "CREATE VIEW search_source AS SELECT pages.article_id AS article_id, nodes.name AS "
             "title, pages.url AS url, page_text(pages.markup, pages.charset) || coalesce(' ' || ("
             "SELECT group_concat(text, ' ') FROM (SELECT page_text(") +
         frameBytes +
         ", '') AS text FROM resources WHERE resources.article_id = pages.article_id AND "
         "resources.mime_type = 'text/html' ORDER BY resources.seq)), '') AS body "
         "FROM pages JOIN nodes ON nodes.id = pages.article_id";
}

// Title and address weigh more than a word somewhere in the text.
constexpr const char* kCreateTable =
    "CREATE VIRTUAL TABLE search_index USING fts5(title, url, body, content = 'search_source', "
    "content_rowid = 'article_id', tokenize = 'book_words unicode61 remove_diacritics 2');"
    "INSERT INTO search_index(search_index, rank) VALUES ('rank', 'bm25(8.0, 3.0, 1.0)');";

constexpr const char* kNotIndexed =
    "NOT EXISTS (SELECT 1 FROM search_index_docsize WHERE search_index_docsize.id = article_id)";

constexpr const char* kCompleteMarker =
    "INSERT OR REPLACE INTO book_meta(key, value) VALUES ('search_index', 'complete')";

// The tables that hold the articles; damage there is never repaired by touching them. Books of
// version 1 have no resource_blobs.
constexpr std::array<const char*, 7> kArticleTables = {
    "book_meta", "nodes", "summary", "properties", "pages", "resources", "resource_blobs"};
// The table of the index, the tables FTS5 keeps it in, and the view of its content.
constexpr std::array<const char*, 6> kIndexTables = {
    "search_index",         "search_index_data",   "search_index_idx",
    "search_index_docsize", "search_index_config", "search_source"};

// Articles indexed per transaction while a book is indexed, so that other writers get their
// turn and progress moves.
constexpr int kBatchArticles = 64;

bool HasTable(sqlite3* db, const char* name) {
  SqliteStatement table(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1");
  return table.Bind(1, name).Step() == SQLITE_ROW;
}

bool QuickCheck(sqlite3* db, const std::string& table) {
  const std::string sql = table.empty() ? "PRAGMA quick_check(1)" : "PRAGMA quick_check(" + table + ")";
  SqliteStatement check(db, sql.c_str());
  return check.Step() == SQLITE_ROW && check.Text(0) == "ok";
}

std::int64_t Count(sqlite3* db, const char* sql) {
  SqliteStatement count(db, sql);
  return count.Step() == SQLITE_ROW ? count.Int(0) : -1;
}

// One batch of articles that are not in the index yet, in one immediate transaction; the batch
// that finds none left marks the index complete. Answers the number indexed, -1 on failure.
int IndexBatch(sqlite3* db) {
  if (!Exec(db, "BEGIN IMMEDIATE")) return -1;
  int indexed = 0;
  bool ok;
  {
    const std::string sql = std::string("INSERT INTO search_index(rowid, title, url, body) "
                                        "SELECT article_id, title, url, body FROM search_source WHERE ") +
                            kNotIndexed + " ORDER BY article_id LIMIT ?1";
    SqliteStatement batch(db, sql.c_str());
    ok = batch.Bind(1, kBatchArticles).Run();
    indexed = ok ? sqlite3_changes(db) : 0;
    if (ok && indexed == 0) ok = Exec(db, kCompleteMarker);
  }
  if (ok && Exec(db, "COMMIT")) return indexed;
  Exec(db, "ROLLBACK");
  return -1;
}

void PageTextFunction(sqlite3_context* context, int, sqlite3_value** values) {
  const auto* markup = static_cast<const char*>(sqlite3_value_blob(values[0]));
  const int markupLength = sqlite3_value_bytes(values[0]);
  const auto* charset = reinterpret_cast<const char*>(sqlite3_value_text(values[1]));
  const int charsetLength = sqlite3_value_bytes(values[1]);
  try {
    const std::string text = PageText(std::string_view(markup ? markup : "", static_cast<std::size_t>(markupLength)),
                                      std::string_view(charset ? charset : "", static_cast<std::size_t>(charsetLength)));
    sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  } catch (...) {
    sqlite3_result_error_nomem(context);
  }
}

// Takes the index out of the schema without reading its pages (they may be unreadable), then
// rebuilds the file without them. The articles are copied as they are.
bool ForgetUnreadableIndex(sqlite3* db) {
  if (!Exec(db, "BEGIN IMMEDIATE")) return false;
  bool ok = Exec(db, "PRAGMA writable_schema = ON");
  for (const char* table : kIndexTables) {
    SqliteStatement remove(db, "DELETE FROM sqlite_schema WHERE tbl_name = ?1");
    ok = ok && remove.Bind(1, table).Run();
  }
  ok = ok && Exec(db, "DELETE FROM book_meta WHERE key = 'search_index'");
  // Other connections and this one must read the schema again.
  const std::int64_t version = Count(db, "PRAGMA schema_version");
  const std::string bump = "PRAGMA schema_version = " + std::to_string(version + 1);
  ok = ok && version >= 0 && Exec(db, bump.c_str());
  Exec(db, "PRAGMA writable_schema = OFF");
  if (!ok || !Exec(db, "COMMIT")) {
    Exec(db, "ROLLBACK");
    return false;
  }
  return Exec(db, "VACUUM");
}

}  // namespace

bool HasSearchIndexTable(sqlite3* db) {
  return HasTable(db, "search_index");
}

bool CreateSearchIndexTable(sqlite3* db, bool complete) {
  return Exec(db, SearchSourceView(HasSharedResources(db)).c_str()) && Exec(db, kCreateTable) &&
         (!complete || Exec(db, kCompleteMarker));
}

bool RefreshSearchSource(sqlite3* db) {
  if (!HasSearchIndexTable(db)) return true;
  return Exec(db, "DROP VIEW IF EXISTS search_source") &&
         Exec(db, SearchSourceView(HasSharedResources(db)).c_str());
}

bool RegisterSearchSupport(sqlite3* db) {
  return RegisterSearchTokenizer(db) &&
         sqlite3_create_function(db, "page_text", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                 PageTextFunction, nullptr, nullptr) == SQLITE_OK;
}

bool IndexArticle(sqlite3* db, std::int32_t articleId) {
  if (!HasSearchIndexTable(db)) return true;
  const std::string sql = std::string("INSERT INTO search_index(rowid, title, url, body) "
                                      "SELECT article_id, title, url, body FROM search_source "
                                      "WHERE article_id = ?1 AND ") + kNotIndexed;
  SqliteStatement insert(db, sql.c_str());
  return insert.Bind(1, articleId).Run();
}

bool UnindexArticles(sqlite3* db, const std::string& ids, std::int32_t id) {
  if (!HasSearchIndexTable(db)) return true;
  // An external-content index forgets a row only when told the exact values it indexed, and
  // must never be told of a row it does not hold.
  const std::string sql = ids + "INSERT INTO search_index(search_index, rowid, title, url, body) "
                                "SELECT 'delete', article_id, title, url, body FROM search_source "
                                "WHERE article_id IN (SELECT id FROM doomed) AND NOT " + kNotIndexed;
  SqliteStatement remove(db, sql.c_str());
  return remove.Bind(1, id).Run();
}

SearchIndexState IndexStateOf(sqlite3* db) {
  if (!HasSearchIndexTable(db)) return SearchIndexState::kMissing;
  SqliteStatement marker(db, "SELECT value FROM book_meta WHERE key = 'search_index'");
  return marker.Step() == SQLITE_ROW && marker.Text(0) == "complete" ? SearchIndexState::kComplete
                                                                      : SearchIndexState::kIncomplete;
}

bool BuildIndex(sqlite3* db, const IndexProgress& progress) {
  if (IndexStateOf(db) == SearchIndexState::kComplete) return true;
  // A damaged file is never written.
  if (!QuickCheck(db, "")) return false;
  if (!HasSearchIndexTable(db)) {
    if (!Exec(db, "BEGIN IMMEDIATE")) return false;
    // Another process may have made it meanwhile.
    if (!HasSearchIndexTable(db) && !CreateSearchIndexTable(db, false)) {
      Exec(db, "ROLLBACK");
      return false;
    }
    if (!Exec(db, "COMMIT")) return false;
  }
  const std::int64_t total = Count(db, "SELECT COUNT(*) FROM pages");
  std::int64_t done = Count(db, "SELECT COUNT(*) FROM search_index_docsize");
  if (total < 0 || done < 0) return false;
  if (progress && !progress(std::min(done, total), total)) return false;
  for (;;) {
    const int indexed = IndexBatch(db);
    if (indexed < 0) return false;
    if (indexed == 0) return true;
    done += indexed;
    if (progress && !progress(std::min(done, total), total)) return false;
  }
}

SearchIndexHealth CheckIndex(sqlite3* db, bool thorough) {
  if (!QuickCheck(db, "")) {
    for (const char* table : kArticleTables) {
      if (HasTable(db, table) && !QuickCheck(db, table)) return SearchIndexHealth::kBookDamaged;
    }
    return SearchIndexHealth::kIndexDamaged;
  }
  if (!HasSearchIndexTable(db)) return SearchIndexHealth::kSound;
  // Every index row belongs to an article, and FTS5 finds its own structure whole.
  if (Count(db, "SELECT COUNT(*) FROM search_index_docsize WHERE id NOT IN (SELECT article_id FROM pages)") != 0)
    return SearchIndexHealth::kIndexDamaged;
  // The thorough check reads the whole index and all its text again; the quick one only makes
  // FTS5 read its structure and look a word up in every segment.
  const char* probe = thorough ? "INSERT INTO search_index(search_index) VALUES ('integrity-check')"
                               : "SELECT COUNT(*) FROM search_index WHERE search_index MATCH 'qzxjvk'";
  return Exec(db, probe) ? SearchIndexHealth::kSound : SearchIndexHealth::kIndexDamaged;
}

bool RebuildIndex(sqlite3* db, const IndexProgress& progress) {
  if (CheckIndex(db, false) == SearchIndexHealth::kBookDamaged) return false;
  bool dropped = false;
  if (Exec(db, "BEGIN IMMEDIATE")) {
    dropped = Exec(db, "DROP TABLE IF EXISTS search_index") &&
              Exec(db, "DROP VIEW IF EXISTS search_source") &&
              Exec(db, "DELETE FROM book_meta WHERE key = 'search_index'") && Exec(db, "COMMIT");
    if (!dropped) Exec(db, "ROLLBACK");
  }
  if (!dropped && !ForgetUnreadableIndex(db)) return false;
  return BuildIndex(db, progress);
}

}  // namespace book
