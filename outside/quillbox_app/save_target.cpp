/*
 * Picks the book and folder for an article and stores it there. A book named by the caller wins,
 * then the default from the settings if that file exists, then Quillbox.book in the books folder.
 */
#include "outside/quillbox_app/save_target.h"

#include "platform/folders/folders.h"
#include "shared_capture/settings/settings.h"

#include <cstdlib>

namespace qbx::saver {

SaveTarget ResolveTarget(const std::string& givenBook, std::int32_t givenFolder) {
  // The false marks a book the caller named: StoreArticle opens it only if it exists, while a
  // default book may be created.
  if (!givenBook.empty()) return {givenBook, givenFolder, false};
  const std::string settings = SettingsFile();
  const std::string book = ReadText(settings, "Common", "DefaultBookFileName");
  if (!book.empty() && PathFileExists(book)) {
    const std::string folder = ReadText(settings, "Common", "DefaultFolderID");
    // Missing or non-numeric text gives 0, the top of the book.
    return {book, static_cast<std::int32_t>(std::atoi(folder.c_str())), true};
  }
  return {BooksFolder() + "Quillbox.book", 0, true};
}

std::int32_t StoreArticle(const SaveTarget& target, const book::ArticleContent& article,
                          std::string* error) {
  auto fail = [&](const std::string& text) {
    if (error) *error = text;
    return 0;
  };
  std::string whyNot;
  auto file = book::BookFile::Open(
      target.book, target.isDefault ? book::OpenMode::kCreateIfMissing : book::OpenMode::kExistingOnly,
      &whyNot);
  if (!file) return fail("cannot open the book " + target.book + ": " + whyNot);
  std::int32_t folder = target.folderId;
  if (folder != 0) {
    const auto node = file->GetNode(folder);
    // A folder that is gone, or an id that belongs to an article, sends the article to the top of
    // the book instead of failing the save.
    if (!node || node->kind == 1) folder = 0;
  }
  const std::int32_t id = file->SaveArticle(folder, article);
  if (id == 0) return fail("the book " + target.book + " did not take the article: " + file->LastError());
  return id;
}

}  // namespace qbx::saver
