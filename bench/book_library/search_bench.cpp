// Full-text search of a book of 10,000 articles made from real pages: the first page of results
// of a query, the first-open indexing of a book saved before the index existed, and what the
// index adds to the save of a 1 MB page beside the same save without it.
//
//   QBX_BENCH_CORPUS   folders of HTML pages, separated by ':' (default /usr/share/doc and the
//                      repository's saved pages)
//   QBX_BENCH_ARTICLES articles of the book (default 10000)
#include "bench/book_library/search_corpus.h"
#include "outside/quillbox_api/book_file.h"
#include "outside/quillbox_api/page_text.h"
#include "outside/quillbox_api/search_index.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
using bench_search::kPhraseArticle;

const fs::path& Folder() {
  static const fs::path folder = [] {
    // mkdtemp fills in the X characters in place, hence the local string.
    std::string pattern = (fs::temp_directory_path() / "qbx-search-bench.XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    return fs::path(made != nullptr ? made : "/tmp");
  }();
  return folder;
}

const std::vector<std::string>& Corpus() {
  static const std::vector<std::string> corpus = [] {
    const char* given = std::getenv("QBX_BENCH_CORPUS");
    std::string folders = given ? given : "/usr/share/doc:" QBX_SOURCE_DIR "/tests/data/saved_pages";
    std::vector<std::string> list;
    // Splits at the colons and skips empty parts. A missing colon counts as the end of the string:
    // "a::b" gives "a" from 0, nothing at 2, "b" from 3, and then at is 5, past the length of 4.
    for (std::size_t at = 0; at <= folders.size();) {
      const std::size_t colon = std::min(folders.find(':', at), folders.size());
      if (colon > at) list.push_back(folders.substr(at, colon - at));
      at = colon + 1;
    }
    return bench_search::ReadCorpus(list);
  }();
  return corpus;
}

int ArticleCount() {
  const char* given = std::getenv("QBX_BENCH_ARTICLES");
  // An unset variable, text that is no number, zero and negative values all mean 10,000.
  return given && std::atoi(given) > 0 ? std::atoi(given) : 10000;
}

struct LargeBook {
  std::string path;
  // Stays -1 when BuildOldBook failed, which FirstOpenIndexing tests for.
  std::int64_t markupBytes = 0;
  double buildSeconds = 0;
};

// The book without an index; made once per run.
const LargeBook& OldBook() {
  // Needs a corpus that is not empty, because MakeArticle picks pages modulo its size.
  // FirstOpenIndexing checks the corpus before it comes here, and Query comes here only once
  // g_indexed is set.
  static const LargeBook made = [] {
    LargeBook book;
    book.path = (Folder() / "library.book").string();
    const auto start = std::chrono::steady_clock::now();
    book.markupBytes = bench_search::BuildOldBook(book.path, Corpus(), ArticleCount());
    book.buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return book;
  }();
  return made;
}

// Set by FirstOpenIndexing and read by Query. If a filter leaves the indexing out, the queries are
// skipped with an error instead of searching a book without an index.
bool g_indexed = false;

void FirstOpenIndexing(benchmark::State& state) {
  if (Corpus().size() < 20) {
    state.SkipWithError("fewer than 20 corpus pages: set QBX_BENCH_CORPUS");
    return;
  }
  // Builds the book on the first call, before the loop, so the building is not timed.
  const LargeBook& old = OldBook();
  if (old.markupBytes <= 0) {
    state.SkipWithError("the book could not be built");
    return;
  }
  for (auto _ : state) {
    // Opening the book is part of the measured time, as is closing it when file goes out of scope.
    auto file = book::BookFile::Open(old.path, book::OpenMode::kExistingOnly);
    g_indexed = file && file->BuildSearchIndex();
    if (!g_indexed) state.SkipWithError("indexing failed");
  }
  state.counters["articles"] = ArticleCount();
  state.counters["markup_MB"] = static_cast<double>(old.markupBytes) / 1e6;
  // A rate is divided by the measured time. The count is that of one pass, which fits because the
  // benchmark runs a single iteration.
  state.counters["articles_per_s"] = benchmark::Counter(ArticleCount(), benchmark::Counter::kIsRate);
  state.counters["markup_MB_per_s"] =
      benchmark::Counter(static_cast<double>(old.markupBytes) / 1e6, benchmark::Counter::kIsRate);
  state.counters["book_file_MB"] = static_cast<double>(fs::file_size(old.path)) / 1e6;
}
// Just one iteration: the book lacks its index only once, and a second pass would find it already
// built.
BENCHMARK(FirstOpenIndexing)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The first page of results (20 hits: titles, folders, excerpts) for one query.
void Query(benchmark::State& state, const char* text, int expectedTop) {
  if (!g_indexed) {
    state.SkipWithError("the book was not indexed");
    return;
  }
  // Opened before the loop, so the times are those of Search alone on an open book.
  auto file = book::BookFile::Open(OldBook().path, book::OpenMode::kExistingOnly);
  book::SearchRequest request{text, false, 20, 0};
  std::size_t hits = 0;
  for (auto _ : state) {
    const book::SearchResults results = file->Search(request);
    hits = results.hits.size();
    if (results.status != book::SearchResults::Status::kOk || hits == 0) {
      state.SkipWithError("the query found nothing");
      return;
    }
    // An expectedTop of 0 accepts whatever comes first; a positive one is the id the best hit must
    // have.
    if (expectedTop > 0 && results.hits[0].articleId != expectedTop) {
      state.SkipWithError("the top hit is not the article that holds the phrase");
      return;
    }
  }
  state.counters["hits_on_page"] = static_cast<double>(hits);
}
// The id of the article with the phrase: BuildOldBook gives the folders 1 to 20 and article i the
// id 21 + i, so 4321 becomes 4342. A change of its folder count must be repeated here. With
// QBX_BENCH_ARTICLES below 4,322 that article does not exist.
BENCHMARK_CAPTURE(Query, UniquePhrase, "\"violet lighthouse keeper\"", 20 + 1 + kPhraseArticle)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Query, CommonWord, "function", 0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Query, TwoWords, "error message", 0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Query, Prefix, "config*", 0)->Unit(benchmark::kMillisecond)->UseRealTime();
// The generated pages with this word begin at article 999, those with the Japanese word at 1,999,
// so a smaller book may have no hit for them.
BENCHMARK_CAPTURE(Query, CyrillicWord, bench_search::kCyrillicWord, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Query, JapaneseWord, bench_search::kJapaneseWord, 0)->Unit(benchmark::kMillisecond)->UseRealTime();

// A file that cannot be opened gives an empty string, not an error.
std::string FileText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A real-looking page of about 1 MB. Text-heavy: documentation pages one after another in one
// body (about 60 % of it is text a reader sees). Scripted: as most pages of the web are saved,
// the scripts and style sheets of a site inline (the machine's jQuery and Underscore and the
// documentation's style sheets, about 45 %), then documentation markup up to 1 MB.
const book::ArticleContent& MegabytePage(bool scripted) {
  static const auto make = [](bool withScripts) {
    book::ArticleContent content;
    content.title = "A long manual page";
    content.url = "http://docs.example.test/long.html";
    content.charset = "UTF-8";
    content.markup = "<html><head><title>A long manual page</title>";
    if (withScripts) {
      // Where one of these files is not installed its element stays empty, and the loop below
      // fills the page up with more documentation instead.
      for (const char* script : {"/usr/share/javascript/jquery/jquery.js",
                                 "/usr/share/javascript/jquery/jquery.min.js",
                                 "/usr/share/javascript/underscore/underscore.js"})
        content.markup += "<script>" + FileText(script) + "</script>\n";
      for (const char* sheet : {"/usr/share/doc/nodejs/api/assets/style.css",
                                "/usr/share/doc/python3/_static/basic.css",
                                "/usr/share/doc/python3/_static/pygments.css"})
        content.markup += "<style>" + FileText(sheet) + "</style>\n";
    }
    content.markup += "</head><body>";
    // Goes round the corpus again when it is smaller than the page. The test for an empty corpus
    // prevents a division by zero.
    for (std::size_t i = 0; content.markup.size() < 1000000 && !Corpus().empty(); ++i) {
      const std::string& part = Corpus()[i % Corpus().size()];
      // Takes each page from its body tag on, which leaves its head out; a page without that tag
      // is added whole.
      const std::size_t body = part.find("<body");
      content.markup += body == std::string::npos ? part : part.substr(body);
    }
    // Cuts the overshoot of the last page, wherever that falls. The min keeps resize from padding
    // a shorter page with zero bytes. With the 14 bytes of closing tags a full page has 1,000,014.
    content.markup.resize(std::min<std::size_t>(content.markup.size(), 1000000));
    content.markup += "</body></html>";
    return content;
  };
  // The first call makes both pages, whichever is asked for, so callers fetch theirs before the
  // timed loop.
  static const book::ArticleContent textHeavy = make(false);
  static const book::ArticleContent withScripts = make(true);
  return scripted ? withScripts : textHeavy;
}

// The part of the indexing that reads the page: its text without markup.
void PageTextOfMegabytePage(benchmark::State& state) {
  const book::ArticleContent& page = MegabytePage(false);
  std::size_t length = 0;
  for (auto _ : state) length = book::PageText(page.markup, page.charset).size();
  state.counters["text_MB"] = static_cast<double>(length) / 1e6;
}
BENCHMARK(PageTextOfMegabytePage)->Unit(benchmark::kMillisecond)->UseRealTime();

// Saves into a book of 200 small articles, with or without its index.
void SaveOfMegabytePage(benchmark::State& state, bool withIndex, bool scripted) {
  if (Corpus().empty()) {
    state.SkipWithError("no corpus pages");
    return;
  }
  // Each of the four variants has a book of its own, such as save-indexed-scripted.book or
  // save-plain.book.
  const std::string path = (Folder() / ((withIndex ? "save-indexed" : "save-plain") +
                                        std::string(scripted ? "-scripted" : "") + ".book")).string();
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
  {
    // The inner block closes the book before the plain connection below changes its tables.
    auto file = book::BookFile::Open(path, book::OpenMode::kCreateIfMissing);
    for (int i = 0; i < 200; ++i) {
      file->SaveArticle(0, book::ArticleContent{"small " + std::to_string(i), "http://e.test/",
                                                "UTF-8", "<p>small page</p>", {}});
    }
  }
  if (!withIndex) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Has to come before the statements that touch the search tables on this connection.
    book::RegisterSearchSupport(db);
    sqlite3_exec(db, "DROP TABLE search_index; DROP VIEW search_source", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  // Opened once, so every save goes through the same open book and no opening is timed.
  auto file = book::BookFile::Open(path, book::OpenMode::kExistingOnly);
  const book::ArticleContent& page = MegabytePage(scripted);
  for (auto _ : state) {
    if (file->SaveArticle(0, page) == 0) state.SkipWithError("save failed");
  }
  state.counters["page_MB"] = static_cast<double>(page.markup.size()) / 1e6;
  // Worked out after the loop, so this extra reading of the text is not in the times.
  state.counters["text_MB"] = static_cast<double>(book::PageText(page.markup, page.charset).size()) / 1e6;
}
// The arguments are withIndex and scripted. Every save makes the book larger, so the fixed count
// keeps the variants comparable: each goes from 200 articles to 240.
BENCHMARK_CAPTURE(SaveOfMegabytePage, TextHeavyWithIndex, true, false)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(SaveOfMegabytePage, TextHeavyWithoutIndex, false, false)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(SaveOfMegabytePage, ScriptedWithIndex, true, true)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(SaveOfMegabytePage, ScriptedWithoutIndex, false, true)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Runs the benchmarks in the order of registration, on which Query depends: FirstOpenIndexing
  // must have built the index first.
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(Folder(), ignored);
  return 0;
}
