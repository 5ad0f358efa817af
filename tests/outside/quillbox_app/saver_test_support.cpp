/*
 * Prepares the book that a saver test stores into and lists its articles afterwards, opening the
 * file anew in each call.
 */
#include "tests/outside/quillbox_app/saver_test_support.h"

namespace qbx::saver::test {

std::vector<book::Node> Articles(const std::string& bookPath) {
  std::vector<book::Node> articles;
  auto file = book::BookFile::Open(bookPath, book::OpenMode::kExistingOnly);
  if (!file) return articles;
  for (const book::Node& node : file->Subtree(0).value_or(std::vector<book::Node>{}))
    if (node.kind == 1) articles.push_back(node);
  return articles;
}

std::int32_t MakeBookWithFolder(const std::string& bookPath, const std::string& folderName) {
  auto file = book::BookFile::Open(bookPath, book::OpenMode::kCreateIfMissing);
  // A book that cannot be opened gives 0, so callers must rule out 0 before using the ID.
  return file ? file->CreateFolder(0, folderName) : 0;
}

}  // namespace qbx::saver::test
