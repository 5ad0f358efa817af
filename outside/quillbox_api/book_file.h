// A book file: the tree of folders and articles, the recycle bin, sort keys and modes, passwords,
// the summary and properties, and each article's page with its resources, in one SQLite file.
// Every change is one immediate transaction, so several processes may use a book at once; a
// file that is not a book is never written.
#pragma once

#include "outside/quillbox_api/search_index.h"
#include "platform/html/page_content.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace book {

struct Node {
  std::int32_t id = 0;
  std::int32_t parentId = 0;
  std::int32_t kind = 0;  // 1 = article, 0 = folder
  std::uint32_t orderKey = 0;
  std::uint32_t secondaryKey = 0;  // seconds since 1970 when the node was made
  std::int32_t childSortMode = 0;
  std::string name;
  std::string password;
  std::string url;  // articles: the address the page came from
};

// What an article holds: its page (UTF-8 markup of the whole page) and the resources it loaded.
struct ArticleContent {
  std::string title;
  std::string url;
  std::string charset;
  std::string markup;
  std::vector<PageResource> resources;
  int httpStatus = 0;  // the server's status (404 for a "not found" page it sent); 0 when not known
};

enum class OpenMode {
  kExistingOnly,     // the file must already be a book
  kCreateIfMissing,  // a missing file in an existing folder becomes a new, empty book
};

inline constexpr int kSummaryEntries = 9;
inline constexpr int kPropertyWords = 7;
inline constexpr std::size_t kMaxNameBytes = 127;

class BookFile final {
 public:
  // Nothing when the path is not a book (missing, not an SQLite file of ours, truncated,
  // unreadable) or, with kCreateIfMissing, when it cannot be created; then `whyNot`, when
  // given, says which in words a user can act on.
  static std::unique_ptr<BookFile> Open(const std::string& path, OpenMode mode,
                                        std::string* whyNot = nullptr);
  ~BookFile();
  BookFile(const BookFile&) = delete;
  BookFile& operator=(const BookFile&) = delete;

  std::optional<Node> GetNode(std::int32_t id);
  // The contents of a folder (0 = top level) and all below it, in enumeration order: each folder
  // directly followed by its own contents, siblings by order key. Nothing when the folder is
  // missing or an article.
  std::optional<std::vector<Node>> Subtree(std::int32_t folderId);

  // New folder under a folder (0 = top level); its ID, or 0.
  std::int32_t CreateFolder(std::int32_t parentId, const std::string& name);
  // New article in a folder; its ID, or 0.
  std::int32_t SaveArticle(std::int32_t folderId, const ArticleContent& content);
  // Removes the node and everything below it for good. The recycle bin cannot be removed.
  bool DeleteNode(std::int32_t id);
  // Moves a node into another folder, never into itself or below itself.
  bool MoveNode(std::int32_t id, std::int32_t targetFolderId);
  bool RenameNode(std::int32_t id, const std::string& name);
  bool SetChildSortMode(std::int32_t folderId, std::int32_t mode);
  bool SetFolderPassword(std::int32_t folderId, const std::string& password);

  // Nothing when there is no such article or its resources cannot be read; LastError() says which.
  std::optional<ArticleContent> LoadArticle(std::int32_t articleId);

  std::array<std::string, kSummaryEntries> Summary();
  bool SetSummary(const std::array<std::string, kSummaryEntries>& summary);
  std::array<std::uint32_t, kPropertyWords> Properties();
  bool SetProperties(const std::array<std::uint32_t, kPropertyWords>& words);
  // Empty when the book is not protected.
  std::string BookPassword();
  bool SetBookPassword(const std::string& password);

  // Full-text search (search_index.h). A book made before the index existed has none until
  // BuildSearchIndex has run once; saves, renames and removals keep a built index up to date.
  SearchIndexState SearchIndexStatus();
  // Indexes every article not yet indexed, in small transactions, and marks the index complete.
  // False when the book is damaged, busy past its time-out, or the progress answered false.
  bool BuildSearchIndex(const IndexProgress& progress = {});
  // kIndexDamaged when only the index is damaged (the articles read whole); thorough also reads
  // every word of the index against its text, which takes as long as reading the whole book.
  SearchIndexHealth CheckSearchIndex(bool thorough = false);
  // Throws the index away and builds it again from the articles, which are left as they are.
  // False when the articles themselves are damaged.
  bool RebuildSearchIndex(const IndexProgress& progress = {});
  SearchResults Search(const SearchRequest& request);

  // Why the last change that failed was refused ("the book is damaged", "database or disk is
  // full", ...), or why the last LoadArticle found nothing; empty while none has failed.
  const std::string& LastError() const { return lastError_; }

 private:
  explicit BookFile(sqlite3* db) : db_(db) {}
  bool InTransaction(const std::function<bool()>& change);
  sqlite3* db_;
  std::string lastError_;
};

// Cuts a name to at most kMaxNameBytes bytes without splitting a UTF-8 character.
std::string FitName(const std::string& name);

}  // namespace book
