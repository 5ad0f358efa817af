/*
 * Passes book operations on to functions exported by QuillboxAPI.DLL, which is loaded on first
 * need, and keeps the default book and folder in the settings file. A wrapper looks its export up
 * by name through one shared path that loads the library if necessary. The library handle and the
 * folder override are process-wide state. Choosing a default target tries the saved book first,
 * then the main application's default, then a fixed file in the books folder.
 */
#include "shared_capture/book_client/book_client.h"

#include "platform/folders/folders.h"
#include "platform/module/module.h"
#include "platform/ui/message_box.h"
#include "shared_capture/book_client/book_client_testing.h"
#include "shared_capture/book_client/library_handle.h"
#include "shared_capture/settings/settings.h"

#include <cstdlib>
#include <cstring>

namespace BookClient {
namespace {

std::string& ProgramFolderOverride() {
  // Being local to the function, the string is constructed on first use, whatever the order of
  // static initialisation elsewhere.
  static std::string folder;
  return folder;
}

std::string LibraryFolder() {
  return ProgramFolderOverride().empty() ? ProgramFolder() : ProgramFolderOverride();
}

void* Export(const char* name) {
  if (!EnsureLoaded()) return nullptr;
  return GetProcAddress(LoadedLibrary(), name);
}

// `Function` must match the export's real signature, because the cast is unchecked. A library or
// export that is missing gives 0, which callers cannot tell from a 0 returned by the export
// itself.
template <typename Function, typename... Args>
int Forward(const char* name, Args... args) {
  auto function = reinterpret_cast<Function>(Export(name));
  return function ? function(args...) : 0;
}

}  // namespace

std::string ClientProgramFolder() { return LibraryFolder(); }

void SetProgramFolderForTesting(const std::string& folder) {
  ProgramFolderOverride() = folder;
  // Without unloading, EnsureLoaded would find the old library and never look in the new folder.
  UnloadLibrary();
}

// A library already loaded is accepted at once, without looking at the folder again. While loading
// fails, each call that needs the library shows the message box again.
int EnsureLoaded() {
  if (LoadedLibrary()) return 1;
  const std::string path = LibraryFolder() + "QuillboxAPI.DLL";
  std::string errorCode;
  if (LibraryHandle(path, errorCode)) return 1;
  std::string text = "Cannot load library: " + path + "\n\nErrorCode=" + errorCode;
  MessageBox(nullptr, text.c_str(), nullptr, MB_OK);
  return 0;
}

int EnumBook(const char* book, EnumBookCallback* callback, std::int32_t folderId,
             BookToken parentToken) {
  return Forward<EnumBookFn>("EnumBook", book, callback, folderId, parentToken);
}

int ExtractArticle(const char* book, std::int32_t articleId, const char* htmlPath) {
  return Forward<ExtractArticleFn>("ExtractArticle", book, articleId, htmlPath);
}

int GetDefaultBookFileName(char* buffer) {
  return Forward<GetDefaultBookFileNameFn>("GetDefaultBookFileName", buffer);
}

int CreateFolder(const char* book, std::int32_t parentId, const char* name) {
  return Forward<CreateFolderFn>("CreateFolder", book, parentId, name);
}

int DeleteNode(const char* book, std::int32_t nodeId) {
  return Forward<DeleteNodeFn>("DeleteNode", book, nodeId);
}

int MoveNode(const char* book, std::int32_t nodeId, std::int32_t targetFolderId) {
  return Forward<MoveNodeFn>("MoveNode", book, nodeId, targetFolderId);
}

int RenameNode(const char* book, std::int32_t nodeId, const char* newName) {
  return Forward<RenameNodeFn>("RenameNode", book, nodeId, newName);
}

int SaveDocument(const char* book, IDispatch* document, SaveRequest* request) {
  return Forward<SaveDocumentFn>("SaveDocument", book, document, request);
}

int GetNodeInfo(const char* book, std::int32_t nodeId, NodeRecord* record) {
  return Forward<GetNodeInfoFn>("GetNodeInfo", book, nodeId, record);
}

int LoadQuillboxString(const char* key, char* buffer, const char* defaultText) {
  return Forward<LoadQuillboxStringFn>("LoadQuillboxString", key, buffer, defaultText);
}

int OpenBookFile(HWND owner, char* buffer) {
  // Checked before the library is touched, so that without the main application no load is tried
  // and no load error appears.
  if (!MainApplicationPresent()) return 0;
  return Forward<OpenBookFileFn>("OpenBookFile", owner, buffer);
}

int MainApplicationPresent() {
  return PathFileExists(LibraryFolder() + "Quillbox.exe") ? 1 : 0;
}

std::string LoadText(const char* key) {
  // Unlike LoadQuillboxString, this ignores the export's result: the zeroed buffer reads as "" if
  // nothing was written.
  auto function = reinterpret_cast<LoadQuillboxStringFn>(Export("LoadQuillboxString"));
  if (!function) return {};
  char buffer[kBookTextBufferSize] = {};
  function(key, buffer, "");
  // Ends the text inside the buffer even if the export filled it to the last byte.
  buffer[kBookTextBufferSize - 1] = '\0';
  return buffer;
}

std::string DefaultBook() {
  const std::string fallback = BooksFolder() + "QuillboxExpress.book";
  if (MainApplicationPresent()) {
    auto function = reinterpret_cast<GetDefaultBookFileNameFn>(Export("GetDefaultBookFileName"));
    char buffer[kBookPathBufferSize] = {};
    // A missing export or a 0 from it leads to the fallback path.
    if (function && function(buffer)) {
      buffer[kBookPathBufferSize - 1] = '\0';
      return buffer;
    }
    return fallback;
  }
  MakeFolder(BooksFolder() + "QuillboxExpress/");
  return fallback;
}

void DefaultTarget(std::string& book, std::string& folderIdText) {
  const std::string settings = SettingsFile();
  std::string savedBook = ReadText(settings, "Common", "DefaultBookFileName", "");
  std::string savedFolder = ReadText(settings, "Common", "DefaultFolderID", "");
  // The saved folder id belongs to the saved book, so both are taken or neither. If the book file
  // is gone, the id is dropped and folder "0" goes with the default book.
  if (!savedBook.empty() && PathFileExists(savedBook)) {
    book = savedBook;
    folderIdText = savedFolder;
    return;
  }
  book = DefaultBook();
  folderIdText = "0";
}

void DefaultTarget(std::string& book, int& folderId) {
  std::string folderIdText;
  DefaultTarget(book, folderIdText);
  // An empty or non-numeric saved id becomes 0, while "12" becomes 12.
  folderId = std::atoi(folderIdText.c_str());
}

// Both keys are written together, since DefaultTarget reads the id as a folder of that book.
void SetDefaultTarget(const std::string& book, int folderId) {
  const std::string settings = SettingsFile();
  WriteText(settings, "Common", "DefaultBookFileName", book);
  WriteText(settings, "Common", "DefaultFolderID", IntToText(folderId));
}

int ExtractArticleForViewing(const std::string& book, std::int32_t articleId,
                             std::string& outPath) {
  // The name depends on the article id alone: article 42 of any book goes to 42.html. The path is
  // set before extraction, so it is filled in even when the result is 0.
  outPath = TempFolder() + std::to_string(articleId) + ".html";
  return ExtractArticle(book.c_str(), articleId, outPath.c_str());
}

}  // namespace BookClient
