// One search over several books: each book's best hits, merged best first.
#pragma once

#include "outside/quillbox_api/search_index.h"

#include <string>
#include <vector>

namespace qbx::viewer {

struct LibraryHit {
  std::string bookPath;
  book::SearchHit hit;
};

struct LibraryResults {
  std::vector<LibraryHit> hits;
  // Books that answered with a damaged index or no complete index; the caller repairs or
  // indexes them and asks again.
  std::vector<std::string> damaged;
  std::vector<std::string> unindexed;
};

LibraryResults SearchLibrary(const std::vector<std::string>& bookPaths, const std::string& text,
                             int limit);

}  // namespace qbx::viewer
