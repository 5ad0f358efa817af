// Full-text search of a book: what a query finds, how the index follows every change, books made
// before the index existed, a damaged index, and several processes at once.
#include "tests/outside/quillbox_api/book_api.h"
#include "tests/outside/quillbox_api/old_books.h"
#include "tests/outside/quillbox_api/test_books.h"

#include "outside/quillbox_api/page_text.h"
#include "outside/quillbox_api/search_query.h"
#include "outside/quillbox_api/search_index.h"
#include "shared_capture/code_pages/iconv_convert.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>

#include <cstdio>
#include <set>

namespace {

namespace fs = std::filesystem;

// Lets the tests write pages as readable UTF-8 literals and still store the bytes of another
// charset. The caller must give the article the same charset name separately.
std::string Encoded(const std::string& utf8, const char* charset) {
  return IconvConvert(utf8, "UTF-8", charset, false).value();
}

// The title goes both into the title field and into the markup's title element, and the body is
// inserted unescaped so that tests can pass tags. The charset is only a label: nothing is
// converted here, so a caller naming anything but UTF-8 must supply markup already in that
// encoding.
book::ArticleContent Article(const std::string& title, const std::string& url,
                             const std::string& body, const std::string& charset = "UTF-8") {
  book::ArticleContent article;
  article.title = title;
  article.url = url;
  article.charset = charset;
  article.markup = "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
  return article;
}

// A set drops order and duplicates, so this suits tests of which articles match. Tests of ranking
// or of exact counts read the hits themselves.
std::set<std::int32_t> Ids(const book::SearchResults& results) {
  std::set<std::int32_t> ids;
  for (const book::SearchHit& hit : results.hits) ids.insert(hit.articleId);
  return ids;
}

// A digest of everything the articles are: the tree, the pages, their resources and the stored
// copies those name.
std::string ArticleDigest(const std::string& path) {
  // A separate read-only connection, so taking the digest cannot alter the book, even while the
  // fixture still holds it open.
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // The ORDER BY clauses fix the row order, so equal content gives an equal digest wherever the
  // rows lie in the file. The search tables are left out on purpose: building or rebuilding the
  // index must not change the result.
  for (const char* sql : {"SELECT * FROM nodes ORDER BY id", "SELECT * FROM pages ORDER BY article_id",
                          "SELECT * FROM resources ORDER BY article_id, seq",
                          "SELECT * FROM resource_blobs ORDER BY id"}) {
    sqlite3_stmt* rows = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &rows, nullptr), SQLITE_OK) << sql;
    while (sqlite3_step(rows) == SQLITE_ROW) {
      for (int column = 0; column < sqlite3_column_count(rows); ++column) {
        // The blob is fetched before its size because SQLite may convert the value first; numbers
        // arrive as their text. A NULL gives a null pointer and length 0, so it hashes like an
        // empty value.
        const void* bytes = sqlite3_column_blob(rows, column);
        hash.addData(QByteArrayView(static_cast<const char*>(bytes), sqlite3_column_bytes(rows, column)));
        // The separator keeps column borders in the digest: "ab" then "c" must not hash like "a"
        // then "bc".
        hash.addData("|");
      }
    }
    sqlite3_finalize(rows);
  }
  sqlite3_close(db);
  return hash.result().toHex().toStdString();
}

// Returns void because the ASSERT macros need it. A failed ASSERT leaves only this function, and
// the calling test goes on.
void Exec(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // What is registered with SQLite belongs to one connection, so this new one needs its own
  // registration before a statement touches the search tables.
  ASSERT_TRUE(book::RegisterSearchSupport(db));
  char* error = nullptr;
  // EXPECT rather than ASSERT, so the message is freed and the connection closed after a failure
  // too. The message pointer stays null on success, hence the test before it is printed.
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << " in " << sql;
  sqlite3_free(error);
  sqlite3_close(db);
}


// Gives each test its own book in a folder named after the test. Tests that change the file behind
// the library's back first close the book with file.reset(), then open it again by path.
class BookSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    path = (folder / "search.book").string();
    file = book::BookFile::Open(path, book::OpenMode::kCreateIfMissing);
    // A fatal failure in SetUp makes the framework skip the test body, so tests can use the book
    // without checking it again.
    ASSERT_NE(file, nullptr);
  }

  // An ID of 0 means the save failed. The failure is recorded with the article's title and the
  // test continues with that 0.
  std::int32_t Save(std::int32_t folderId, const book::ArticleContent& article) {
    const std::int32_t id = file->SaveArticle(folderId, article);
    EXPECT_NE(id, 0) << article.title;
    return id;
  }

  // The result limit stays at its default, which is 50 hits as the test of older books shows.
  // Tests that expect more fill in a SearchRequest themselves.
  book::SearchResults Find(const std::string& text, bool bin = false) {
    book::SearchRequest request;
    request.text = text;
    request.includeRecycleBin = bin;
    return file->Search(request);
  }

  fs::path folder;
  std::string path;
  // Null between a reset() and the next Open, so Save and Find must not be called in that gap.
  std::unique_ptr<book::BookFile> file;
};

// Typed text is split into quoted strings joined by AND, so the engine never sees a typed operator
// as one. In it"s the quote ends the first word and opens a phrase that runs to the end, which
// gives "it" AND "s". Text with no words gives an empty query.
TEST(SearchQuery, TypedTextBecomesWordsPhrasesAndPrefixesOnly) {
  struct Case {
    const char* name;
    const char* typed;
    // The case with brackets uses a q delimiter for its raw string because the expected text
    // contains a bracket followed by a quote, which would end a plain raw string early.
    const char* query;
  } cases[] = {
      {"words all must occur", "red apple", R"("red" AND "apple")"},
      {"phrase in quotes", R"("red apple" tree)", R"("red apple" AND "tree")"},
      {"unclosed phrase runs to the end", R"(tree "red apple)", R"("tree" AND "red apple")"},
      {"prefix", "jump*", R"("jump" *)"},
      {"operators are words", "fox OR NOT dog", R"("fox" AND "OR" AND "NOT" AND "dog")"},
      {"syntax characters stay inside strings", "a:b (c) ^d", R"q("a:b" AND "(c)" AND "^d")q"},
      {"quote inside a word is doubled", R"(it"s)", R"("it" AND "s")"},
      {"nothing but marks", R"(*** "" -- )", ""},
      {"non-ASCII words", "Москва 東京*", R"("Москва" AND "東京" *)"},
  };
  for (const Case& c : cases) EXPECT_EQ(book::FullTextQuery(c.typed), c.query) << c.name;
}

TEST(PageText, ReadableTextWithoutMarkupScriptsAndStyles) {
  struct Case {
    const char* name;
    // A std::string because the UTF-16 case contains zero bytes: its literal is built with an
    // explicit length of 10, five characters of two bytes each. A plain pointer would end at the
    // first zero.
    std::string markup;
    std::string charset;
    std::string text;
  } cases[] = {
      {"tags go, blocks keep words apart", "<p>one</p><p>two<br>three</p>", "utf-8", "one two three"},
      {"inline elements join words", "<p>s<b>ee</b>n</p>", "utf-8", "seen"},
      {"scripts, styles, comments, title", "<title>T</title><style>p{color:red}</style>"
       "<script>var hidden=1;</script><!-- note --><p>shown</p><noscript><p>x</p></noscript>", "utf-8", "shown"},
      {"character references", "<p>fish &amp; chips&nbsp;&#233;t&eacute;</p>", "utf-8",
       "fish & chips \xC3\xA9t&eacute;"},
      {"windows-1251 bytes", Encoded("<p>Привет, мир</p>", "WINDOWS-1251"), "windows-1251", "Привет, мир"},
      {"Shift_JIS bytes", Encoded("<p>東京の天気</p>", "SHIFT_JIS"), "Shift_JIS", "東京の天気"},
      {"UTF-16 with its mark wins over the charset", "\xFF\xFE" + std::string("<\0p\0>\0h\0i\0", 10),
       "windows-1252", "hi"},
      {"unknown charset read as UTF-8", "<p>caf\xC3\xA9</p>", "x-no-such", "caf\xC3\xA9"},
      {"invalid UTF-8 replaced", "<p>a\xFF" "b</p>", "utf-8", "a\xEF\xBF\xBD" "b"},
  };
  // In the character reference case &amp;, &nbsp; and &#233; are decoded, the second to an
  // ordinary space, while &eacute; is expected to come through exactly as typed.
  for (const Case& c : cases) EXPECT_EQ(book::PageText(c.markup, c.charset), c.text) << c.name;
}

TEST_F(BookSearchTest, QueriesFindWhatAReaderExpects) {
  const std::int32_t recipes = file->CreateFolder(0, "Recipes");
  const std::int32_t sweet = file->CreateFolder(recipes, "Sweet");
  // Labels stand for the IDs given out at run time, so the table below can name the articles it
  // expects.
  std::map<std::string, std::int32_t> id;
  id["cafe"] = Save(sweet, Article("Café au lait", "http://example.test/foxpage.html",
                                   "<p>The quick brown fox jumps over the lazy dog.</p><p>Crème brûlée</p>"));
  // Article() would put a UTF-8 title into the markup, so it gets empty strings and the fields are
  // replaced afterwards. Only the markup is in windows-1251; the title stays UTF-8.
  id["russian"] = file->SaveArticle(0, [] {
    book::ArticleContent article = Article("", "http://example.test/ru.html", "");
    article.title = "Новости";
    article.charset = "windows-1251";
    article.markup = Encoded("<html><body><p>Привет из Москвы, столица</p></body></html>", "WINDOWS-1251");
    return article;
  }());
  id["japanese"] = file->SaveArticle(0, [] {
    book::ArticleContent article;
    article.title = "天気";
    article.url = "http://example.test/jp.html";
    article.charset = "Shift_JIS";
    // The sentence has no spaces, so finding 天気予報 in it shows that matching does not depend on
    // word gaps. 東予 must find nothing: both characters occur here, but not next to each other.
    article.markup = Encoded("<html><body><p>東京都の天気予報です</p></body></html>", "SHIFT_JIS");
    return article;
  }());
  id["hidden"] = Save(0, Article("Scripted", "http://example.test/s.html",
                                 "<script>var hiddenword = 1;</script><style>.stylecolor{}</style><p>visible</p>"));
  id["red apple"] = Save(0, Article("Orchard one", "http://example.test/1.html", "<p>a red apple tree</p>"));
  id["apple red"] = Save(0, Article("Orchard two", "http://example.test/2.html", "<p>the apple is red</p>"));
  id["binned"] = Save(0, Article("Fruit", "http://example.test/b.html", "<p>recyclable banana</p>"));
  // Moved after it was saved, so the index has to follow the change of folder, not just the state
  // at saving.
  ASSERT_TRUE(file->MoveNode(id["binned"], kRecycleBinId));
  // Kept out of the label map since no query may find it. The query for cherry includes the
  // recycle bin, which proves that deletion removed the article and did not just move it there.
  const std::int32_t doomed = Save(0, Article("Gone", "http://example.test/d.html", "<p>deleted cherry</p>"));
  ASSERT_TRUE(file->DeleteNode(doomed));
  id["framed"] = Save(0, [] {
    book::ArticleContent article = Article("Frames", "http://example.test/f.html", "<iframe src=\"in.html\"></iframe>");
    // Both resources contain a word found nowhere else. Only the text/html one may add its text to
    // the article.
    article.resources.push_back({"http://example.test/in.html", "text/html", "<p>framedword inside</p>"});
    article.resources.push_back({"http://example.test/in.css", "text/css", "p { notindexedword: 1 }"});
    return article;
  }());
  id["renamed"] = Save(0, Article("Old zebra", "http://example.test/r.html", "<p>striped</p>"));
  // The stored markup still has "Old zebra" in its title element. The old name can therefore be
  // forgotten only if the index replaces the title and the page text leaves the title element out.
  ASSERT_TRUE(file->RenameNode(id["renamed"], "Fresh giraffe"));

  struct Case {
    const char* name;
    const char* typed;
    bool bin;
    std::set<std::string> found;
  } cases[] = {
      {"word in the text", "fox", false, {"cafe"}},
      {"letter case does not matter", "FOX Lazy", false, {"cafe"}},
      {"accents in the page, none typed", "creme brulee", false, {"cafe"}},
      {"accents typed, none needed", "CAFÉ", false, {"cafe"}},
      {"accents typed on a plain word", "fóx", false, {"cafe"}},
      {"word of the address", "foxpage", false, {"cafe"}},
      {"windows-1251 page, lower case", "привет москвы", false, {"russian"}},
      {"windows-1251 page, upper case", "СТОЛИЦА", false, {"russian"}},
      {"Shift_JIS page, a word inside a line", "天気予報", false, {"japanese"}},
      {"Shift_JIS page, prefix", "東京*", false, {"japanese"}},
      {"letters not in a row are no phrase", "東予", false, {}},
      {"script text is not page text", "hiddenword", false, {}},
      {"a frame's text is the article's", "framedword", false, {"framed"}},
      {"style sheets are not", "notindexedword", false, {}},
      {"style text is not page text", "stylecolor", false, {}},
      {"words in any order", "red apple", false, {"red apple", "apple red"}},
      {"phrase only in its order", "\"red apple\"", false, {"red apple"}},
      {"prefix", "jum*", false, {"cafe"}},
      {"every word must occur", "fox banana", false, {}},
      {"recycle bin left out", "banana", false, {}},
      {"recycle bin when asked for", "banana", true, {"binned"}},
      {"deleted article is gone", "cherry", true, {}},
      {"new name found", "giraffe", false, {"renamed"}},
      {"old name forgotten", "zebra", false, {}},
      {"query language is not spoken", "fox OR banana", false, {}},
      {"nothing to search for", "\"\" *", false, {}},
  };
  for (const Case& c : cases) {
    const book::SearchResults results = Find(c.typed, c.bin);
    // Checked before the hits so that a failed search cannot pass as an empty result. Even text
    // with no words to search for must answer kOk.
    ASSERT_EQ(results.status, book::SearchResults::Status::kOk) << c.name;
    std::set<std::int32_t> expected;
    // at() throws on a misspelt label, where operator[] would quietly add it with ID 0.
    for (const std::string& label : c.found) expected.insert(id.at(label));
    EXPECT_EQ(Ids(results), expected) << c.name;
  }

  const book::SearchResults fox = Find("fox");
  ASSERT_EQ(fox.hits.size(), 1u);
  const book::SearchHit& hit = fox.hits[0];
  EXPECT_EQ(hit.title, "Café au lait");
  EXPECT_EQ(hit.url, "http://example.test/foxpage.html");
  // The path runs from the outermost folder inwards and leaves out the article itself.
  EXPECT_EQ(hit.folderPath, (std::vector<std::string>{"Recipes", "Sweet"}));
  // A match in the excerpt stands between the bytes 2 and 3. The literal is split because f is a
  // hex digit: written together, \x02f would be the single character 0x2F.
  EXPECT_NE(hit.excerpt.find("\x02" "fox\x03"), std::string::npos) << hit.excerpt;
  EXPECT_GT(hit.savedAt, 1700000000u);
  EXPECT_FALSE(hit.inRecycleBin);
  const book::SearchResults banana = Find("banana", true);
  ASSERT_EQ(banana.hits.size(), 1u);
  EXPECT_TRUE(banana.hits[0].inRecycleBin);
  // The bin appears in the path as a folder of its own, besides setting the flag.
  EXPECT_EQ(banana.hits[0].folderPath, (std::vector<std::string>{"Recycle bin"}));
  // After the move, removal and rename the index still agrees with every article's text.
  EXPECT_EQ(file->CheckSearchIndex(true), book::SearchIndexHealth::kSound);
}

TEST_F(BookSearchTest, TitleMatchesRankAboveAPassingMention) {
  // The weaker match is saved first and so has the lower ID. Results in order of saving would put
  // it on top and fail the test.
  const std::int32_t passing = Save(0, Article("Airships", "http://example.test/a.html",
                                               "<p>Long text about balloons; a zeppelin once.</p>"));
  const std::int32_t titled = Save(0, Article("Zeppelin history", "http://example.test/z.html",
                                              "<p>Rigid airships of the last century.</p>"));
  const book::SearchResults results = Find("zeppelin");
  ASSERT_EQ(results.hits.size(), 2u);
  EXPECT_EQ(results.hits[0].articleId, titled);
  EXPECT_EQ(results.hits[1].articleId, passing);
  EXPECT_EQ(results.hits[0].markedTitle, "\x02Zeppelin\x03 history");
}

TEST_F(BookSearchTest, BookMadeBeforeTheIndexIsIndexedOnceWithProgressArticlesUnchanged) {
  // Enough articles to need more than one indexing batch, which the progress check below relies
  // on.
  for (int i = 0; i < 150; ++i) {
    Save(0, Article("Page " + std::to_string(i), "http://example.test/" + std::to_string(i),
                    "<p>common words and number" + std::to_string(i) + "</p>"));
  }
  file.reset();
  ASSERT_TRUE(MakeBookAsBeforeTheIndex(path));
  const std::string before = ArticleDigest(path);

  file = book::BookFile::Open(path, book::OpenMode::kExistingOnly);
  ASSERT_NE(file, nullptr);
  // Opening alone does not build the index, and until it is built a search reports kNoIndex
  // instead of an empty result.
  EXPECT_EQ(file->SearchIndexStatus(), book::SearchIndexState::kMissing);
  EXPECT_EQ(Find("common").status, book::SearchResults::Status::kNoIndex);
  // A save into a book without an index still works and is picked up by the indexing.
  const std::int32_t late = Save(0, Article("Late", "http://example.test/late", "<p>latecomer</p>"));
  // Taken after the late save, so the only thing between this digest and the later one is the
  // indexing.
  const std::string withLate = ArticleDigest(path);

  std::vector<std::pair<std::int64_t, std::int64_t>> progress;
  // Returning true lets the indexing go on; the next test returns false to stop it.
  ASSERT_TRUE(file->BuildSearchIndex([&](std::int64_t done, std::int64_t total) {
    progress.emplace_back(done, total);
    return true;
  }));
  ASSERT_GE(progress.size(), 3u);  // more than one batch
  EXPECT_EQ(progress.front().first, 0);
  // The total is the 150 articles from the loop plus the late one, and the last report must reach
  // it.
  EXPECT_EQ(progress.back(), std::make_pair(std::int64_t{151}, std::int64_t{151}));
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i].first, progress[i - 1].first);
  EXPECT_EQ(file->SearchIndexStatus(), book::SearchIndexState::kComplete);

  EXPECT_EQ(Find("common").hits.size(), 50u);  // the first page of results
  // IDs in a new book start at 1 and the loop at 0, so the article with number42 has ID 43.
  EXPECT_EQ(Ids(Find("number42")), (std::set<std::int32_t>{43}));
  EXPECT_EQ(Ids(Find("latecomer")), (std::set<std::int32_t>{late}));
  EXPECT_EQ(ArticleDigest(path), withLate);
  EXPECT_NE(before, withLate);  // the digest does see a change of the articles
  // A second open has nothing left to do.
  progress.clear();
  ASSERT_TRUE(file->BuildSearchIndex([&](std::int64_t done, std::int64_t total) {
    progress.emplace_back(done, total);
    return true;
  }));
  // With a complete index the callback is not called at all, not even with a first report of 0.
  EXPECT_TRUE(progress.empty());
}

TEST_F(BookSearchTest, StoppedIndexingResumesWhereItStopped) {
  for (int i = 0; i < 200; ++i) Save(0, Article("P" + std::to_string(i), "http://e.test/", "<p>resume</p>"));
  file.reset();
  ASSERT_TRUE(MakeBookAsBeforeTheIndex(path));
  file = book::BookFile::Open(path, book::OpenMode::kExistingOnly);
  int calls = 0;
  // The first call returns true and the second false, so indexing stops partway and the build
  // returns false.
  EXPECT_FALSE(file->BuildSearchIndex([&](std::int64_t, std::int64_t) { return ++calls < 2; }));
  EXPECT_EQ(file->SearchIndexStatus(), book::SearchIndexState::kIncomplete);
  std::int64_t resumedAt = -1;
  ASSERT_TRUE(file->BuildSearchIndex([&](std::int64_t done, std::int64_t) {
    // Keeps only the first report of the second run. A fresh start would report 0, so a larger
    // number shows that the work done before the stop was kept.
    if (resumedAt < 0) resumedAt = done;
    return true;
  }));
  EXPECT_GT(resumedAt, 0);
  book::SearchRequest all{"resume", false, 1000, 0};
  // Counts hits rather than distinct IDs, so an article indexed twice around the stop would show
  // up as well as a lost one.
  EXPECT_EQ(file->Search(all).hits.size(), 200u);
}

// Overwrites every page of the named tables in the (closed) book file with garbage.
void OverwritePagesOf(const std::string& path, const std::vector<std::string>& tables) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::vector<std::int64_t> pages;
  for (const std::string& table : tables) {
    sqlite3_stmt* rows = nullptr;
    // SQLite's dbstat table has a row for each page of a table or index, with its page number. It
    // exists only when SQLite is built with it.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = ?1", -1, &rows, nullptr), SQLITE_OK);
    sqlite3_bind_text(rows, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(rows) == SQLITE_ROW) pages.push_back(sqlite3_column_int64(rows, 0));
    sqlite3_finalize(rows);
  }
  sqlite3_close(db);
  // A misspelt table name would find no pages and leave the book intact, and the test would then
  // prove nothing.
  ASSERT_FALSE(pages.empty());
  // Every page is in the file itself, none waits in the log.
  ASSERT_TRUE(!fs::exists(path + "-wal") || fs::file_size(path + "-wal") == 0);
  std::FILE* out = std::fopen(path.c_str(), "r+b");
  ASSERT_NE(out, nullptr);
  // The block length and the offsets below both take the book's page size to be 4096 bytes; they
  // must change together with it.
  const std::string garbage(4096, '\x5A');
  for (std::int64_t page : pages) {
    // SQLite counts pages from 1, so page 3 starts at 2 * 4096 = 8192.
    std::fseek(out, static_cast<long>((page - 1) * 4096), SEEK_SET);
    std::fwrite(garbage.data(), 1, garbage.size(), out);
  }
  std::fclose(out);
}

TEST_F(BookSearchTest, DamagedIndexIsDetectedAndRebuiltArticlesUntouched) {
  for (int i = 0; i < 300; ++i) {
    Save(0, Article("Article " + std::to_string(i), "http://example.test/" + std::to_string(i),
                    "<p>" + std::string(2000, 'x') + " marker" + std::to_string(i) + " shared</p>"));
  }
  file.reset();
  const std::string copy = (folder / "copy.book").string();
  // Copied while the book is closed. Only the copy is damaged, and the original supplies the
  // digest to compare with.
  fs::copy_file(path, copy);
  const std::string before = ArticleDigest(path);
  OverwritePagesOf(copy, {"search_index_data", "search_index_idx"});

  auto damaged = book::BookFile::Open(copy, book::OpenMode::kExistingOnly);
  ASSERT_NE(damaged, nullptr);
  EXPECT_EQ(damaged->CheckSearchIndex(), book::SearchIndexHealth::kIndexDamaged);
  book::SearchRequest request{"marker7", false, 10, 0};
  // Damage has to surface as a status. An answer of kOk with some hits missing would look like a
  // complete result.
  EXPECT_NE(damaged->Search(request).status, book::SearchResults::Status::kOk);
  ASSERT_TRUE(damaged->RebuildSearchIndex());
  EXPECT_EQ(damaged->CheckSearchIndex(true), book::SearchIndexHealth::kSound);
  // marker7 belongs to article 8, one above its number. Without a star it must match the whole
  // word only, so marker70 to marker79 stay out.
  EXPECT_EQ(Ids(damaged->Search(request)), (std::set<std::int32_t>{8}));
  request.text = "shared";
  request.limit = 1000;
  EXPECT_EQ(damaged->Search(request).hits.size(), 300u);
  // The book can be written again.
  EXPECT_NE(damaged->SaveArticle(0, Article("After", "http://example.test/after", "<p>after</p>")), 0);
  damaged.reset();
  // Takes out the article just added, which got ID 301 after the 300 from the loop, so the copy
  // can be compared with the original. It has no resources, so these two tables are enough.
  Exec(copy, "DELETE FROM pages WHERE article_id = 301; DELETE FROM nodes WHERE id = 301");
  EXPECT_EQ(ArticleDigest(copy), before);
}

TEST_F(BookSearchTest, IndexWhoseWordsDisagreeWithItsTextIsRebuilt) {
  for (int i = 0; i < 50; ++i) Save(0, Article("A" + std::to_string(i), "http://e.test/", "<p>alpha beta</p>"));
  file.reset();
  // Sound pages, wrong content: the structure of the index no longer matches what it indexes.
  Exec(path, "UPDATE search_index_data SET block = zeroblob(length(block)) WHERE id > 10");
  file = book::BookFile::Open(path, book::OpenMode::kExistingOnly);
  EXPECT_EQ(file->CheckSearchIndex(true), book::SearchIndexHealth::kIndexDamaged);
  ASSERT_TRUE(file->RebuildSearchIndex());
  EXPECT_EQ(file->CheckSearchIndex(true), book::SearchIndexHealth::kSound);
  book::SearchRequest request{"alpha", false, 100, 0};
  EXPECT_EQ(file->Search(request).hits.size(), 50u);
}

TEST_F(BookSearchTest, DamagedArticlesAreNeverRepairedByTheIndex) {
  for (int i = 0; i < 100; ++i) Save(0, Article("A" + std::to_string(i), "http://e.test/", "<p>" + std::string(3000, 'y') + "</p>"));
  file.reset();
  OverwritePagesOf(path, {"pages"});
  // Read after the damage and before the book is opened, so a write by the open, the check or the
  // refused rebuild would show in the comparison.
  const std::string bytes = ReadBytes(path);
  file = book::BookFile::Open(path, book::OpenMode::kExistingOnly);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->CheckSearchIndex(), book::SearchIndexHealth::kBookDamaged);
  EXPECT_FALSE(file->RebuildSearchIndex());
  // Closed before the bytes are compared, so that anything written on closing counts too.
  file.reset();
  // EXPECT_TRUE on a comparison, since EXPECT_EQ would print both binary files on failure.
  EXPECT_TRUE(ReadBytes(path) == bytes) << "the damaged book was written";
}

TEST(BookSearchConcurrency, TwoProcessesSaveWhileAThirdSearchesNothingLost) {
  const fs::path folder = FreshFolder("search-three-processes");
  const std::string path = (folder / "shared.book").string();
  // The returned pointer is a temporary, so the book is created and closed at once. It exists
  // before the savers start, and they do not compete to create it.
  ASSERT_NE(book::BookFile::Open(path, book::OpenMode::kCreateIfMissing), nullptr);
  pid_t children[2];
  StartSavers(path, "150", children);
  // The third process is bookctl searching, again and again, while the two save.
  const std::string bookctl = std::string(QBX_PROGRAM_DIR) + "/bookctl";
  // Error output is joined to the normal output so that the loop below can spot a message starting
  // with bookctl: among the lines.
  const std::string command = bookctl + " search --limit 1000 '" + path + "' first 2>&1";
  int running = 2;
  int statuses[2] = {0, 0};
  std::size_t seen = 0;
  int searches = 0;
  while (running > 0) {
    for (int i = 0; i < 2; ++i) {
      // WNOHANG returns 0 while the child still runs, so the searching is not held up. The ID is
      // then cleared because a child can be waited for only once, and waitpid with 0 would wait
      // for other children.
      if (children[i] > 0 && waitpid(children[i], &statuses[i], WNOHANG) == children[i]) {
        children[i] = 0;
        --running;
      }
    }
    // Also runs in the pass that collects the last saver, so the final search comes after all the
    // saving is over.
    std::FILE* search = popen(command.c_str(), "r");
    ASSERT_NE(search, nullptr);
    std::size_t lines = 0;
    char line[4096];
    while (std::fgets(line, sizeof line, search)) {
      EXPECT_EQ(std::string(line).find("bookctl:"), std::string::npos) << line;
      ++lines;
    }
    const int status = pclose(search);
    // Exit codes 0 and 1 both pass; a higher code or death by a signal fails.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << "bookctl status " << status;
    EXPECT_GE(lines, seen);  // what was found stays found
    seen = lines;
    ++searches;
  }
  for (int status : statuses) EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // A second pass happens only if a saver had not finished when the first pass looked, so this
  // shows that at least one search ran before all the saving was known to be done.
  EXPECT_GT(searches, 1);

  auto file = book::BookFile::Open(path, book::OpenMode::kExistingOnly);
  ASSERT_NE(file, nullptr);
  for (const char* tag : {"first", "second"}) {
    book::SearchRequest request{tag, false, 1000, 0};
    // Titles are the tag and a running number, so 150 distinct ones mean that no save was lost or
    // replaced by another.
    std::set<std::string> titles;
    for (const book::SearchHit& hit : file->Search(request).hits) titles.insert(hit.title);
    EXPECT_EQ(titles.size(), 150u) << tag;
  }
  book::SearchRequest page{"page 149", false, 10, 0};
  // The page numbers run from 0 to 149, so the last page of each process matches and there are two
  // hits.
  EXPECT_EQ(file->Search(page).hits.size(), 2u);
  EXPECT_EQ(file->CheckSearchIndex(true), book::SearchIndexHealth::kSound);
  file.reset();
  EXPECT_EQ(IntegrityCheck(path), "ok");
}

}  // namespace
