// bookctl: a look into books from the command line, through the book library of the program
// folder, for people and for end-to-end checks.
//
//   bookctl default                 the default target: book path and folder ID
//   bookctl list BOOK               one line per node: kind, ID, parent ID, name
//   bookctl extract BOOK ID FILE    writes the article for offline reading
//   bookctl search [--bin] [--limit N] BOOK WORDS...
//                                   the articles that hold the words, best first, one line per
//                                   hit: ID, saved (UTC), folder path, title, address, excerpt
//
// Search is not an export of the book library: it runs through the library's C++ interface, as
// does the reason an article cannot be extracted.
#include "outside/quillbox_api/book_file.h"
#include "shared_capture/book_client/book_client.h"
#include "tools/bookctl/search_command.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int Usage(const char* reason) {
  std::fprintf(stderr, "bookctl: %s (usage: bookctl default | list BOOK | extract BOOK ID FILE | search BOOK WORDS...)\n",
               reason);
  return 2;
}

struct Lister : EnumBookCallback {
  int nodes = 0;
};

void PrintNode(EnumBookCallback* self, const NodeRecord* record, const char* kind) {
  std::printf("%s\t%d\t%d\t%s\n", kind, record->ID, record->ParentID, record->Name);
  ++static_cast<Lister*>(self)->nodes;
}

int AddFolder(EnumBookCallback* self, const NodeRecord* record, BookToken, BookToken* token) {
  PrintNode(self, record, "folder");
  *token = static_cast<BookToken>(record->ID);
  return 0;
}
int AddArticle(EnumBookCallback* self, const NodeRecord* record, BookToken) {
  PrintNode(self, record, "article");
  return 0;
}
int SetBookSummary(EnumBookCallback*, const BookSummary*) { return 0; }
int AskBookPassword(EnumBookCallback*, char*) { return 0; }  // no one to ask: left empty
int SetBookProperties(EnumBookCallback*, const BookProperties*) { return 0; }

constexpr EnumBookCallbackTable kListerTable = {AddFolder, AddArticle, SetBookSummary,
                                                AskBookPassword, SetBookProperties};

bool ParseId(const std::string& text, std::int32_t& id) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
  id = static_cast<std::int32_t>(value);
  return true;
}

// The export answers only 0; the library's C++ interface says why the article cannot be read
// (empty when it can, and the failure lay in writing the files).
std::string WhyNotReadable(const std::string& path, std::int32_t id) {
  std::string whyNot;
  auto file = book::BookFile::Open(path, book::OpenMode::kExistingOnly, &whyNot);
  if (!file) return whyNot;
  return file->LoadArticle(id) ? std::string() : file->LastError();
}

int LibraryMissing() {
  std::fprintf(stderr, "bookctl: the book library \"QuillboxAPI.DLL\" cannot be loaded\n");
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage("no command");
  const std::string& command = args[0];

  if (command == "default" && args.size() == 1) {
    std::string book;
    std::string folder;
    BookClient::DefaultTarget(book, folder);
    std::printf("%s\t%s\n", book.c_str(), folder.c_str());
    return 0;
  }
  if (command == "list" && args.size() == 2) {
    if (!BookClient::EnsureLoaded()) return LibraryMissing();
    Lister lister;
    lister.Table = &kListerTable;
    if (!BookClient::EnumBook(args[1].c_str(), &lister, 0, 0)) {
      std::fprintf(stderr, "bookctl: %s cannot be read as a book\n", args[1].c_str());
      return 1;
    }
    return 0;
  }
  if (command == "extract" && args.size() == 4) {
    std::int32_t id = 0;
    if (!ParseId(args[2], id)) return Usage("the article ID must be a number");
    if (!BookClient::EnsureLoaded()) return LibraryMissing();
    if (!BookClient::ExtractArticle(args[1].c_str(), id, args[3].c_str())) {
      const std::string why = WhyNotReadable(args[1], id);
      std::fprintf(stderr, "bookctl: article %d of %s cannot be extracted%s%s\n", id,
                   args[1].c_str(), why.empty() ? "" : ": ", why.c_str());
      return 1;
    }
    std::printf("%s\n", args[3].c_str());
    return 0;
  }
  if (command == "search") return SearchCommand({args.begin() + 1, args.end()});
  return Usage(("unknown command or wrong arguments: " + command).c_str());
}
