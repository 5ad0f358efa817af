#include "outside/quillbox_api/book_schema.h"

#include "outside/quillbox_api/search_index.h"
#include "outside/quillbox_api/sqlite_statement.h"
#include "shared_capture/book_client/book_records.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <array>
#include <ctime>
#include <fstream>

namespace book {
namespace {

std::uint32_t BigEndian(const unsigned char* bytes, int width) {
  std::uint32_t value = 0;
  for (int i = 0; i < width; ++i) value = (value << 8) | bytes[i];
  return value;
}

constexpr const char* kSchema = R"sql(
CREATE TABLE book_meta(
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
) WITHOUT ROWID;
CREATE TABLE nodes(
  id INTEGER PRIMARY KEY,
  parent_id INTEGER NOT NULL,
  kind INTEGER NOT NULL,
  order_key INTEGER NOT NULL,
  secondary_key INTEGER NOT NULL,
  child_sort_mode INTEGER NOT NULL DEFAULT 0,
  name TEXT NOT NULL,
  password TEXT NOT NULL DEFAULT '',
  url TEXT NOT NULL DEFAULT ''
);
CREATE INDEX nodes_by_parent ON nodes(parent_id, order_key);
CREATE TABLE summary(
  slot INTEGER PRIMARY KEY CHECK (slot BETWEEN 0 AND 8),
  text TEXT NOT NULL
);
CREATE TABLE properties(
  slot INTEGER PRIMARY KEY CHECK (slot BETWEEN 0 AND 6),
  value INTEGER NOT NULL
);
CREATE TABLE pages(
  article_id INTEGER PRIMARY KEY,
  url TEXT NOT NULL,
  title TEXT NOT NULL,
  charset TEXT NOT NULL,
  markup BLOB NOT NULL,
  http_status INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE resources(
  article_id INTEGER NOT NULL,
  seq INTEGER NOT NULL,
  url TEXT NOT NULL,
  mime_type TEXT NOT NULL,
  bytes BLOB NOT NULL,
  PRIMARY KEY (article_id, seq)
);
INSERT INTO book_meta(key, value) VALUES ('format', 'quillbox-book'), ('password', '');
)sql";

// Each distinct resource once, by the SHA-256 digest of its bytes; an article's row in
// `resources` names it in `blob_id` and keeps its own address and type (the same font may come
// from two addresses). Rows with no `blob_id` hold their bytes themselves (articles saved
// before resources were shared).
constexpr const char* kSharedResources = R"sql(
ALTER TABLE resources ADD COLUMN blob_id INTEGER;
CREATE TABLE resource_blobs(
  id INTEGER PRIMARY KEY,
  digest BLOB NOT NULL UNIQUE,
  bytes BLOB NOT NULL
);
CREATE INDEX resources_by_blob ON resources(blob_id) WHERE blob_id IS NOT NULL;
)sql";

}  // namespace

FileState InspectFile(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return errno == ENOENT ? FileState::kMissing : FileState::kNotABook;
  if (!S_ISREG(info.st_mode)) return FileState::kNotABook;
  std::array<unsigned char, 100> header{};
  std::ifstream in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return FileState::kNotABook;
  static const char kMagic[] = "SQLite format 3";
  for (int i = 0; i < 16; ++i) {
    if (header[i] != static_cast<unsigned char>(kMagic[i])) return FileState::kNotABook;
  }
  if (BigEndian(&header[68], 4) != kApplicationId) return FileState::kNotABook;
  std::uint32_t pageSize = BigEndian(&header[16], 2);
  if (pageSize == 1) pageSize = 65536;
  if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return FileState::kNotABook;
  // While a write-ahead log is beside the file, other connections are at work and copy pages
  // into the file at any moment, so its size says nothing; the database checks itself then.
  // Otherwise the size is taken after the header was read: a book only grows, so every page the
  // header counts must be there by then.
  struct stat log {};
  if (stat((path + "-wal").c_str(), &log) == 0) return FileState::kBook;
  if (stat(path.c_str(), &info) != 0) return FileState::kNotABook;
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size % pageSize != 0) return FileState::kNotABook;
  // The page count in the header is trustworthy only when written by the same change as the
  // change counter.
  if (BigEndian(&header[92], 4) == BigEndian(&header[24], 4)) {
    const std::uint64_t pages = BigEndian(&header[28], 4);
    if (pages * pageSize > size) return FileState::kNotABook;
  }
  return FileState::kBook;
}

bool CreateSchema(sqlite3* db) {
  if (!Exec(db, kSchema) || !EnsureSharedResources(db)) return false;
  const auto now = static_cast<std::int64_t>(std::time(nullptr));
  SqliteStatement bin(db,
                      "INSERT INTO nodes(id, parent_id, kind, order_key, secondary_key, name) "
                      "VALUES (?1, 0, 0, 4294967295, ?2, 'Recycle bin')");
  if (!bin.Bind(1, kRecycleBinId).Bind(2, now).Run()) return false;
  for (int slot = 0; slot < 9; ++slot) {
    SqliteStatement entry(db, "INSERT INTO summary(slot, text) VALUES (?1, '')");
    if (!entry.Bind(1, slot).Run()) return false;
  }
  for (int slot = 0; slot < 7; ++slot) {
    SqliteStatement word(db, "INSERT INTO properties(slot, value) VALUES (?1, 0)");
    if (!word.Bind(1, slot).Run()) return false;
  }
  return Exec(db, "PRAGMA application_id = " + std::to_string(kApplicationId));
}

bool HasSharedResources(sqlite3* db) {
  return SqliteStatement(db, "SELECT blob_id FROM resources LIMIT 0").Ok();
}

bool EnsureSharedResources(sqlite3* db) {
  if (HasSharedResources(db)) return true;
  // The version goes up with the tables, so a library that knows only version 1 refuses the
  // book instead of extracting the shared rows' empty bytes.
  return Exec(db, kSharedResources) && RefreshSearchSource(db) &&
         Exec(db, "PRAGMA user_version = " + std::to_string(kSchemaVersion));
}

bool EnsurePageStatusColumn(sqlite3* db) {
  if (SqliteStatement(db, "SELECT http_status FROM pages LIMIT 0").Ok()) return true;
  return sqlite3_exec(db, "ALTER TABLE pages ADD COLUMN http_status INTEGER NOT NULL DEFAULT 0",
                      nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool HasBookSchema(sqlite3* db) {
  SqliteStatement version(db, "PRAGMA user_version");
  if (version.Step() != SQLITE_ROW) return false;
  if (version.Int(0) != kSchemaVersion && version.Int(0) != kUnsharedSchemaVersion) return false;
  SqliteStatement format(db, "SELECT value FROM book_meta WHERE key = 'format'");
  return format.Step() == SQLITE_ROW && format.Text(0) == "quillbox-book";
}

}  // namespace book
