// The index's work on an open book connection, behind BookFile's search operations.
#pragma once

#include "outside/quillbox_api/search_index.h"

struct sqlite3;

namespace book {

SearchIndexState IndexStateOf(sqlite3* db);
bool BuildIndex(sqlite3* db, const IndexProgress& progress);
SearchIndexHealth CheckIndex(sqlite3* db, bool thorough);
bool RebuildIndex(sqlite3* db, const IndexProgress& progress);
SearchResults RunSearch(sqlite3* db, const SearchRequest& request);

}  // namespace book
