// Access to the book library "QuillboxAPI.DLL" in the program folder: loaded on first need and
// kept until the module ends, every export looked up by name at each call, every kind of absence
// answered with 0. Also the small questions every saving caller asks: is the main application
// installed, which book is the default, where does a save go by default, and what is the
// localized text of a key.
#pragma once

#include "shared_capture/book_client/book_records.h"

#include <string>

namespace BookClient {

// 1 when the library is loaded (now or before); 0 after showing
// "Cannot load library: <path>\n\nErrorCode=<code>".
int EnsureLoaded();

// One forwarder per export: 0 when the library or the export is missing, else its result.
int EnumBook(const char* book, EnumBookCallback* callback, std::int32_t folderId,
             BookToken parentToken);
int ExtractArticle(const char* book, std::int32_t articleId, const char* htmlPath);
int GetDefaultBookFileName(char* buffer);  // kBookPathBufferSize bytes, zeroed by the caller
int CreateFolder(const char* book, std::int32_t parentId, const char* name);
int DeleteNode(const char* book, std::int32_t nodeId);
int MoveNode(const char* book, std::int32_t nodeId, std::int32_t targetFolderId);
int RenameNode(const char* book, std::int32_t nodeId, const char* newName);
int SaveDocument(const char* book, IDispatch* document, SaveRequest* request);
int GetNodeInfo(const char* book, std::int32_t nodeId, NodeRecord* record);
int LoadQuillboxString(const char* key, char* buffer, const char* defaultText);
// 0 at once, without loading the library, unless the main application is present.
int OpenBookFile(HWND owner, char* buffer);  // kBookPathBufferSize bytes, zeroed by the caller

// The program folder the client looks in for the library and "Quillbox.exe" (ends with '/').
// Callers that start the programs of that folder take it from here, so that what they start is
// what MainApplicationPresent looked at.
std::string ClientProgramFolder();

// 1 when program folder + "Quillbox.exe" exists.
int MainApplicationPresent();

// The localized text of a key; empty when the library, the export or the text is missing.
std::string LoadText(const char* key);

// The default book: the main application's (when it is present and the library names one), else
// books folder + "QuillboxExpress.book" (creating books folder + "QuillboxExpress/" when the main
// application is absent).
std::string DefaultBook();

// The default target from [Common] DefaultBookFileName / DefaultFolderID of the settings file;
// DefaultBook() and "0" when the book is not set or names no existing file.
void DefaultTarget(std::string& book, std::string& folderIdText);
// The same with the folder ID as a number (leading digits; non-numeric text gives 0).
void DefaultTarget(std::string& book, int& folderId);
void SetDefaultTarget(const std::string& book, int folderId);

// Extracts the article to temp folder + "<id>.html" (the folder is not created here).
int ExtractArticleForViewing(const std::string& book, std::int32_t articleId,
                             std::string& outPath);

}  // namespace BookClient
