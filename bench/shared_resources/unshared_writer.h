// The save of the book format before resources were shared (version 1), kept to measure against:
// the same steps as the library's save then (one immediate transaction with the quick check, the
// node, the page, each resource's bytes in its own row, the index), into a book of that format.
#pragma once

#include "outside/quillbox_api/book_file.h"

#include <cstdint>
#include <string>

namespace bench_sharing {

// A new, empty book of version 1 at the path; false when it cannot be made.
bool CreateUnsharedBook(const std::string& path);
// The article's ID in a book of version 1, 0 on failure.
std::int32_t SaveUnshared(const std::string& path, const book::ArticleContent& article);

}  // namespace bench_sharing
