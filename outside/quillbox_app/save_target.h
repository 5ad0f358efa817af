// Where a save goes and how an article gets into a book.
#pragma once

#include "outside/quillbox_api/book_file.h"

#include <cstdint>
#include <string>

namespace qbx::saver {

struct SaveTarget {
  std::string book;
  std::int32_t folderId = 0;
  bool isDefault = false;  // no book was given: the default target
};

// With a book given: that book and folder. Without: [Common] DefaultBookFileName and
// DefaultFolderID of the settings file when that book exists, else the main application's default
// book (books folder + "Quillbox.book") and its top level.
SaveTarget ResolveTarget(const std::string& givenBook, std::int32_t givenFolder);

// Stores the article; the new article's ID, or 0 with `error` set. A book that was given must
// exist; the default book is made when missing. A folder that is not there (deleted since the
// task was queued) does not lose the page: it goes to the book's top level instead.
std::int32_t StoreArticle(const SaveTarget& target, const book::ArticleContent& article,
                          std::string* error = nullptr);

}  // namespace qbx::saver
