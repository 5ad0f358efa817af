// The book library through its exports, beside what SQLite itself takes for the same rows:
// EnumBook of a book of 100,000 nodes, and SaveDocument of a 1 MB page with 50 resources.
#include "bench/book_library/large_book.h"
#include "outside/quillbox_api/book_file.h"
#include "platform/html/document_snapshot.h"
#include "shared_capture/book_client/book_records.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

using namespace bench_books;
constexpr int kResources = 50;

// The exports of the library, looked up by name once. If loading fails, or a name is not exported,
// the pointer stays null, so each benchmark tests its own pointer before the first call. The
// handle is kept open for the whole run, because the function pointers point into the loaded
// library.
struct Library {
  void* handle = nullptr;
  EnumBookFn EnumBook = nullptr;
  SaveDocumentFn SaveDocument = nullptr;
  Library() {
    // RTLD_NOW resolves the library's symbols here, so no lazy binding falls into a timed call;
    // RTLD_LOCAL keeps them out of the lookup of other libraries.
    handle = dlopen(QBX_PROGRAM_DIR "/QuillboxAPI.DLL", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return;
    EnumBook = reinterpret_cast<EnumBookFn>(dlsym(handle, "EnumBook"));
    SaveDocument = reinterpret_cast<SaveDocumentFn>(dlsym(handle, "SaveDocument"));
  }
};

// Loaded at the first call, which in the benchmarks comes before the timed loop.
const Library& Api() {
  static const Library library;
  return library;
}

void EnumBookOf100000Nodes(benchmark::State& state) {
  if (Api().EnumBook == nullptr) return state.SkipWithError("QuillboxAPI.DLL not loadable");
  const std::string& path = LargeBook();
  for (auto _ : state) {
    // A new callback for each pass, so that its count starts at zero again.
    CountingCallback callback;
    // EnumBook answers 0 on failure. The count must come to 100,001: the 100,000 rows of
    // InsertNodes and the recycle bin the book brings with it.
    if (Api().EnumBook(path.c_str(), &callback, 0, 0) == 0 || callback.nodes != kNodes + 1)
      return state.SkipWithError("EnumBook did not deliver every node");
  }
  state.SetItemsProcessed(state.iterations() * (kNodes + 1));
}

// The floor: reading the same rows, in the same order, with SQLite alone.
void SqliteReadsTheSameNodes(benchmark::State& state) {
  const std::string& path = LargeBook();
  for (auto _ : state) {
    // Opening, preparing and closing are timed too, since EnumBook is given only a path and starts
    // from there as well.
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT id, parent_id, kind, order_key, secondary_key, child_sort_mode, "
                       "name, password, url FROM nodes ORDER BY parent_id, order_key",
                       -1, &query, nullptr);
    long rows = 0;
    NodeRecord record{};
    while (sqlite3_step(query) == SQLITE_ROW) {
      record.ID = sqlite3_column_int(query, 0);
      record.ParentID = sqlite3_column_int(query, 1);
      // Copies at most one byte less than the field holds. The last byte is still zero from the
      // initialisation of record, so the name stays terminated however long it is.
      std::strncpy(record.Name, reinterpret_cast<const char*>(sqlite3_column_text(query, 6)),
                   sizeof record.Name - 1);
      // Makes the copied fields count as used; otherwise the compiler could drop the copying.
      benchmark::DoNotOptimize(record);
      ++rows;
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    // An open or a query that failed ends here too: stepping a null statement yields no row, so
    // the count stays at 0.
    if (rows != kNodes + 1) return state.SkipWithError("rows missing");
  }
  state.SetItemsProcessed(state.iterations() * (kNodes + 1));
}

// The floor of building the book: inserting the same rows into a table of the same shape.
void SqliteInsertsTheSameNodes(benchmark::State& state) {
  const std::string path = (Folder() / "floor-nodes.db").string();
  for (auto _ : state) {
    state.PauseTiming();
    // The write-ahead log and its shared-memory file go with the database, so that each pass
    // starts from nothing. Removing a file that is not there is no error.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    Exec(db, "PRAGMA journal_mode = WAL");
    // The defaults of child_sort_mode and password are needed, because InsertNodes gives no value
    // for them.
    Exec(db,
         "CREATE TABLE nodes(id INTEGER PRIMARY KEY, parent_id INTEGER NOT NULL, kind INTEGER "
         "NOT NULL, order_key INTEGER NOT NULL, secondary_key INTEGER NOT NULL, child_sort_mode "
         "INTEGER NOT NULL DEFAULT 0, name TEXT NOT NULL, password TEXT NOT NULL DEFAULT '', url "
         "TEXT NOT NULL DEFAULT ''); CREATE INDEX nodes_by_parent ON nodes(parent_id, order_key)");
    state.ResumeTiming();
    InsertNodes(db);
    // The close is timed here: closing the last connection also moves the write-ahead log into the
    // database file.
    sqlite3_close(db);
  }
  // Without the extra one of the reading benchmarks, as this plain table has no recycle bin row.
  state.SetItemsProcessed(state.iterations() * kNodes);
}

// The page that both the saves and their SQLite floor write, so that their times are for the same
// bytes.
DocumentSnapshot LargePage() {
  DocumentSnapshot page;
  page.url = "http://example.org/long/article.html";
  page.title = "A long article";
  page.charset = "utf-8";
  page.markup = "<html><head><title>A long article</title></head><body>";
  for (int i = 0; i < kResources; ++i)
    page.markup += "<img src=\"img/picture" + std::to_string(i) + ".png\">";
  // The paragraph is added until the markup reaches 1,048,576 bytes, so the size passes that mark
  // by less than one paragraph, plus the closing tags.
  const std::string paragraph =
      "<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor.</p>\n";
  while (page.markup.size() < 1024 * 1024) page.markup += paragraph;
  page.markup += "</body></html>";
  // The addresses match the img tags above once these are resolved against the page's address.
  // Each resource is 20,480 bytes of the value i, so no two have the same content.
  for (int i = 0; i < kResources; ++i)
    page.resources.push_back({"http://example.org/long/img/picture" + std::to_string(i) + ".png",
                              "image/png", std::string(20 * 1024, static_cast<char>(i))});
  return page;
}

// With freshBook each pass saves into a new, empty book; without it all passes write into the one
// book at path, which is never reset between them.
void SaveInto(benchmark::State& state, const std::string& path, bool freshBook) {
  if (Api().SaveDocument == nullptr) return state.SkipWithError("QuillboxAPI.DLL not loadable");
  const DocumentSnapshot page = LargePage();
  for (auto _ : state) {
    state.PauseTiming();
    if (freshBook) {
      for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
      // Creates the empty book and closes it again at the end of the statement, all outside the
      // timing.
      book::BookFile::Open(path, book::OpenMode::kCreateIfMissing);
    }
    // Each pass gets its own document, made and released while the timer is paused, so only
    // SaveDocument is measured.
    IHTMLDocument2* document = CreateSnapshotDocument(page);
    SaveRequest request{};
    state.ResumeTiming();
    const int saved = Api().SaveDocument(path.c_str(), document, &request);
    state.PauseTiming();
    document->Release();
    // The timer has to run again before the pass ends, since the loop stops it itself after the
    // last one.
    state.ResumeTiming();
    if (saved == 0) return state.SkipWithError("SaveDocument failed");
  }
  // The markup and 50 × 20 × 1024 = 1,024,000 bytes of resources, about 2 MB a pass.
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(page.markup.size() + kResources * 20 * 1024));
}

void SaveDocumentOf1MbPageWith50Resources(benchmark::State& state) {
  SaveInto(state, (Folder() / "save.book").string(), true);
}

// The same save into the book of 100,000 nodes: every write first checks the whole file.
void SaveDocumentIntoTheLargeBook(benchmark::State& state) {
  SaveInto(state, LargeBook(), false);
}

// The floor: the page row and its 50 resource rows inserted with SQLite alone.
void SqliteInsertsTheSamePage(benchmark::State& state) {
  const DocumentSnapshot page = LargePage();
  const std::string path = (Folder() / "floor-page.db").string();
  for (auto _ : state) {
    state.PauseTiming();
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    Exec(db, "PRAGMA journal_mode = WAL");
    Exec(db,
         "CREATE TABLE pages(article_id INTEGER PRIMARY KEY, url TEXT NOT NULL, title TEXT NOT "
         "NULL, charset TEXT NOT NULL, markup BLOB NOT NULL); CREATE TABLE resources(article_id "
         "INTEGER NOT NULL, seq INTEGER NOT NULL, url TEXT NOT NULL, mime_type TEXT NOT NULL, "
         "bytes BLOB NOT NULL, PRIMARY KEY (article_id, seq))");
    state.ResumeTiming();
    // One transaction around all 51 rows, so a pass pays for a single commit.
    Exec(db, "BEGIN IMMEDIATE");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO pages VALUES (1, ?1, ?2, ?3, ?4)", -1, &insert, nullptr);
    // SQLITE_STATIC makes SQLite read the strings in place without a copy; page outlives the
    // statement.
    sqlite3_bind_text(insert, 1, page.url.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, page.title.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 3, page.charset.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_blob(insert, 4, page.markup.data(), static_cast<int>(page.markup.size()),
                      SQLITE_STATIC);
    sqlite3_step(insert);
    sqlite3_finalize(insert);
    sqlite3_prepare_v2(db, "INSERT INTO resources VALUES (1, ?1, ?2, ?3, ?4)", -1, &insert,
                       nullptr);
    for (int i = 0; i < kResources; ++i) {
      const PageResource& resource = page.resources[static_cast<std::size_t>(i)];
      sqlite3_bind_int(insert, 1, i);
      sqlite3_bind_text(insert, 2, resource.url.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(insert, 3, resource.mimeType.c_str(), -1, SQLITE_STATIC);
      // Bound with its length as a blob: the bytes of resource 0 are all zero, so a terminator
      // could not mark the end.
      sqlite3_bind_blob(insert, 4, resource.bytes.data(), static_cast<int>(resource.bytes.size()),
                        SQLITE_STATIC);
      sqlite3_step(insert);
      // A reset makes the statement ready to run again but keeps its bindings; all four are set
      // anew in each round.
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec(db, "COMMIT");
    // The commit is timed but the close is not, unlike in SqliteInsertsTheSameNodes.
    state.PauseTiming();
    sqlite3_close(db);
    state.ResumeTiming();
  }
}

BENCHMARK(EnumBookOf100000Nodes)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteReadsTheSameNodes)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteInsertsTheSameNodes)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveDocumentOf1MbPageWith50Resources)->Unit(benchmark::kMillisecond);
// Writes into the same LargeBook() in which the two reading benchmarks expect exactly 100,001
// nodes. Benchmarks run in the order of registration, so this one must stay behind them.
BENCHMARK(SaveDocumentIntoTheLargeBook)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteInsertsTheSamePage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
