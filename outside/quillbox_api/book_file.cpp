/*
 * Keeps a tree of folders and articles in an SQLite database. Open creates the book if asked,
 * checks it and hands out an object that owns the connection. Changes to an open book go through
 * InTransaction, which takes the write lock, checks the file, runs the caller's steps and commits,
 * or rolls back when a step returns false. The helpers at the top take the bare connection and
 * open no transaction, so they can be used inside one. Reads that need several statements use a
 * read transaction to see a single state of the book.
 */
#include "outside/quillbox_api/book_file.h"

#include "outside/quillbox_api/book_schema.h"
#include "outside/quillbox_api/resource_store.h"
#include "outside/quillbox_api/sqlite_statement.h"
#include "shared_capture/book_client/book_records.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>

namespace book {
namespace {

// How long SQLite keeps retrying, here 30 seconds, while another connection holds a lock, before a
// statement fails as busy.
constexpr int kBusyTimeoutMs = 30000;

// "book" gives ".", "/book" gives "/" and "/a/book" gives "/a".
std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

sqlite3* OpenDatabase(const std::string& path, int flags, std::string* whyNot = nullptr) {
  sqlite3* db = nullptr;
  // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use it at
  // the same time.
  if (sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    // SQLite usually leaves a handle even when opening fails. It carries the error text, so it is
    // read first and closed afterwards.
    if (whyNot) *whyNot = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  sqlite3_extended_result_codes(db, 1);
  RegisterSearchSupport(db);
  return db;
}

// Builds a complete empty book under a private name beside `path`, then links it into place;
// the link fails without harm when another process was first, so a half-made book is never
// seen under the real name.
bool CreateBookFile(const std::string& path, std::string& whyNot) {
  std::random_device random;
  // The process id and a random number keep two creators of the same book from building in one
  // file.
  std::string temporary = path + ".new-" + std::to_string(getpid()) + "-" +
                          std::to_string(random());
  // A folder that refuses new files says so plainly; SQLite would only say it cannot open.
  if (access(FolderOf(path).c_str(), W_OK) != 0) {
    whyNot = std::strerror(errno);
    return false;
  }
  sqlite3* db = OpenDatabase(temporary, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &whyNot);
  if (!db) return false;
  bool made = sqlite3_exec(db, "PRAGMA journal_mode = WAL; BEGIN IMMEDIATE", nullptr, nullptr,
                           nullptr) == SQLITE_OK &&
              CreateSchema(db) && CreateSearchIndexTable(db, true) &&
              sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  // Has to be read before the close below, which ends the handle that holds the message.
  if (!made) whyNot = sqlite3_errmsg(db);
  // Closing the last connection moves the write-ahead log into the main file. Only then is that
  // file complete by itself and fit to be linked under the real name.
  made = sqlite3_close(db) == SQLITE_OK && made;
  // link fails when the target exists, where rename would replace a book that another process has
  // just made.
  bool linked = made && link(temporary.c_str(), path.c_str()) == 0;
  if (made && !linked) whyNot = std::strerror(errno);
  bool raced = made && !linked && errno == EEXIST;
  // Removes only the private name; after a successful link the same file lives on as `path`.
  unlink(temporary.c_str());
  unlink((temporary + "-wal").c_str());
  unlink((temporary + "-shm").c_str());
  return linked || raced;
}

// Reads by position, so the indexes must follow the order of kNodeColumns.
Node ReadNode(const SqliteStatement& row) {
  Node node;
  node.id = static_cast<std::int32_t>(row.Int(0));
  node.parentId = static_cast<std::int32_t>(row.Int(1));
  node.kind = static_cast<std::int32_t>(row.Int(2));
  node.orderKey = static_cast<std::uint32_t>(row.Int(3));
  node.secondaryKey = static_cast<std::uint32_t>(row.Int(4));
  node.childSortMode = static_cast<std::int32_t>(row.Int(5));
  node.name = row.Text(6);
  node.password = row.Text(7);
  node.url = row.Text(8);
  return node;
}

// A column added or moved here needs the same change in ReadNode.
constexpr const char* kNodeColumns =
    "id, parent_id, kind, order_key, secondary_key, child_sort_mode, name, password, url";

std::optional<Node> FindNode(sqlite3* db, std::int32_t id) {
  std::string sql = std::string("SELECT ") + kNodeColumns + " FROM nodes WHERE id = ?1";
  SqliteStatement query(db, sql.c_str());
  query.Bind(1, id);
  if (query.Step() != SQLITE_ROW) return std::nullopt;
  return ReadNode(query);
}

// 0 (the top level) or an existing folder.
bool IsFolder(sqlite3* db, std::int32_t id) {
  if (id == kBookTopLevelId) return true;
  std::optional<Node> node = FindNode(db, id);
  // Whatever is not an article counts as a folder.
  return node && node->kind != kArticleKind;
}

// One more than the highest id below the recycle bin's: ids 1, 2 and 5 give 6, so gaps are not
// filled, but deleting 5 makes 3 the next id. Returns 0 when the query fails or the ids below the
// bin are used up. Call it inside a write transaction, or another process could pick the same id.
std::int32_t NextNodeId(sqlite3* db) {
  SqliteStatement query(db, "SELECT COALESCE(MAX(id), 0) + 1 FROM nodes WHERE id < ?1");
  query.Bind(1, kRecycleBinId);
  if (query.Step() != SQLITE_ROW) return 0;
  std::int64_t next = query.Int(0);
  return next < kRecycleBinId ? static_cast<std::int32_t>(next) : 0;
}

// The key that puts a node last in its folder: children with keys 1 and 4 give 5, an empty folder
// gives 1. The recycle bin is left out so that its key does not push the others up.
std::int64_t NextOrderKey(sqlite3* db, std::int32_t parentId) {
  SqliteStatement query(db,
                        "SELECT COALESCE(MAX(order_key), 0) + 1 FROM nodes "
                        "WHERE parent_id = ?1 AND id < ?2");
  query.Bind(1, parentId).Bind(2, kRecycleBinId);
  return query.Step() == SQLITE_ROW ? query.Int(0) : 1;
}

std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

// Returns the new id, or 0 on failure. The id and the order key are worked out from the present
// rows, so the caller must already hold the write lock. The secondary key starts as the current
// time in seconds.
std::int32_t InsertNode(sqlite3* db, std::int32_t parentId, std::int32_t kind,
                        const std::string& name, const std::string& url) {
  std::int32_t id = NextNodeId(db);
  if (id == 0) return 0;
  SqliteStatement insert(db,
                         "INSERT INTO nodes(id, parent_id, kind, order_key, secondary_key, name, "
                         "url) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  insert.Bind(1, id).Bind(2, parentId).Bind(3, kind).Bind(4, NextOrderKey(db, parentId));
  insert.Bind(5, Now()).Bind(6, FitName(name)).Bind(7, url);
  return insert.Run() ? id : 0;
}

}  // namespace

std::string FitName(const std::string& name) {
  if (name.size() <= kMaxNameBytes) return name;
  // name[cut] is the first byte to be dropped. While it is a UTF-8 continuation byte (10xxxxxx),
  // the cut would split a character and moves back. If the limit falls on the third byte of a
  // three-byte character, the cut moves back two bytes and the whole character goes.
  std::size_t cut = kMaxNameBytes;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut);
}

std::unique_ptr<BookFile> BookFile::Open(const std::string& path, OpenMode mode,
                                         std::string* whyNot) {
  std::string reason;
  auto fail = [&](std::string text) -> std::unique_ptr<BookFile> {
    if (whyNot) *whyNot = std::move(text);
    return nullptr;
  };
  if (path.empty()) return fail("no book file was named");
  FileState state = InspectFile(path);
  if (state == FileState::kMissing && mode == OpenMode::kCreateIfMissing) {
    if (InspectFile(FolderOf(path)) == FileState::kMissing)
      return fail("its folder " + FolderOf(path) + " does not exist");
    if (!CreateBookFile(path, reason)) return fail("it cannot be created: " + reason);
    // Looked at again because the file may now be this process's new book or one that another
    // process linked first; either must pass the checks below.
    state = InspectFile(path);
  }
  if (state == FileState::kMissing) return fail("the book file does not exist");
  if (state != FileState::kBook) return fail("the file is not a book, or it is damaged");
  // Opened without the create flag, so a file that vanishes after the inspection gives an error
  // and not a new empty database.
  sqlite3* db = OpenDatabase(path, SQLITE_OPEN_READWRITE, &reason);
  if (!db) return fail("it cannot be opened: " + reason);
  // The object takes the connection before the schema check, so the failing return below closes it
  // too.
  std::unique_ptr<BookFile> book(new BookFile(db));
  if (!HasBookSchema(db)) return fail("the file is not a book, or it is damaged");
  return book;
}

BookFile::~BookFile() { sqlite3_close(db_); }

// Runs `change` under the write lock and commits if it returns true; false undoes all it did.
// `change` must not call a method that uses InTransaction itself, since SQLite does not nest
// BEGIN.
bool BookFile::InTransaction(const std::function<bool()>& change) {
  // What SQLite says of the failing step, taken before a rollback replaces it.
  auto refused = [this](const char* fallback) {
    // OK, ROW and DONE are not errors. They mean that `change` refused for a reason of its own,
    // such as a missing folder, so the fallback text is used.
    lastError_ = sqlite3_errcode(db_) != SQLITE_OK && sqlite3_errcode(db_) != SQLITE_DONE &&
                         sqlite3_errcode(db_) != SQLITE_ROW
                     ? sqlite3_errmsg(db_)
                     : fallback;
  };
  // IMMEDIATE takes the write lock at once. What `change` reads, such as the next free id, then
  // cannot be altered by another writer before it is used.
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    refused("the book is locked");
    return false;
  }
  // A damaged file is never written: the check reads every page once, inside the write lock.
  bool sound = false;
  {
    // The argument 1 stops the check at the first problem; a sound file gives the single row "ok".
    // The block ends the statement before the transaction goes on.
    SqliteStatement check(db_, "PRAGMA quick_check(1)");
    sound = check.Step() == SQLITE_ROW && check.Text(0) == "ok";
  }
  if (!sound) {
    lastError_ = "the book is damaged";
  } else if (!change()) {
    refused("the book refused the change");
  } else if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
    return true;
  } else {
    refused("the change could not be committed");
  }
  // Also needed after a failed COMMIT, which can leave the transaction open and would make the
  // next BEGIN fail.
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

std::optional<Node> BookFile::GetNode(std::int32_t id) { return FindNode(db_, id); }

std::optional<std::vector<Node>> BookFile::Subtree(std::int32_t folderId) {
  // One read transaction, so the whole tree comes from one state of the book.
  if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return std::nullopt;
  std::optional<std::vector<Node>> result;
  // An id that is missing or names an article gives nullopt, while an empty folder gives an empty
  // list.
  if (IsFolder(db_, folderId)) {
    std::vector<Node> nodes;
    bool ok = true;
    // Row 0 is excluded because, if its parent were 0, it would come back as its own child and the
    // walk would go round until the depth limit.
    std::string sql = std::string("SELECT ") + kNodeColumns +
                      " FROM nodes WHERE parent_id = ?1 AND id <> 0 ORDER BY order_key, id";
    std::function<void(std::int32_t, int)> collect = [&](std::int32_t parent, int depth) {
      if (depth > 10000) {  // a cycle can only come from a damaged file
        ok = false;
        return;
      }
      std::vector<Node> children;
      SqliteStatement query(db_, sql.c_str());
      query.Bind(1, parent);
      int step;
      while ((step = query.Step()) == SQLITE_ROW) children.push_back(ReadNode(query));
      // A read that stops early spoils the whole result, so callers do not get a partial tree.
      if (step != SQLITE_DONE) ok = false;
      for (Node& child : children) {
        if (!ok) return;
        // A folder is added before its contents: folder A holding article x, followed by folder B,
        // gives A, x, B.
        nodes.push_back(child);
        if (child.kind != kArticleKind) collect(child.id, depth + 1);
      }
    };
    collect(folderId, 0);
    if (ok) result = std::move(nodes);
  }
  sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  return result;
}

std::int32_t BookFile::CreateFolder(std::int32_t parentId, const std::string& name) {
  if (name.empty()) return 0;
  std::int32_t id = 0;
  bool created = InTransaction([&] {
    if (!IsFolder(db_, parentId)) return false;
    id = InsertNode(db_, parentId, kFolderKind, name, "");
    return id != 0;
  });
  // `id` is already set when the commit fails, so the outcome of the transaction decides what is
  // returned.
  return created ? id : 0;
}

std::int32_t BookFile::SaveArticle(std::int32_t folderId, const ArticleContent& content) {
  std::int32_t id = 0;
  bool saved = InTransaction([&] {
    if (!IsFolder(db_, folderId)) return false;
    // The node is named by the title, else the address, else "Untitled". The page row keeps the
    // title as given, even when empty.
    std::string name = !content.title.empty() ? content.title
                       : !content.url.empty() ? content.url
                                              : std::string("Untitled");
    id = InsertNode(db_, folderId, kArticleKind, name, content.url);
    if (id == 0) return false;
    SqliteStatement page(db_,
                         "INSERT INTO pages(article_id, url, title, charset, markup) "
                         "VALUES (?1, ?2, ?3, ?4, ?5)");
    page.Bind(1, id).Bind(2, content.url).Bind(3, content.title).Bind(4, content.charset);
    if (!page.BindBlob(5, content.markup).Run()) return false;
    // The http_status column is asked for only when there is a status to store; LoadArticle copes
    // with a book that lacks it.
    if (content.httpStatus != 0) {
      if (!EnsurePageStatusColumn(db_)) return false;
      SqliteStatement status(db_, "UPDATE pages SET http_status = ?2 WHERE article_id = ?1");
      if (!status.Bind(1, id).Bind(2, content.httpStatus).Run()) return false;
    }
    if (!StoreResources(db_, id, content.resources)) return false;
    // Indexed last, when the node, its page and its resources are all in place.
    return IndexArticle(db_, id);
  });
  return saved ? id : 0;
}

bool BookFile::DeleteNode(std::int32_t id) {
  if (id == kBookTopLevelId || id == kRecycleBinId) return false;
  return InTransaction([&] {
    if (!FindNode(db_, id)) return false;
    // Collects the node and all that lies below it: for folder 3 holding folder 5 with article 7
    // that is 3, 5 and 7. UNION drops ids already found, so the recursion ends even if parents
    // form a circle.
    constexpr const char* kDoomed =
        "WITH RECURSIVE doomed(id) AS (SELECT ?1 UNION SELECT nodes.id FROM nodes "
        "JOIN doomed ON nodes.parent_id = doomed.id) ";
    if (!UnindexArticles(db_, kDoomed, id)) return false;
    auto remove = [&](const char* what) {
      SqliteStatement statement(db_, (std::string(kDoomed) + what).c_str());
      return statement.Bind(1, id).Run();
    };
    // Each statement works out the list afresh from the nodes table, so the nodes must go last;
    // without them the pages below a folder could no longer be found.
    return RemoveResources(db_, kDoomed, id) &&
           remove("DELETE FROM pages WHERE article_id IN (SELECT id FROM doomed)") &&
           remove("DELETE FROM nodes WHERE id IN (SELECT id FROM doomed)");
  });
}

bool BookFile::MoveNode(std::int32_t id, std::int32_t targetFolderId) {
  if (id == kBookTopLevelId || id == kRecycleBinId) return false;
  return InTransaction([&] {
    if (!FindNode(db_, id) || !IsFolder(db_, targetFolderId)) return false;
    // The target must not be the node itself or lie below it.
    for (std::int32_t at = targetFolderId, steps = 0; at != kBookTopLevelId; ++steps) {
      // Climbs from the target to the top level. Moving 3 into 8, where 8 lies in 5 and 5 in 3,
      // visits 8, 5 and 3 and is refused. The step limit ends the climb if parents form a circle.
      if (at == id || steps > 10000) return false;
      std::optional<Node> up = FindNode(db_, at);
      if (!up) return false;
      at = up->parentId;
    }
    SqliteStatement move(db_, "UPDATE nodes SET parent_id = ?2, order_key = ?3 WHERE id = ?1");
    // The moved node goes last in its new folder, and also when the target is the folder it is
    // already in.
    move.Bind(1, id).Bind(2, targetFolderId).Bind(3, NextOrderKey(db_, targetFolderId));
    return move.Run() && sqlite3_changes(db_) == 1;
  });
}

bool BookFile::RenameNode(std::int32_t id, const std::string& name) {
  if (id == kBookTopLevelId || name.empty()) return false;
  return InTransaction([&] {
    // An article's title is indexed: out under the old name, in under the new.
    if (!UnindexArticles(db_, "WITH doomed(id) AS (SELECT ?1) ", id)) return false;
    SqliteStatement rename(db_, "UPDATE nodes SET name = ?2 WHERE id = ?1");
    // An unknown id changes no row, which counts as failure and rolls the transaction back.
    return rename.Bind(1, id).Bind(2, FitName(name)).Run() && sqlite3_changes(db_) == 1 &&
           IndexArticle(db_, id);
  });
}

bool BookFile::SetChildSortMode(std::int32_t folderId, std::int32_t mode) {
  if (mode < 0 || mode > 4) return false;
  // The sort mode of the top level is kept in word 3 of the book's properties, not in the nodes
  // table. SetProperties writes all words, so the others are read first and passed back.
  if (folderId == kBookTopLevelId) {
    std::array<std::uint32_t, kPropertyWords> words = Properties();
    words[3] = static_cast<std::uint32_t>(mode);
    return SetProperties(words);
  }
  return InTransaction([&] {
    SqliteStatement update(db_,
                           "UPDATE nodes SET child_sort_mode = ?2 WHERE id = ?1 AND kind <> 1");
    // A missing id or a node of kind 1 matches no row, and the call fails.
    return update.Bind(1, folderId).Bind(2, mode).Run() && sqlite3_changes(db_) == 1;
  });
}

bool BookFile::SetFolderPassword(std::int32_t folderId, const std::string& password) {
  return InTransaction([&] {
    SqliteStatement update(db_, "UPDATE nodes SET password = ?2 WHERE id = ?1 AND kind <> 1");
    // Fails for the same ids as SetChildSortMode's update, by the same row count.
    return update.Bind(1, folderId).Bind(2, password).Run() && sqlite3_changes(db_) == 1;
  });
}

std::optional<ArticleContent> BookFile::LoadArticle(std::int32_t articleId) {
  // Keeps the page, its status and its resources from one state of the book, even if another
  // process saves or deletes in between.
  if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return std::nullopt;
  std::optional<ArticleContent> result;
  SqliteStatement page(db_, "SELECT url, title, charset, markup FROM pages WHERE article_id = ?1");
  page.Bind(1, articleId);
  if (page.Step() == SQLITE_ROW) {
    ArticleContent content;
    content.url = page.Text(0);
    content.title = page.Text(1);
    content.charset = page.Text(2);
    content.markup = page.Blob(3);
    // Asked for separately because preparing the statement fails in a book without this column.
    // Ok() is then false, the status keeps its default and the article still loads.
    SqliteStatement status(db_, "SELECT http_status FROM pages WHERE article_id = ?1");
    if (status.Ok() && status.Bind(1, articleId).Step() == SQLITE_ROW)
      content.httpStatus = static_cast<int>(status.Int(0));
    // If the resources cannot be read, the result stays nullopt and no article with gaps is
    // returned.
    std::optional<std::vector<PageResource>> resources = ReadResources(db_, articleId, lastError_);
    if (resources) {
      content.resources = std::move(*resources);
      result = std::move(content);
    }
  } else {
    lastError_ = "there is no article " + std::to_string(articleId) + " in the book";
  }
  sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  return result;
}

std::array<std::string, kSummaryEntries> BookFile::Summary() {
  std::array<std::string, kSummaryEntries> summary;
  SqliteStatement query(db_, "SELECT slot, text FROM summary");
  while (query.Step() == SQLITE_ROW) {
    std::int64_t slot = query.Int(0);
    // Rows with a slot outside the array are ignored, and slots without a row stay empty.
    if (slot >= 0 && slot < kSummaryEntries) summary[static_cast<std::size_t>(slot)] = query.Text(1);
  }
  return summary;
}

bool BookFile::SetSummary(const std::array<std::string, kSummaryEntries>& summary) {
  // One transaction for all the slots, so a failure leaves the earlier summary whole.
  return InTransaction([&] {
    for (int slot = 0; slot < kSummaryEntries; ++slot) {
      SqliteStatement update(db_, "INSERT OR REPLACE INTO summary(slot, text) VALUES (?1, ?2)");
      if (!update.Bind(1, slot).Bind(2, summary[static_cast<std::size_t>(slot)]).Run()) return false;
    }
    return true;
  });
}

std::array<std::uint32_t, kPropertyWords> BookFile::Properties() {
  // Zeroed at the start, so a slot without a row reads as 0.
  std::array<std::uint32_t, kPropertyWords> words{};
  SqliteStatement query(db_, "SELECT slot, value FROM properties");
  while (query.Step() == SQLITE_ROW) {
    std::int64_t slot = query.Int(0);
    if (slot >= 0 && slot < kPropertyWords) {
      words[static_cast<std::size_t>(slot)] = static_cast<std::uint32_t>(query.Int(1));
    }
  }
  return words;
}

bool BookFile::SetProperties(const std::array<std::uint32_t, kPropertyWords>& words) {
  return InTransaction([&] {
    for (int slot = 0; slot < kPropertyWords; ++slot) {
      // Replaces the slot's row or adds it if there was none, so a book need not hold all slots
      // beforehand.
      SqliteStatement update(db_, "INSERT OR REPLACE INTO properties(slot, value) VALUES (?1, ?2)");
      if (!update.Bind(1, slot).Bind(2, words[static_cast<std::size_t>(slot)]).Run()) return false;
    }
    return true;
  });
}

std::string BookFile::BookPassword() {
  SqliteStatement query(db_, "SELECT value FROM book_meta WHERE key = 'password'");
  // No row and an empty stored password look the same to the caller.
  return query.Step() == SQLITE_ROW ? query.Text(0) : std::string();
}

bool BookFile::SetBookPassword(const std::string& password) {
  return InTransaction([&] {
    SqliteStatement update(db_,
                           "INSERT OR REPLACE INTO book_meta(key, value) VALUES ('password', ?1)");
    return update.Bind(1, password).Run();
  });
}

}  // namespace book
