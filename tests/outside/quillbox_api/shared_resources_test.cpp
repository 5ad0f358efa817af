// Resources that pages of one site share are stored once per book, found again by their bytes;
// each article keeps its own addresses, extracts as before, and a stored copy goes with the last
// article that names it. Books from before sharing are read and written.
#include "tests/outside/quillbox_api/book_api.h"
#include "tests/outside/quillbox_api/old_books.h"
#include "tests/outside/quillbox_api/test_books.h"
#include "tests/outside/quillbox_api/unshared_books.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>

namespace {

namespace fs = std::filesystem;

// What a site's pages load: one style sheet, a web font, a logo, and an image of their own.
const std::string kStyleSheet =
    "@font-face { font-family: Body; src: url(fonts/body.woff2) }\n"
    "body { font-family: Body; background: url(img/logo.png) }\n";
const std::string kFont = std::string("wOF2\0\x01\x02", 7) + std::string(4000, 'f');
const std::string kLogo = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(900, 'l');

book::ArticleContent SitePage(const std::string& name, std::vector<PageResource> extra = {}) {
  book::ArticleContent page;
  page.title = "Guide: " + name;
  page.url = "http://docs.example.test/guide/" + name + ".html";
  page.charset = "UTF-8";
  page.markup = "<html><head><link rel=stylesheet href=\"../static/site.css\"></head><body><h1>" +
                name + "</h1><img src=\"" + name + ".png\"><p>the " + name +
                " chapter</p></body></html>";
  page.resources = {
      {"http://docs.example.test/static/site.css", "text/css", kStyleSheet},
      {"http://docs.example.test/static/fonts/body.woff2", "font/woff2", kFont},
      {"http://docs.example.test/static/img/logo.png", "image/png", kLogo},
      {"http://docs.example.test/guide/" + name + ".png", "image/png",
       std::string("\x89PNG", 4) + name + std::string(500, 'i')},
  };
  for (PageResource& resource : extra) page.resources.push_back(std::move(resource));
  return page;
}

std::int64_t Count(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  std::int64_t count = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW)
      count = sqlite3_column_int64(query, 0);
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return count;
}

void Exec(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

std::int64_t StoredCopies(const std::string& path) {
  return Count(path, "SELECT COUNT(*) FROM resource_blobs");
}

// Every file below a folder, by its path inside it, with its bytes.
std::map<std::string, std::string> FilesBelow(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = ReadBytes(entry.path());
  }
  return files;
}

// Each query finds exactly its article, and the index agrees with the articles' text.
void ExpectEachFoundAlone(book::BookFile& file,
                          const std::vector<std::pair<std::string, std::int32_t>>& queries) {
  for (const auto& [words, id] : queries) {
    const book::SearchResults found = file.Search({words, false, 10, 0});
    ASSERT_EQ(found.hits.size(), 1u) << words;
    EXPECT_EQ(found.hits[0].articleId, id) << words;
  }
  EXPECT_EQ(file.CheckSearchIndex(true), book::SearchIndexHealth::kSound);
}

class SharedResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = FreshFolder(std::string("shared-") +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    bookPath = (folder / "site.book").string();
    ASSERT_NE(book::BookFile::Open(bookPath, book::OpenMode::kCreateIfMissing), nullptr);
  }

  std::int32_t SaveInto(const std::string& path, std::int32_t folderId,
                        const book::ArticleContent& page) {
    auto file = book::BookFile::Open(path, book::OpenMode::kExistingOnly);
    if (!file) return 0;
    const std::int32_t id = file->SaveArticle(folderId, page);
    EXPECT_NE(id, 0) << file->LastError();
    return id;
  }

  // Extracts each article through the library's export into its own folder below `into`; the
  // files written, by "<id>/<path>".
  std::map<std::string, std::string> Extracted(const std::string& path,
                                               const std::vector<std::int32_t>& ids,
                                               const fs::path& into) {
    std::map<std::string, std::string> all;
    for (std::int32_t id : ids) {
      const fs::path target = into / std::to_string(id);
      fs::create_directories(target);
      EXPECT_NE(api.ExtractArticle(path.c_str(), id, (target / "article.html").c_str()), 0)
          << "article " << id;
      for (auto& [name, bytes] : FilesBelow(target)) all[std::to_string(id) + "/" + name] = bytes;
    }
    return all;
  }

  BookApi api{QBX_PROGRAM_DIR};
  fs::path folder;
  std::string bookPath;
};

TEST_F(SharedResourcesTest, TwoArticlesSharingAStyleSheetAndAFontStoreEachOnce) {
  // The second page also loads the font from a second address and has an empty resource.
  const std::int32_t first = SaveInto(bookPath, 0, SitePage("install"));
  const std::int32_t second = SaveInto(
      bookPath, 0,
      SitePage("usage", {{"http://cdn.example.test/body.woff2?v=2", "font/woff2", kFont},
                         {"http://docs.example.test/guide/empty.js", "text/javascript", ""}}));
  ASSERT_TRUE(first && second);
  // Style sheet, font, logo, two page images and the empty one: six copies for ten rows.
  EXPECT_EQ(Count(bookPath, "SELECT COUNT(*) FROM resources"), 10);
  EXPECT_EQ(StoredCopies(bookPath), 6);
  EXPECT_EQ(Count(bookPath, "SELECT COUNT(*) FROM resource_blobs WHERE bytes = x'" +
                                QByteArray::fromStdString(kFont).toHex().toStdString() + "'"),
            1);
  EXPECT_EQ(Count(bookPath, "SELECT COUNT(*) FROM resources WHERE length(bytes) > 0"), 0);

  // Each article reads back exactly what it was saved with, in its own order and addresses.
  auto file = book::BookFile::Open(bookPath, book::OpenMode::kExistingOnly);
  const auto usage = file->LoadArticle(second);
  ASSERT_TRUE(usage);
  const book::ArticleContent expected = SitePage(
      "usage", {{"http://cdn.example.test/body.woff2?v=2", "font/woff2", kFont},
                {"http://docs.example.test/guide/empty.js", "text/javascript", ""}});
  ASSERT_EQ(usage->resources.size(), expected.resources.size());
  for (std::size_t i = 0; i < expected.resources.size(); ++i) {
    EXPECT_EQ(usage->resources[i].url, expected.resources[i].url);
    EXPECT_EQ(usage->resources[i].mimeType, expected.resources[i].mimeType);
    EXPECT_EQ(usage->resources[i].bytes, expected.resources[i].bytes) << usage->resources[i].url;
  }
}

TEST_F(SharedResourcesTest, AStoredCopyGoesWithTheLastArticleThatNamesIt) {
  const std::int32_t first = SaveInto(bookPath, 0, SitePage("install"));
  const std::int32_t second = SaveInto(bookPath, 0, SitePage("usage"));
  ASSERT_TRUE(first && second);
  const auto before = Extracted(bookPath, {second}, folder / "before");
  ASSERT_EQ(StoredCopies(bookPath), 5);

  // Into the recycle bin: nothing is freed.
  ASSERT_NE(api.MoveNode(bookPath.c_str(), first, kRecycleBinId), 0);
  EXPECT_EQ(StoredCopies(bookPath), 5);
  // Removed for good: only its own image goes; the other article extracts as before.
  ASSERT_NE(api.DeleteNode(bookPath.c_str(), first), 0);
  EXPECT_EQ(StoredCopies(bookPath), 4);
  EXPECT_EQ(Extracted(bookPath, {second}, folder / "after"), before);
  // The last one: everything goes.
  ASSERT_NE(api.DeleteNode(bookPath.c_str(), second), 0);
  EXPECT_EQ(StoredCopies(bookPath), 0);
  EXPECT_EQ(Count(bookPath, "SELECT COUNT(*) FROM resources"), 0);
  EXPECT_EQ(IntegrityCheck(bookPath), "ok");
}

TEST_F(SharedResourcesTest, RemovingAFolderFreesOnlyWhatNoArticleOutsideItNames) {
  const std::int32_t chapter = api.CreateFolder(bookPath.c_str(), 0, "Chapter");
  const std::int32_t inner = api.CreateFolder(bookPath.c_str(), chapter, "Inner");
  ASSERT_TRUE(chapter && inner);
  // Two articles below the folder share everything but their images with each other; the one
  // outside shares only the style sheet with them.
  ASSERT_NE(SaveInto(bookPath, chapter, SitePage("install")), 0);
  ASSERT_NE(SaveInto(bookPath, inner, SitePage("usage")), 0);
  book::ArticleContent outside = SitePage("faq");
  outside.resources.resize(1);
  const std::int32_t kept = SaveInto(bookPath, 0, outside);
  ASSERT_NE(kept, 0);
  ASSERT_EQ(StoredCopies(bookPath), 5);

  ASSERT_NE(api.DeleteNode(bookPath.c_str(), chapter), 0);
  EXPECT_EQ(StoredCopies(bookPath), 1);
  auto file = book::BookFile::Open(bookPath, book::OpenMode::kExistingOnly);
  const auto faq = file->LoadArticle(kept);
  ASSERT_TRUE(faq);
  ASSERT_EQ(faq->resources.size(), 1u);
  EXPECT_EQ(faq->resources[0].bytes, kStyleSheet);
}

TEST_F(SharedResourcesTest, ExtractionIsByteIdenticalToTheUnsharedFormat) {
  const std::int32_t first = SaveInto(bookPath, 0, SitePage("install"));
  const std::int32_t second = SaveInto(bookPath, 0, SitePage("usage"));
  ASSERT_TRUE(first && second);
  const std::string oldPath = (folder / "old.book").string();
  fs::copy_file(bookPath, oldPath);
  ASSERT_TRUE(MakeBookAsBeforeSharing(oldPath));
  ASSERT_EQ(Count(oldPath, "PRAGMA user_version"), 1);
  ASSERT_EQ(Count(oldPath, "SELECT COUNT(*) FROM sqlite_schema WHERE name = 'resource_blobs'"), 0);

  const auto shared = Extracted(bookPath, {first, second}, folder / "shared");
  const auto unshared = Extracted(oldPath, {first, second}, folder / "unshared");
  EXPECT_EQ(shared, unshared);
  // The extraction is the whole article: page, style sheet (pointing at the local copies), font,
  // logo and image for each.
  EXPECT_EQ(shared.size(), 10u);
  EXPECT_EQ(shared.at(std::to_string(first) + "/article_files/body.woff2"), kFont);
}

TEST_F(SharedResourcesTest, OldBookOpensExtractsAndTakesNewArticles) {
  const std::int32_t first = SaveInto(bookPath, 0, SitePage("install"));
  const std::int32_t second = SaveInto(bookPath, 0, SitePage("usage"));
  ASSERT_TRUE(first && second);
  const auto before = Extracted(bookPath, {first, second}, folder / "before");
  ASSERT_TRUE(MakeBookAsBeforeSharing(bookPath));

  RecordingCallback listed;
  ASSERT_NE(api.EnumBook(bookPath.c_str(), &listed, 0, 0), 0);
  EXPECT_EQ(listed.nodes.size(), 3u);  // two articles and the recycle bin
  EXPECT_EQ(Extracted(bookPath, {first, second}, folder / "old"), before);

  // A new article takes the book up to shared resources; the old rows stay as they are.
  const std::int32_t third = SaveInto(bookPath, 0, SitePage("faq"));
  const std::int32_t fourth = SaveInto(bookPath, 0, SitePage("errors"));
  ASSERT_TRUE(third && fourth);
  EXPECT_EQ(Count(bookPath, "PRAGMA user_version"), 2);
  EXPECT_EQ(StoredCopies(bookPath), 5);  // style sheet, font, logo, two images
  EXPECT_EQ(Count(bookPath, "SELECT COUNT(*) FROM resources WHERE blob_id IS NULL"), 8);
  EXPECT_EQ(Extracted(bookPath, {first, second}, folder / "mixed"), before);
  const auto faq = Extracted(bookPath, {third}, folder / "faq");
  EXPECT_EQ(faq.at(std::to_string(third) + "/article_files/body.woff2"), kFont);

  // Search finds old and new articles.
  auto file = book::BookFile::Open(bookPath, book::OpenMode::kExistingOnly);
  ASSERT_EQ(file->SearchIndexStatus(), book::SearchIndexState::kComplete);
  ExpectEachFoundAlone(*file, {{"install chapter", first}, {"faq chapter", third}});

  // Removing old and new articles keeps the index sound and frees what the last one named.
  ASSERT_TRUE(file->DeleteNode(first));
  ASSERT_TRUE(file->DeleteNode(third));
  EXPECT_EQ(file->CheckSearchIndex(true), book::SearchIndexHealth::kSound);
  EXPECT_EQ(StoredCopies(bookPath), 4);
  ASSERT_TRUE(file->DeleteNode(fourth));
  EXPECT_EQ(StoredCopies(bookPath), 0);
  EXPECT_EQ(Extracted(bookPath, {second}, folder / "last").size(), 5u);
  EXPECT_TRUE(file->RebuildSearchIndex());
  EXPECT_EQ(file->Search({"usage", false, 10, 0}).hits.size(), 1u);
}

TEST_F(SharedResourcesTest, OldBookWithoutIndexGetsOneThatReadsBothKindsOfRows) {
  // A frame page is a text/html resource whose words are searched; one stored in an old row and
  // one shared.
  const PageResource oldFrame{"http://docs.example.test/guide/old-frame.html", "text/html",
                              "<p>lighthouse in an old frame</p>"};
  const std::int32_t old = SaveInto(bookPath, 0, SitePage("install", {oldFrame}));
  ASSERT_NE(old, 0);
  ASSERT_TRUE(MakeBookAsBeforeSharing(bookPath));
  ASSERT_TRUE(MakeBookAsBeforeTheIndex(bookPath));
  const PageResource newFrame{"http://docs.example.test/guide/new-frame.html", "text/html",
                              "<p>windmill in a new frame</p>"};
  const std::int32_t added = SaveInto(bookPath, 0, SitePage("usage", {newFrame}));
  ASSERT_NE(added, 0);

  auto file = book::BookFile::Open(bookPath, book::OpenMode::kExistingOnly);
  ASSERT_EQ(file->SearchIndexStatus(), book::SearchIndexState::kMissing);
  ASSERT_TRUE(file->BuildSearchIndex());
  ExpectEachFoundAlone(*file, {{"lighthouse", old}, {"windmill", added}});
}

TEST_F(SharedResourcesTest, ADamagedReferenceIsReportedAndNothingElseIsLost) {
  const std::int32_t first = SaveInto(bookPath, 0, SitePage("install"));
  const std::int32_t second = SaveInto(bookPath, 0, SitePage("usage"));
  ASSERT_TRUE(first && second);
  const auto before = Extracted(bookPath, {second}, folder / "before");
  // The first article's own image loses its stored copy.
  Exec(bookPath,
       "DELETE FROM resource_blobs WHERE id = (SELECT blob_id FROM resources "
       "WHERE article_id = 1 AND seq = 3)");

  {
    auto file = book::BookFile::Open(bookPath, book::OpenMode::kExistingOnly);
    EXPECT_FALSE(file->LoadArticle(first));
    EXPECT_EQ(file->LastError(),
              "the stored copy of http://docs.example.test/guide/install.png is missing from the book");
  }
  const fs::path target = folder / "damaged" / "article.html";
  fs::create_directories(target.parent_path());
  EXPECT_EQ(api.ExtractArticle(bookPath.c_str(), first, target.c_str()), 0);
  EXPECT_FALSE(fs::exists(target));

  // The other article, new saves and the removal of the damaged one all work.
  EXPECT_EQ(Extracted(bookPath, {second}, folder / "after"), before);
  const std::int32_t third = SaveInto(bookPath, 0, SitePage("faq"));
  ASSERT_NE(third, 0);
  ASSERT_NE(api.DeleteNode(bookPath.c_str(), first), 0);
  EXPECT_EQ(StoredCopies(bookPath), 5);  // shared three, the second's and the third's images
  EXPECT_EQ(Extracted(bookPath, {second, third}, folder / "rest").size(), 10u);
  EXPECT_EQ(IntegrityCheck(bookPath), "ok");
}

TEST_F(SharedResourcesTest, AFailedSaveLeavesNoStoredCopyBehind) {
  ASSERT_NE(SaveInto(bookPath, 0, SitePage("install")), 0);
  ASSERT_EQ(StoredCopies(bookPath), 4);
  // Refused by the book in the middle of storing the resources, after the new image's copy.
  auto file = book::BookFile::Open(bookPath, book::OpenMode::kExistingOnly);
  Exec(bookPath, "CREATE TRIGGER refuse BEFORE INSERT ON resources WHEN NEW.seq = 3 "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_EQ(file->SaveArticle(0, SitePage("faq")), 0);
  EXPECT_EQ(StoredCopies(bookPath), 4);
  EXPECT_EQ(Count(bookPath, "SELECT COUNT(*) FROM pages"), 1);
}

TEST_F(SharedResourcesTest, TwoProcessesTakeAnOldBookUpToSharingWhileItIsRead) {
  const std::int32_t old = SaveInto(bookPath, 0, SitePage("install"));
  ASSERT_NE(old, 0);
  const auto before = Extracted(bookPath, {old}, folder / "before");
  ASSERT_TRUE(MakeBookAsBeforeSharing(bookPath));
  // Both helpers' page i loads the same bytes, so their saves share from the first one on; the
  // first save of either takes the book up to version 2 under the other's feet.
  pid_t children[2];
  StartSavers(bookPath, "40", children);
  WhileSaversRun(children, [&] { EXPECT_EQ(Extracted(bookPath, {old}, folder / "during"), before); });
  EXPECT_EQ(Count(bookPath, "PRAGMA user_version"), 2);
  EXPECT_EQ(Count(bookPath, "SELECT COUNT(*) FROM pages"), 81);
  EXPECT_EQ(StoredCopies(bookPath), 40);
  EXPECT_EQ(Count(bookPath, "SELECT COUNT(*) FROM resources WHERE blob_id IS NULL"), 4);
  EXPECT_EQ(IntegrityCheck(bookPath), "ok");
  auto file = book::BookFile::Open(bookPath, book::OpenMode::kExistingOnly);
  EXPECT_EQ(file->CheckSearchIndex(true), book::SearchIndexHealth::kSound);
}

}  // namespace
