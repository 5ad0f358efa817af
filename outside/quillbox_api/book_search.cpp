// BookFile's search operations, over the index's work in search_index.cpp and search_run.cpp.
#include "outside/quillbox_api/book_file.h"
#include "outside/quillbox_api/search_index_work.h"

namespace book {

SearchIndexState BookFile::SearchIndexStatus() { return IndexStateOf(db_); }

bool BookFile::BuildSearchIndex(const IndexProgress& progress) { return BuildIndex(db_, progress); }

SearchIndexHealth BookFile::CheckSearchIndex(bool thorough) { return CheckIndex(db_, thorough); }

bool BookFile::RebuildSearchIndex(const IndexProgress& progress) {
  return RebuildIndex(db_, progress);
}

SearchResults BookFile::Search(const SearchRequest& request) { return RunSearch(db_, request); }

}  // namespace book
