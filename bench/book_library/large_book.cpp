/*
 * Builds the large book the benchmarks share and counts what an enumeration of it delivers. The
 * scratch folder and the book are made at their first use and then kept for the run; the book is
 * first created empty through BookFile, then filled over a plain SQLite connection. InsertNodes
 * relies only on a nodes table, so the same rows can also go into a bare database for comparison.
 * The callback gives each enumeration its own counter behind one shared function table.
 */
#include "bench/book_library/large_book.h"

#include "outside/quillbox_api/book_file.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace bench_books {

namespace fs = std::filesystem;

const fs::path &Folder() {
  static const fs::path folder = [] {
    // mkdtemp writes the final name over the X characters, so it needs a string of its own to
    // change.
    std::string pattern =
        (fs::temp_directory_path() / "qbx-book-bench.XXXXXX").string();
    char *made = mkdtemp(pattern.data());
    return fs::path(made != nullptr ? made : "/tmp");
  }();
  return folder;
}

void Exec(sqlite3 *db, const char *sql) {
  sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// The node rows of the benchmark book: 100 top folders of 10 folders each, the
// articles spread over the 1,000 inner folders, into the "nodes" table of a
// book or of a plain database.
void InsertNodes(sqlite3 *db) {
  sqlite3_stmt *insert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO nodes(id, parent_id, kind, order_key, "
                     "secondary_key, name, url) "
                     "VALUES (?1, ?2, ?3, ?4, 1766000000, ?5, ?6)",
                     -1, &insert, nullptr);
  auto row = [insert](int id, int parent, int kind, int order,
                      const std::string &name, const std::string &url) {
    sqlite3_bind_int(insert, 1, id);
    sqlite3_bind_int(insert, 2, parent);
    sqlite3_bind_int(insert, 3, kind);
    sqlite3_bind_int(insert, 4, order);
    // SQLite copies the text: the bindings outlast the reset, while the strings passed in are gone
    // after the call.
    sqlite3_bind_text(insert, 5, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 6, url.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  };
  Exec(db, "BEGIN IMMEDIATE");
  int id = 1;
  // Ids run on without a gap: top folder t gets 11t + 1 and its ten subfolders the next ten, so
  // the first takes 1 with 2 to 11, the second 12 with 13 to 22. Together that is 1,100 folders.
  for (int t = 0; t < kTopFolders; ++t) {
    const int top = id++;
    row(top, 0, 0, t + 1, "Folder " + std::to_string(t), "");
    for (int s = 0; s < kSubFoldersEach; ++s)
      row(id++, top, 0, s + 1, "Sub " + std::to_string(s), "");
  }
  const int folders = id - 1;
  // Each round puts one article into every inner folder, with the round as its order_key. The
  // 98,900 articles fill 98 rounds and 900 folders of the 99th.
  for (int order = 1; id <= kNodes; ++order) {
    for (int f = 1; f <= folders && id <= kNodes; ++f) {
      if (f % (kSubFoldersEach + 1) == 1)
        continue; // top folders hold only folders
      row(id, f, 1, order, "Article " + std::to_string(id),
          "http://example.org/articles/" + std::to_string(id) + ".html");
      ++id;
    }
  }
  Exec(db, "COMMIT");
  sqlite3_finalize(insert);
}

const std::string &LargeBook() {
  static const std::string path = [] {
    std::string file = (Folder() / "large.book").string();
    // The book is closed again at the end of this statement, before the plain connection opens it.
    book::BookFile::Open(file, book::OpenMode::kCreateIfMissing);
    sqlite3 *db = nullptr;
    sqlite3_open(file.c_str(), &db);
    InsertNodes(db);
    sqlite3_close(db);
    return file;
  }();
  return path;
}

CountingCallback::CountingCallback() {
  // The functions capture nothing, as they must become plain function pointers; the object comes
  // back through self. Both node functions count, and the first also hands out a new token, from 1
  // upwards.
  static const EnumBookCallbackTable table = {
      [](EnumBookCallback *self, const NodeRecord *record, BookToken,
         BookToken *token) {
        auto *me = static_cast<CountingCallback *>(self);
        benchmark::DoNotOptimize(record->Name[0]);
        *token = me->next++;
        ++me->nodes;
        return 0;
      },
      [](EnumBookCallback *self, const NodeRecord *record, BookToken) {
        benchmark::DoNotOptimize(record->Name[0]);
        ++static_cast<CountingCallback *>(self)->nodes;
        return 0;
      },
      [](EnumBookCallback *, const BookSummary *) { return 0; },
      [](EnumBookCallback *, char *) { return 0; },
      [](EnumBookCallback *, const BookProperties *) { return 0; },
  };
  Table = &table;
}

} // namespace bench_books
