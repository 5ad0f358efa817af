// Turns a book into the format every book had before resources were shared (version 1): each
// article's resource rows hold their own bytes, there is no table of stored copies, and the
// search index reads the rows' bytes. The articles, their text and the index stay as they were,
// so a test can compare what one content gives in either format.
#pragma once

#include "outside/quillbox_api/search_index.h"

#include <sqlite3.h>

#include <string>

// False when the book cannot be opened or changed.
inline bool MakeBookAsBeforeSharing(const std::string& path) {
  sqlite3* db = nullptr;
  bool done =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
      book::RegisterSearchSupport(db) &&
      sqlite3_exec(db,
                   "BEGIN IMMEDIATE;"
                   "UPDATE resources SET bytes = (SELECT bytes FROM resource_blobs "
                   "WHERE resource_blobs.id = resources.blob_id) WHERE blob_id IS NOT NULL;"
                   "DROP VIEW IF EXISTS search_source;"
                   "DROP INDEX resources_by_blob;"
                   "ALTER TABLE resources DROP COLUMN blob_id;"
                   "DROP TABLE resource_blobs;"
                   "PRAGMA user_version = 1;",
                   nullptr, nullptr, nullptr) == SQLITE_OK &&
      book::RefreshSearchSource(db) &&
      sqlite3_exec(db, "COMMIT; VACUUM", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return done;
}
