/*
 * Asks each book in turn for its best hits and merges them into one list, noting the books whose
 * index is missing or damaged.
 */
#include "outside/quillbox_app/library_search.h"

#include "outside/quillbox_api/book_file.h"

#include <algorithm>

namespace qbx::viewer {

LibraryResults SearchLibrary(const std::vector<std::string>& bookPaths, const std::string& text,
                             int limit) {
  LibraryResults results;
  book::SearchRequest request;
  request.text = text;
  request.limit = limit;
  for (const std::string& path : bookPaths) {
    auto book = book::BookFile::Open(path, book::OpenMode::kExistingOnly);
    // A book that cannot be opened is left out and appears in no list.
    if (!book) continue;
    book::SearchResults found = book->Search(request);
    if (found.status == book::SearchResults::Status::kDamaged) results.damaged.push_back(path);
    if (found.status == book::SearchResults::Status::kNoIndex) results.unindexed.push_back(path);
    for (book::SearchHit& hit : found.hits) results.hits.push_back({path, std::move(hit)});
  }
  // A lower score is better; equal scores keep the order of the books given.
  std::stable_sort(results.hits.begin(), results.hits.end(),
                   [](const LibraryHit& a, const LibraryHit& b) { return a.hit.score < b.hit.score; });
  // The limit applied to each book so far: three books with 50 hits each give 150, cut here to 50.
  if (results.hits.size() > static_cast<std::size_t>(std::max(0, limit))) results.hits.resize(static_cast<std::size_t>(limit));
  return results;
}

}  // namespace qbx::viewer
