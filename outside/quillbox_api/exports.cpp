// The exports of "QuillboxAPI.DLL". Every book is named by its path at every call; each call
// opens the book, does one thing in one transaction, and closes it again.
#include "outside/quillbox_api/article_extractor.h"
#include "outside/quillbox_api/book_file.h"
#include "outside/quillbox_api/default_books.h"
#include "outside/quillbox_api/document_reader.h"
#include "outside/quillbox_api/string_table.h"
#include "platform/folders/folders.h"
#include "platform/ui/file_dialog.h"
#include "shared_capture/book_client/book_records.h"

#include <cstring>
#include <exception>
#include <map>

// Each entry point runs its work as a lambda inside Guarded, which turns any exception into the
// failure value 0; success is nonzero. Inside, the arguments are checked, OpenBook gives a
// BookFile owned by that one call or null, and one of its methods does the work. Results leave
// through memory the caller supplies: CopyText fills character buffers and FillRecord fills node
// records. EnumBook instead reports through the caller's callback table, and does so while the
// book is still open.
#define QBX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// A null or empty path gives null just as a book that fails to open does, so callers need only
// test the pointer.
std::unique_ptr<book::BookFile> OpenBook(const char* path) {
  if (!path || !*path) return nullptr;
  // Only the default books come into being by being used; any other path must already be a book.
  book::OpenMode mode = book::IsDefaultBookPath(path) ? book::OpenMode::kCreateIfMissing
                                                      : book::OpenMode::kExistingOnly;
  return book::BookFile::Open(path, mode);
}

// Text that does not fit is cut by bytes to leave room for the terminator: with size 4, "abcdef"
// becomes "abc". The size must be at least 1, because size - 1 wraps around at zero.
void CopyText(char* buffer, std::size_t size, const std::string& text) {
  std::size_t length = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

void FillRecord(const book::Node& node, NodeRecord* record) {
  // Clears the bytes after each string's terminator too; EnumBook passes a record that was never
  // initialised.
  std::memset(record, 0, sizeof(NodeRecord));
  record->ID = node.id;
  record->ParentID = node.parentId;
  record->Kind = node.kind;
  record->OrderKey = node.orderKey;
  record->SecondaryKey = node.secondaryKey;
  record->ChildSortMode = node.childSortMode;
  CopyText(record->Name, sizeof(record->Name), book::FitName(node.name));
  CopyText(record->Password, sizeof(record->Password), node.password);
}

// No failure inside the library may cross into the caller's frames.
template <typename Body>
int Guarded(Body body) {
  // The lambda's locals are destroyed before the handler returns, so a BookFile opened in it does
  // not outlive a throw.
  try {
    return body();
  } catch (...) {
    return 0;
  }
}

}  // namespace

// A walk of the whole book runs in a fixed order: password, summary, properties, then nodes. Any
// other folder id goes straight to the nodes below it. Missing table entries are skipped and do
// not make the call fail.
QBX_EXPORT int EnumBook(const char* bookPath, EnumBookCallback* callback, std::int32_t folderId,
                        BookToken parentToken) {
  return Guarded([&] {
    if (!callback || !callback->Table) return 0;
    std::unique_ptr<book::BookFile> book = OpenBook(bookPath);
    if (!book) return 0;
    const EnumBookCallbackTable& table = *callback->Table;
    const bool wholeBook = folderId == kBookTopLevelId;
    if (wholeBook) {
      std::string password = book->BookPassword();
      if (!password.empty()) {
        // Starts as an empty string, so when the table has no AskBookPassword the comparison fails
        // and the walk ends with 0.
        char entered[kBookPasswordBufferSize] = {};
        if (table.AskBookPassword) table.AskBookPassword(callback, entered);
        // The callback may have filled the whole buffer, and the comparison below needs a
        // terminated string.
        entered[kBookPasswordBufferSize - 1] = '\0';
        if (password != entered) return 0;
      }
    }
    // Read ahead of the summary, so a folder that cannot be read ends the call before any book
    // data has been delivered.
    std::optional<std::vector<book::Node>> nodes = book->Subtree(folderId);
    if (!nodes) return 0;
    if (wholeBook) {
      std::array<std::string, book::kSummaryEntries> texts = book->Summary();
      BookSummary summary{};
      // The entries point into the strings of texts, which die at the end of this block. A
      // callback that wants to keep them must copy them before it returns.
      for (int i = 0; i < book::kSummaryEntries; ++i) summary.Entries[i] = texts[i].c_str();
      if (table.SetBookSummary) table.SetBookSummary(callback, &summary);
      BookProperties properties{};
      std::array<std::uint32_t, book::kPropertyWords> words = book->Properties();
      std::copy(words.begin(), words.end(), properties.Words);
      if (table.SetBookProperties) table.SetBookProperties(callback, &properties);
    }
    // Nodes come parent first, so a folder's token is known before its contents arrive.
    std::map<std::int32_t, BookToken> tokens{{folderId, parentToken}};
    for (const book::Node& node : *nodes) {
      auto parent = tokens.find(node.parentId);
      // A skipped folder never gets a token, so everything below it is skipped as well.
      if (parent == tokens.end()) continue;
      NodeRecord record;
      FillRecord(node, &record);
      if (node.kind == kArticleKind) {
        if (table.AddArticle) table.AddArticle(callback, &record, parent->second);
      } else {
        BookToken token = 0;
        if (table.AddFolder) table.AddFolder(callback, &record, parent->second, &token);
        // Stays 0 when AddFolder is absent or sets nothing; the folder's contents are still
        // delivered, with 0 as their parent.
        tokens[node.id] = token;
      }
    }
    return 1;
  });
}

QBX_EXPORT int ExtractArticle(const char* bookPath, std::int32_t articleId, const char* htmlPath) {
  return Guarded([&] {
    if (!htmlPath || !*htmlPath) return 0;
    std::unique_ptr<book::BookFile> book = OpenBook(bookPath);
    if (!book) return 0;
    std::optional<book::ArticleContent> article = book->LoadArticle(articleId);
    // The article is already in memory, so the book need not stay open while the files are
    // written.
    book.reset();
    return article && book::WriteArticleFiles(*article, htmlPath) ? 1 : 0;
  });
}

QBX_EXPORT int GetDefaultBookFileName(char* buffer) {
  return Guarded([&] {
    if (!buffer) return 0;
    std::string path = book::MainDefaultBookPath();
    // A cut path would name a different file, so one that is too long is refused. The terminator
    // needs a byte as well: a buffer of 8 would take 7 bytes, not 8.
    if (path.size() >= static_cast<std::size_t>(kBookPathBufferSize)) return 0;
    CopyText(buffer, kBookPathBufferSize, path);
    return 1;
  });
}

QBX_EXPORT int CreateFolder(const char* bookPath, std::int32_t parentId, const char* name) {
  return Guarded([&] {
    if (!name) return 0;
    std::unique_ptr<book::BookFile> book = OpenBook(bookPath);
    // Passes on CreateFolder's own value instead of reducing it to 1.
    return book ? static_cast<int>(book->CreateFolder(parentId, name)) : 0;
  });
}

QBX_EXPORT int DeleteNode(const char* bookPath, std::int32_t nodeId) {
  return Guarded([&] {
    std::unique_ptr<book::BookFile> book = OpenBook(bookPath);
    return book && book->DeleteNode(nodeId) ? 1 : 0;
  });
}

QBX_EXPORT int MoveNode(const char* bookPath, std::int32_t nodeId, std::int32_t targetFolderId) {
  return Guarded([&] {
    std::unique_ptr<book::BookFile> book = OpenBook(bookPath);
    return book && book->MoveNode(nodeId, targetFolderId) ? 1 : 0;
  });
}

QBX_EXPORT int RenameNode(const char* bookPath, std::int32_t nodeId, const char* newName) {
  return Guarded([&] {
    if (!newName) return 0;
    std::unique_ptr<book::BookFile> book = OpenBook(bookPath);
    return book && book->RenameNode(nodeId, newName) ? 1 : 0;
  });
}

QBX_EXPORT int SaveDocument(const char* bookPath, IDispatch* document, SaveRequest* request) {
  return Guarded([&] {
    if (!document || !request) return 0;
    // The document is read first, so one that cannot be read leaves the book unopened.
    std::optional<book::ArticleContent> article = book::ReadDocument(document);
    if (!article) return 0;
    std::unique_ptr<book::BookFile> book = OpenBook(bookPath);
    if (!book) return 0;
    std::int32_t id = book->SaveArticle(request->Values[SaveRequest::kFolderIndex], *article);
    if (id == 0) return 0;
    // Values carries the target folder in and the new article's id out; the id is written only
    // once the save has succeeded.
    request->Values[SaveRequest::kNewArticleIndex] = id;
    return 1;
  });
}

QBX_EXPORT int GetNodeInfo(const char* bookPath, std::int32_t nodeId, NodeRecord* record) {
  return Guarded([&] {
    if (!record) return 0;
    std::unique_ptr<book::BookFile> book = OpenBook(bookPath);
    if (!book) return 0;
    std::optional<book::Node> node = book->GetNode(nodeId);
    if (!node) return 0;
    // The caller's record is left as it was on every failure before this point.
    FillRecord(*node, record);
    return 1;
  });
}

QBX_EXPORT int LoadQuillboxString(const char* key, char* buffer, const char* defaultText) {
  return Guarded([&] {
    if (!buffer) return 0;
    std::optional<std::string> text;
    if (key) {
      text = book::LookUpText(ModuleFolder(reinterpret_cast<const void*>(&LoadQuillboxString)),
                              book::UserLanguage(), key);
    }
    // The buffer is filled whether or not the key was found; the return value tells the two apart.
    // A null default gives an empty string.
    CopyText(buffer, kBookTextBufferSize, text ? *text : std::string(defaultText ? defaultText : ""));
    return text ? 1 : 0;
  });
}

QBX_EXPORT int OpenBookFile(HWND owner, char* buffer) {
  return Guarded([&] {
    if (!buffer) return 0;
    FileDialogRequest request;
    request.owner = owner;
    request.title = "Open book";
    request.filter = "Books (*.book)|*.book|All Files (*.*)|*.*||";
    request.defaultExtension = "book";
    // Keeps the path up to and including its last slash: for "/a/b.book" rfind gives 2, so three
    // characters remain, "/a/". Without a slash, npos + 1 is 0 and the folder is empty.
    request.initialFolder = book::MainDefaultBookPath().substr(
        0, book::MainDefaultBookPath().rfind('/') + 1);
    request.fileMustExist = true;
    std::string path;
    if (!GetOpenFileName(request, &path)) return 0;
    // Only a book is an answer; any other file chosen counts as no choice.
    if (path.empty() || path.size() >= static_cast<std::size_t>(kBookPathBufferSize) ||
        !book::BookFile::Open(path, book::OpenMode::kExistingOnly)) {
      return 0;
    }
    // The book opened for the test above was a temporary, so it is closed again by now.
    CopyText(buffer, kBookPathBufferSize, path);
    return 1;
  });
}
