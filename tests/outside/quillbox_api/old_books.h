// Makes a book look as every book saved before the search index existed: the same tables without
// the index, its view and its marker.
#pragma once

#include "outside/quillbox_api/search_index.h"

#include <sqlite3.h>

#include <string>

// False when the book cannot be opened or changed.
inline bool MakeBookAsBeforeTheIndex(const std::string& path) {
  sqlite3* db = nullptr;
  bool done = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              book::RegisterSearchSupport(db) &&
              sqlite3_exec(db, "DROP TABLE search_index; DROP VIEW search_source; "
                               "DELETE FROM book_meta WHERE key = 'search_index'",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return done;
}
