/*
 * Searches one book and prints each hit as a line of six tab-separated fields on stdout, while
 * progress and errors go to stderr. SearchCommand reads the options, opens the book and searches.
 * A missing index is built and a damaged one rebuilt, each followed by a new search, and hits are
 * printed only once the status is kOk. The helpers turn times, folder paths and texts into fields
 * that cannot break the line.
 */
#include "tools/bookctl/search_command.h"

#include "outside/quillbox_api/book_file.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// A field of the tab-separated line: tabs and line breaks would split it.
std::string Field(const std::string& text) {
  std::string out;
  for (char c : text) {
    // The two match marks are left out rather than replaced by spaces, so a marked word stays
    // joined to the punctuation around it.
    if (c == book::kMatchBegin || c == book::kMatchEnd) continue;
    out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
  }
  return out;
}

// gmtime_r gives UTC, which is what the fixed Z states. For example, 0 becomes
// 1970-01-01T00:00:00Z, 20 characters that fit the buffer with room to spare.
std::string Timestamp(std::uint32_t seconds) {
  const std::time_t time = seconds;
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

// Puts a slash between names but not before the first: {"Travel", "North"} gives "Travel/North",
// and an empty list gives an empty path.
std::string Joined(const std::vector<std::string>& names) {
  std::string path;
  for (const std::string& name : names) path += (path.empty() ? "" : "/") + name;
  return path;
}

bool ShowProgress(std::int64_t done, std::int64_t total) {
  // The carriage return makes each report overwrite the one before. Only the last, when done
  // equals total, ends the line.
  std::fprintf(stderr, "\rbookctl: indexing the book: %lld of %lld articles",
               static_cast<long long>(done), static_cast<long long>(total));
  if (done == total) std::fprintf(stderr, "\n");
  return true;
}

}  // namespace

int SearchCommand(const std::vector<std::string>& args) {
  book::SearchRequest request;
  request.limit = 100;
  std::size_t at = 0;
  // Options end at the first argument without "--". A later "--bin" is therefore one of the words
  // to search for.
  for (; at < args.size() && args[at].rfind("--", 0) == 0; ++at) {
    if (args[at] == "--bin") {
      request.includeRecycleBin = true;
    } else if (args[at] == "--limit" && at + 1 < args.size() && std::atoi(args[at + 1].c_str()) > 0) {
      // The increment steps onto the number, and the loop then steps past it. A limit that is
      // missing, zero or not a number fails the condition above and is reported as an unknown
      // option.
      request.limit = std::atoi(args[++at].c_str());
    } else {
      std::fprintf(stderr, "bookctl: unknown option %s\n", args[at].c_str());
      return 2;
    }
  }
  if (args.size() < at + 2) {
    std::fprintf(stderr, "bookctl: usage: bookctl search [--bin] [--limit N] BOOK WORDS...\n");
    return 2;
  }
  const std::string& path = args[at];
  for (std::size_t i = at + 1; i < args.size(); ++i) request.text += (i > at + 1 ? " " : "") + args[i];

  // Only an existing file is opened, so a mistyped path is an error and does not leave a new,
  // empty book behind.
  auto book = book::BookFile::Open(path, book::OpenMode::kExistingOnly);
  if (!book) {
    std::fprintf(stderr, "bookctl: %s cannot be read as a book\n", path.c_str());
    return 1;
  }
  book::SearchResults results = book->Search(request);
  if (results.status == book::SearchResults::Status::kNoIndex) {
    // A book saved before it had an index gets one now, once.
    if (!book->BuildSearchIndex(ShowProgress)) {
      std::fprintf(stderr, "bookctl: %s cannot be indexed\n", path.c_str());
      return 1;
    }
    // The new status goes through the checks below as well, so an index found damaged only now is
    // still rebuilt.
    results = book->Search(request);
  }
  if (results.status == book::SearchResults::Status::kDamaged) {
    std::fprintf(stderr, "bookctl: the search index of %s is damaged; rebuilding it\n", path.c_str());
    if (!book->RebuildSearchIndex(ShowProgress)) {
      std::fprintf(stderr, "bookctl: the index of %s cannot be rebuilt\n", path.c_str());
      return 1;
    }
    results = book->Search(request);
  }
  if (results.status != book::SearchResults::Status::kOk) {
    std::fprintf(stderr, "bookctl: %s cannot be searched now\n", path.c_str());
    return 1;
  }
  for (const book::SearchHit& hit : results.hits) {
    std::printf("%d\t%s\t%s\t%s\t%s\t%s\n", hit.articleId, Timestamp(hit.savedAt).c_str(),
                Field(Joined(hit.folderPath)).c_str(),
                Field(hit.title).c_str(), Field(hit.url).c_str(), Field(hit.excerpt).c_str());
  }
  // No hits answers 1, the same as a failure, but without a message on stderr.
  return results.hits.empty() ? 1 : 0;
}
