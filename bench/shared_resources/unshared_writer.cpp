/*
 * Builds a book whose articles each carry their own copy of every resource, and saves articles
 * into it with plain SQLite calls. CreateUnsharedBook has to run first, because SaveUnshared opens
 * the file without permission to create it. Each save uses its own connection and one transaction:
 * it picks the next ID, and SaveRows then checks the database and writes the node, page, resources
 * and index. A failure in any of these steps rolls the whole article back and is reported as ID 0.
 */
#include "bench/shared_resources/unshared_writer.h"

#include "outside/quillbox_api/search_index.h"
#include "tests/outside/quillbox_api/unshared_books.h"

#include <sqlite3.h>

#include <ctime>

namespace bench_sharing {
namespace {

bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Prepares, binds, steps once and finalizes. A statement that does not run to SQLITE_DONE, for
// example on a broken constraint, gives false.
bool Insert(sqlite3* db, const char* sql, const auto& bind) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return false;
  bind(statement);
  const bool done = sqlite3_step(statement) == SQLITE_DONE;
  sqlite3_finalize(statement);
  return done;
}

void Text(sqlite3_stmt* statement, int index, const std::string& text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// SQLITE_STATIC makes SQLite keep the pointer instead of copying. The bytes bound here belong to
// the article, which outlives the statement.
void Blob(sqlite3_stmt* statement, int index, const std::string& bytes) {
  sqlite3_bind_blob64(statement, index, bytes.data(), bytes.size(), SQLITE_STATIC);
}

bool SaveRows(sqlite3* db, std::int32_t id, const book::ArticleContent& article) {
  sqlite3_stmt* check = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr);
  // If preparing failed, stepping the null statement returns an error code, so the check counts as
  // not passed. The text is read after a row has arrived.
  const bool sound = sqlite3_step(check) == SQLITE_ROW &&
                     std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
  sqlite3_finalize(check);
  if (!sound) return false;
  const auto now = static_cast<std::int64_t>(std::time(nullptr));
  // The new node goes last under parent 0: with order keys 1 and 2 present it gets 3, and with
  // none it gets 1. IDs from 1000000000 up are left out of the maximum.
  if (!Insert(db,
              "INSERT INTO nodes(id, parent_id, kind, order_key, secondary_key, name, url) "
              "VALUES (?1, 0, 1, (SELECT COALESCE(MAX(order_key), 0) + 1 FROM nodes WHERE "
              "parent_id = 0 AND id < 1000000000), ?2, ?3, ?4)",
              [&](sqlite3_stmt* s) {
                sqlite3_bind_int(s, 1, id);
                sqlite3_bind_int64(s, 2, now);
                Text(s, 3, book::FitName(article.title));
                Text(s, 4, article.url);
              }) ||
      !Insert(db, "INSERT INTO pages(article_id, url, title, charset, markup) VALUES (?1, ?2, ?3, ?4, ?5)",
              [&](sqlite3_stmt* s) {
                sqlite3_bind_int(s, 1, id);
                Text(s, 2, article.url);
                Text(s, 3, article.title);
                Text(s, 4, article.charset);
                Blob(s, 5, article.markup);
              }))
    return false;
  int seq = 0;
  for (const PageResource& resource : article.resources) {
    // No lookup for equal bytes: an image used by three articles is stored three times.
    if (!Insert(db, "INSERT INTO resources(article_id, seq, url, mime_type, bytes) VALUES (?1, ?2, ?3, ?4, ?5)",
                [&](sqlite3_stmt* s) {
                  sqlite3_bind_int(s, 1, id);
                  sqlite3_bind_int(s, 2, seq++);
                  Text(s, 3, resource.url);
                  Text(s, 4, resource.mimeType);
                  Blob(s, 5, resource.bytes);
                }))
      return false;
  }
  // Runs after the inserts because it gets just the connection and the ID, and inside the
  // transaction so that a failure here undoes the rows too.
  return book::IndexArticle(db, id);
}

}  // namespace

bool CreateUnsharedBook(const std::string& path) {
  return book::BookFile::Open(path, book::OpenMode::kCreateIfMissing) != nullptr &&
         MakeBookAsBeforeSharing(path);
}

std::int32_t SaveUnshared(const std::string& path, const book::ArticleContent& article) {
  sqlite3* db = nullptr;
  // SQLite can hand back a connection even when opening fails, so it is closed on that path as
  // well.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return 0;
  }
  sqlite3_busy_timeout(db, 30000);
  book::RegisterSearchSupport(db);
  std::int32_t id = 0;
  // Takes the write lock before the highest ID is read, so no other writer can claim the same ID
  // in between.
  if (Exec(db, "BEGIN IMMEDIATE")) {
    sqlite3_stmt* next = nullptr;
    sqlite3_prepare_v2(db, "SELECT COALESCE(MAX(id), 0) + 1 FROM nodes WHERE id < 1000000000", -1, &next, nullptr);
    if (sqlite3_step(next) == SQLITE_ROW) id = sqlite3_column_int(next, 0);
    sqlite3_finalize(next);
    if (id == 0 || !SaveRows(db, id, article) || !Exec(db, "COMMIT")) {
      Exec(db, "ROLLBACK");
      id = 0;
    }
  }
  sqlite3_close(db);
  return id;
}

}  // namespace bench_sharing
