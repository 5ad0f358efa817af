/*
 * Drives the book library through its exported functions and checks what they answer, what reaches
 * the enumeration callback and what lands on disk. A typical test saves a page, takes the new
 * article's id from the request and passes that id to extraction or lookup. Exports answer zero
 * for failure, which is why success is tested as "not 0". Where the exports cannot set up or show
 * a state, tests open the same file through book::BookFile or SQLite. The later tests use paths
 * that are not books, and helper processes that write to one book at once.
 */
#include "tests/outside/quillbox_api/book_api.h"
#include "platform/ui/file_dialog.h"
#include "tests/outside/quillbox_api/test_books.h"

#include "platform/folders/folders.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Gives a test its own folder, named after the test, with an empty book in it. Tests that need the
// default books or a damaged file do without this fixture.
class BookLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    bookPath = (folder / "test.book").string();
    // The returned store is dropped at the end of the statement, so the file exists but the test
    // holds no store of its own while it calls the exports.
    ASSERT_NE(book::BookFile::Open(bookPath, book::OpenMode::kCreateIfMissing), nullptr);
  }

  // Saves a tiny page whose title also serves as its address and body text. The raw answer is
  // returned, so callers can test refusals too; `id` is written even then, and is 0 if the library
  // left the zeroed request alone.
  int Save(std::int32_t folderId, const std::string& title, std::int32_t* id = nullptr) {
    IHTMLDocument2* document = Page("http://example.test/" + title + ".html", title,
                                    "<html><body>" + title + "</body></html>");
    SaveRequest request{};
    request.Values[SaveRequest::kFolderIndex] = folderId;
    int result = api.SaveDocument(bookPath.c_str(), document, &request);
    // The reference that came with the new document belongs to the test and is given up once the
    // save has returned.
    document->Release();
    if (id) *id = request.Values[SaveRequest::kNewArticleIndex];
    return result;
  }

  // A failed lookup is reported but does not stop the test, because gtest's ASSERT macros cannot
  // be used in a function that returns a value. The caller then goes on with the record that was
  // zeroed here.
  NodeRecord Info(std::int32_t id) {
    NodeRecord record{};
    EXPECT_NE(api.GetNodeInfo(bookPath.c_str(), id, &record), 0) << "node " << id;
    return record;
  }

  BookApi api{QBX_PROGRAM_DIR};
  fs::path folder;
  std::string bookPath;
};

// The tree is News > World > Europe beside Secret, with one article at the top, in News, in Europe
// and in Secret. This covers direct children, deep nesting and a folder with a password.
TEST_F(BookLibraryTest, EnumBookDeliversEveryNodeUnderItsFoldersToken) {
  const char* path = bookPath.c_str();
  std::int32_t news = api.CreateFolder(path, 0, "News");
  std::int32_t world = api.CreateFolder(path, news, "World");
  std::int32_t europe = api.CreateFolder(path, world, "Europe");
  std::int32_t secret = api.CreateFolder(path, 0, "Secret");
  // A failed creation answers 0, and 0 is also the id of the top level, so without this check the
  // articles below could land at the top and mislead the later assertions.
  ASSERT_TRUE(news && world && europe && secret);
  std::int32_t top = 0, inNews = 0, deep = 0, hidden = 0;
  ASSERT_TRUE(Save(0, "top", &top) && Save(news, "in-news", &inNews) &&
              Save(europe, "deep", &deep) && Save(secret, "hidden", &hidden));
  {
    // The exports bound in BookApi cannot set a password, summary or sort mode, so they are set
    // through the store. The block ends before the enumeration, which then has to read them from
    // the file.
    auto store = book::BookFile::Open(bookPath, book::OpenMode::kExistingOnly);
    ASSERT_TRUE(store->SetFolderPassword(secret, "Sesame"));
    std::array<std::string, book::kSummaryEntries> summary{};
    summary[1] = "My Book";
    ASSERT_TRUE(store->SetSummary(summary));
    ASSERT_TRUE(store->SetChildSortMode(0, 2));
  }

  RecordingCallback callback;
  // A value other than 0, so that a token lost on the way would not pass for the right one.
  const BookToken rootToken = 77;
  ASSERT_NE(api.EnumBook(path, &callback, 0, rootToken), 0);

  ASSERT_EQ(callback.summary.size(), 9u);
  EXPECT_EQ(callback.summary[1], "My Book");
  ASSERT_EQ(callback.properties.size(), 7u);
  // Slot 3 carries the sort mode that was stored as 2 for folder 0 above.
  EXPECT_EQ(callback.properties[3], 2u);

  // Every node exactly once, each under the token of the folder that holds it.
  ASSERT_EQ(callback.nodes.size(), 9u);  // 4 folders, 4 articles, the recycle bin
  // The expected parent is computed from the record's own ParentID: 0 calls for the root token,
  // anything else for the token held by that folder's entry. Europe, for example, must arrive
  // under World's token.
  for (const auto& node : callback.nodes) {
    BookToken expected = node.record.ParentID == 0
                             ? rootToken
                             : callback.Find(node.record.ParentID)->token;
    EXPECT_EQ(node.parent, expected) << node.record.Name;
  }
  struct Expected {
    std::int32_t id;
    std::int32_t parent;
    bool article;
    const char* name;
  };
  for (const Expected& e : {Expected{news, 0, false, "News"}, Expected{europe, world, false, "Europe"},
                            Expected{deep, europe, true, "deep"}, Expected{top, 0, true, "top"},
                            Expected{kRecycleBinId, 0, false, "Recycle bin"}}) {
    const auto* node = callback.Find(e.id);
    ASSERT_NE(node, nullptr) << e.name;
    EXPECT_EQ(node->record.ParentID, e.parent) << e.name;
    EXPECT_EQ(node->record.Kind == kArticleKind, e.article) << e.name;
    EXPECT_STREQ(node->record.Name, e.name);
  }
  // The folder password reaches the caller as plain text in the record, and a folder without one
  // gives an empty string.
  EXPECT_STREQ(callback.Find(secret)->record.Password, "Sesame");
  EXPECT_STREQ(callback.Find(news)->record.Password, "");

  // One folder re-read: only what lies below it, its direct contents under the given token.
  RecordingCallback part;
  // The token 555 differs from the 77 of the first run, so a direct child that arrived under the
  // old root token would be noticed.
  ASSERT_NE(api.EnumBook(path, &part, news, 555), 0);
  ASSERT_EQ(part.nodes.size(), 4u);  // World, Europe, deep, in-news
  EXPECT_EQ(part.Find(world)->parent, 555u);
  EXPECT_EQ(part.Find(inNews)->parent, 555u);
  EXPECT_EQ(part.Find(europe)->parent, part.Find(world)->token);
  EXPECT_EQ(part.Find(deep)->parent, part.Find(europe)->token);
  // The book's summary came with the enumeration of folder 0; reading a folder inside the book
  // delivers none.
  EXPECT_TRUE(part.summary.empty());

  RecordingCallback ofArticle;
  // An article cannot be enumerated, and neither can an id that does not exist; both answer 0
  // instead of an empty success.
  EXPECT_EQ(api.EnumBook(path, &ofArticle, top, 1), 0);
  EXPECT_EQ(api.EnumBook(path, &ofArticle, 424242, 1), 0);
}

// The wrong answer differs from the password in letter case alone, so the comparison has to be
// exact. After a wrong answer there is no second question and no node is delivered.
TEST_F(BookLibraryTest, ProtectedBookIsEnumeratedOnlyWithItsPassword) {
  book::BookFile::Open(bookPath, book::OpenMode::kExistingOnly)->SetBookPassword("pw");
  RecordingCallback wrong;
  wrong.passwordAnswer = "PW";
  EXPECT_EQ(api.EnumBook(bookPath.c_str(), &wrong, 0, 0), 0);
  EXPECT_EQ(wrong.passwordQuestions, 1);
  EXPECT_TRUE(wrong.nodes.empty());
  RecordingCallback right;
  right.passwordAnswer = "pw";
  EXPECT_NE(api.EnumBook(bookPath.c_str(), &right, 0, 0), 0);
  EXPECT_FALSE(right.nodes.empty());
}

// Builds A > B > page, checks the records, then runs accepted and refused operations on that tree
// and looks at the state they leave behind.
TEST_F(BookLibraryTest, TreeOperationsAnswerAsTheCallersExpect) {
  const char* path = bookPath.c_str();
  std::int32_t a = api.CreateFolder(path, 0, "A");
  std::int32_t b = api.CreateFolder(path, a, "B");
  std::int32_t article = 0;
  ASSERT_NE(Save(b, "page", &article), 0);
  ASSERT_GT(article, 0);

  NodeRecord record = Info(b);
  EXPECT_EQ(record.ID, b);
  EXPECT_EQ(record.ParentID, a);
  EXPECT_NE(record.Kind, kArticleKind);
  EXPECT_STREQ(record.Name, "B");
  record = Info(article);
  EXPECT_EQ(record.Kind, kArticleKind);
  EXPECT_EQ(record.ParentID, b);
  EXPECT_STREQ(record.Name, "page");
  EXPECT_GT(Info(b).OrderKey, Info(a).OrderKey - 1);

  struct Case {
    const char* name;
    int result;
    bool succeeds;
  };
  const std::string longName(300, 'x');
  // The calls run while the array is being filled, and a braced list is evaluated from top to
  // bottom, so later rows act on what earlier rows did. The article is renamed first and then
  // moved to the recycle bin; reordering rows changes what the checks after the loop will find.
  const Case cases[] = {
      {"folder inside an article", api.CreateFolder(path, article, "X"), false},
      {"folder inside a missing folder", api.CreateFolder(path, 999, "X"), false},
      {"folder without a name", api.CreateFolder(path, 0, ""), false},
      {"save into a missing folder", Save(999, "lost"), false},
      {"save into an article", Save(article, "lost"), false},
      {"rename a missing node", api.RenameNode(path, 999, "X"), false},
      {"rename to nothing", api.RenameNode(path, a, ""), false},
      {"rename an article", api.RenameNode(path, article, "Renamed"), true},
      {"rename to an over-long name", api.RenameNode(path, b, longName.c_str()), true},
      {"move a folder into itself", api.MoveNode(path, a, a), false},
      {"move a folder below itself", api.MoveNode(path, a, b), false},
      {"move into an article", api.MoveNode(path, b, article), false},
      {"move the recycle bin", api.MoveNode(path, kRecycleBinId, a), false},
      {"move a missing node", api.MoveNode(path, 999, 0), false},
      {"move an article to the recycle bin", api.MoveNode(path, article, kRecycleBinId), true},
      {"delete the recycle bin", api.DeleteNode(path, kRecycleBinId), false},
      {"delete a missing node", api.DeleteNode(path, 999), false},
      {"info of a missing node", api.GetNodeInfo(path, 999, &record), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result != 0, c.succeeds) << c.name;

  EXPECT_STREQ(Info(article).Name, "Renamed");
  EXPECT_EQ(Info(article).ParentID, kRecycleBinId);
  // Renaming to 300 characters succeeds, but the record gives back the first 127 of them.
  EXPECT_EQ(std::string(Info(b).Name), std::string(127, 'x'));

  // Deleting a folder removes everything below it for good.
  ASSERT_NE(api.MoveNode(path, article, b), 0);
  // The article was in the recycle bin and has just been moved back into B. Only so does deleting
  // A reach it through A > B > article; left in the bin it would survive and the loop below would
  // fail.
  ASSERT_NE(api.DeleteNode(path, a), 0);
  for (std::int32_t gone : {a, b, article}) {
    EXPECT_EQ(api.GetNodeInfo(path, gone, &record), 0) << gone;
  }
  // The recycle bin lies outside the deleted folder and must still be there.
  EXPECT_NE(api.GetNodeInfo(path, kRecycleBinId, &record), 0);
}

// A new book already holds the recycle bin under its reserved id. Taking the highest id plus one
// for a new folder would therefore land above that id, which the last check rules out; the others
// require positive, consecutive numbers.
TEST_F(BookLibraryTest, NewIdsNeverReuseTheReservedRange) {
  std::int32_t first = api.CreateFolder(bookPath.c_str(), 0, "first");
  std::int32_t second = api.CreateFolder(bookPath.c_str(), 0, "second");
  EXPECT_GT(first, 0);
  EXPECT_EQ(second, first + 1);
  EXPECT_LT(second, kRecycleBinId);
}

// References are matched by the address they resolve to. From /dir/page.html, "img/photo.png"
// becomes /dir/img/photo.png, the address of the first resource, and the full address in the
// second image names the same one.
TEST_F(BookLibraryTest, ExtractedArticleOpensOfflineWithItsResources) {
  const std::string markup =
      "<html><head><meta charset=\"windows-1251\"><link rel=stylesheet href=\"css/site.css\">"
      "</head><body><img src='img/photo.png'><a href=\"http://elsewhere.test/\">x</a>"
      "<img src=\"http://example.test/dir/img/photo.png#frag\"></body></html>";
  // The image's length is given explicitly because its bytes include a zero; built from the
  // literal alone, the string would end after "PNG" and the test would no longer cover binary
  // content.
  std::vector<PageResource> resources = {
      {"http://example.test/dir/img/photo.png", "image/png", std::string("\x89PNG\0\x01", 6)},
      {"http://example.test/dir/css/site.css", "text/css",
       "body { background: url(\"../img/bg.gif\") }"},
      {"http://example.test/dir/img/bg.gif", "image/gif", "GIF89a"},
  };
  IHTMLDocument2* document = Page("http://example.test/dir/page.html", "Photo", markup, resources);
  SaveRequest request{};
  ASSERT_NE(api.SaveDocument(bookPath.c_str(), document, &request), 0);
  document->Release();
  const std::int32_t id = request.Values[SaveRequest::kNewArticleIndex];

  // The stem of the file name decides the resource folder: 4711.html is accompanied by 4711_files.
  const fs::path html = folder / "out" / "4711.html";
  fs::create_directories(html.parent_path());
  ASSERT_NE(api.ExtractArticle(bookPath.c_str(), id, html.c_str()), 0);

  const std::string page = ReadBytes(html);
  // The rewritten reference keeps the quote character it had in the page, and a fragment such as
  // #frag stays behind the new name.
  EXPECT_NE(page.find("src='4711_files/photo.png'"), std::string::npos) << page;
  EXPECT_NE(page.find("src=\"4711_files/photo.png#frag\""), std::string::npos) << page;
  EXPECT_NE(page.find("href=\"4711_files/site.css\""), std::string::npos) << page;
  EXPECT_NE(page.find("href=\"http://elsewhere.test/\""), std::string::npos);  // not stored
  // Written in UTF-8 and declared so before the original declaration.
  EXPECT_LT(page.find("<meta charset=\"utf-8\">"), page.find("windows-1251"));

  const fs::path files = folder / "out" / "4711_files";
  EXPECT_EQ(ReadBytes(files / "photo.png"), resources[0].bytes);
  EXPECT_EQ(ReadBytes(files / "bg.gif"), "GIF89a");
  // The sheet's "../img/bg.gif" resolves from /dir/css/ to /dir/img/bg.gif. Sheet and image end up
  // side by side in one folder, so the reference shrinks to the bare file name.
  EXPECT_EQ(ReadBytes(files / "site.css"), "body { background: url(\"bg.gif\") }");

  // Neither the top level nor the recycle bin is an article, so there is no page to write.
  EXPECT_EQ(api.ExtractArticle(bookPath.c_str(), 0, html.c_str()), 0);
  EXPECT_EQ(api.ExtractArticle(bookPath.c_str(), kRecycleBinId, html.c_str()), 0);
  // One missing folder level is made (the viewing folder of a fresh install), no more.
  const fs::path fresh = folder / "fresh" / "2.html";
  EXPECT_NE(api.ExtractArticle(bookPath.c_str(), id, fresh.c_str()), 0);
  EXPECT_TRUE(fs::exists(fresh));
  const fs::path nowhere = folder / "missing" / "deeper" / "1.html";
  EXPECT_EQ(api.ExtractArticle(bookPath.c_str(), id, nowhere.c_str()), 0);
  // Taking the parent twice gives "missing", the outer of the two absent folders, so a path
  // created halfway before the failure is caught as well.
  EXPECT_FALSE(fs::exists(nowhere.parent_path().parent_path()));
}

// The frame lies in /dir/sub/, so its "f.png" must be resolved against the frame's own address and
// not the page's, which would give /dir/f.png and match nothing.
TEST_F(BookLibraryTest, FramePagesAreStoredAndExtractedWithTheirOwnResources) {
  DocumentSnapshot frame;
  frame.url = "http://example.test/dir/sub/frame.html";
  frame.markup = "<html><body><img src=\"f.png\"></body></html>";
  frame.resources.push_back({"http://example.test/dir/sub/f.png", "image/png", "frame-image"});
  DocumentSnapshot page;
  page.url = "http://example.test/dir/page.html";
  page.title = "Framed";
  page.markup = "<html><body><iframe src=\"sub/frame.html\"></iframe></body></html>";
  page.frames.push_back(frame);
  IHTMLDocument2* document = CreateSnapshotDocument(page);
  SaveRequest request{};
  ASSERT_NE(api.SaveDocument(bookPath.c_str(), document, &request), 0);
  document->Release();

  const fs::path html = folder / "framed.html";
  ASSERT_NE(api.ExtractArticle(bookPath.c_str(), request.Values[2], html.c_str()), 0);
  EXPECT_NE(ReadBytes(html).find("src=\"framed_files/frame.html\""), std::string::npos);
  const std::string framePage = ReadBytes(folder / "framed_files" / "frame.html");
  // The frame page is itself written into framed_files, next to its image, so its reference
  // carries no folder name, unlike the one in the outer page.
  EXPECT_NE(framePage.find("src=\"f.png\""), std::string::npos) << framePage;
  EXPECT_EQ(ReadBytes(folder / "framed_files" / "f.png"), "frame-image");
}

// Whole content that a document offers and then cannot give (a capture that failed).
class FailingPageContent final : public IPageContent {
 public:
  // Clears the out pointer before refusing, as COM asks of a failed query, so that a caller does
  // not pick up a stale value.
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  // The count is copied to a local because the member no longer exists after the delete. With the
  // destructor private, Release is the way for outside code to end the object.
  ULONG Release() override {
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetDocumentMarkup(std::string*) override { return E_FAIL; }
  HRESULT GetResources(std::vector<PageResource>*) override { return E_FAIL; }
  HRESULT GetResponseStatus(LONG*) override { return E_FAIL; }

 private:
  ~FailingPageContent() = default;
  // Starts at one for whoever creates the object; the document below hands that reference straight
  // to its caller, with no extra AddRef.
  ULONG references_ = 1;
};

// A document that offers its object model only (no IPageContent), as a browser's might, or one
// whose IPageContent fails.
class ModelOnlyDocument final : public IHTMLDocument2 {
 public:
  // Takes over the caller's reference to `inner` without adding one; the last Release gives it
  // back.
  explicit ModelOnlyDocument(IHTMLDocument2* inner, bool failingContent = false)
      : inner_(inner), failingContent_(failingContent) {}
  HRESULT QueryInterface(REFIID riid, void** object) override {
    // This has to be answered before anything is forwarded, because the wrapped document could
    // offer its own page content. The two cases differ for the caller: E_NOINTERFACE says there is
    // none, while S_OK with the failing object says there is some that cannot be read.
    if (riid == IID_IPageContent) {
      *object = failingContent_ ? static_cast<IPageContent*>(new FailingPageContent) : nullptr;
      return failingContent_ ? S_OK : E_NOINTERFACE;
    }
    // For these interfaces the wrapper names itself. If the query went to the inner document, the
    // caller would get that document's pointer and could ask it for page content, bypassing the
    // wrapper.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IHTMLDocument2) {
      *object = static_cast<IHTMLDocument2*>(this);
      AddRef();
      return S_OK;
    }
    return inner_->QueryInterface(riid, object);
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    ULONG left = --references_;
    if (left == 0) {
      inner_->Release();
      delete this;
    }
    return left;
  }
  HRESULT GetTypeInfoCount(UINT* count) override { return inner_->GetTypeInfoCount(count); }
  // Late binding is refused here and in the two methods below; the typed getters further down pass
  // through to the inner document.
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  HRESULT get_all(IHTMLElementCollection** v) override { return inner_->get_all(v); }
  HRESULT get_body(IHTMLElement** v) override { return inner_->get_body(v); }
  HRESULT get_title(BSTR* v) override { return inner_->get_title(v); }
  HRESULT get_URL(BSTR* v) override { return inner_->get_URL(v); }
  HRESULT get_charset(BSTR* v) override { return inner_->get_charset(v); }
  HRESULT get_selection(IHTMLSelectionObject** v) override { return inner_->get_selection(v); }
  HRESULT get_frames(IHTMLFramesCollection2** v) override { return inner_->get_frames(v); }
  HRESULT get_parentWindow(IHTMLWindow2** v) override { return inner_->get_parentWindow(v); }
  HRESULT put_onselectstart(VARIANT v) override { return inner_->put_onselectstart(v); }
  HRESULT get_onselectstart(VARIANT* v) override { return inner_->get_onselectstart(v); }

 private:
  ~ModelOnlyDocument() = default;
  IHTMLDocument2* inner_;
  bool failingContent_;
  ULONG references_ = 1;
};

TEST_F(BookLibraryTest, DocumentWithoutPageContentIsStoredFromItsBody) {
  // Page's reference goes straight to the wrapper, so the single Release below ends both
  // documents.
  IHTMLDocument2* document = new ModelOnlyDocument(
      Page("http://example.test/m.html", "A & B <c>",
           "<html><head><script>secret()</script></head><body><p>visible</p></body></html>"));
  SaveRequest request{};
  ASSERT_NE(api.SaveDocument(bookPath.c_str(), document, &request), 0);
  document->Release();
  const fs::path html = folder / "m.html";
  ASSERT_NE(api.ExtractArticle(bookPath.c_str(), request.Values[2], html.c_str()), 0);
  const std::string page = ReadBytes(html);
  EXPECT_NE(page.find("<body><p>visible</p></body>"), std::string::npos) << page;
  // The title is escaped where it becomes markup, with "&" and "<" replaced and ">" left as it is,
  // while the node's name, checked at the end, keeps the text as the document gave it.
  EXPECT_NE(page.find("<title>A &amp; B &lt;c></title>"), std::string::npos) << page;
  EXPECT_EQ(page.find("secret()"), std::string::npos);  // only the body is known
  EXPECT_STREQ(Info(request.Values[2]).Name, "A & B <c>");
}

// A page whose capture failed is not stored from its object model instead: without its resources
// it would be a page that shows the web's copies, passed off as the saved one.
TEST_F(BookLibraryTest, DocumentWhosePageContentFailsIsNotStored) {
  IHTMLDocument2* document = new ModelOnlyDocument(
      Page("http://example.test/f.html", "Failed", "<html><body><p>visible</p></body></html>"),
      true);
  SaveRequest request{};
  EXPECT_EQ(api.SaveDocument(bookPath.c_str(), document, &request), 0);
  document->Release();
  // Besides the zero answer, the stored tree itself is looked at, so that an article written
  // before the failure was noticed would show up.
  auto book = book::BookFile::Open(bookPath, book::OpenMode::kExistingOnly);
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(book->Subtree(0)->size(), 1u) << "only the recycle bin";
}

// The status a page came with is kept with it, also in a book made before pages had one.
TEST_F(BookLibraryTest, TheHttpStatusIsStoredWithThePage) {
  // Covers three cases: a page with a status, one saved without any, and a book whose table lacks
  // the column.
  DocumentSnapshot missing;
  missing.url = "http://example.test/missing";
  missing.title = "Not found";
  missing.markup = "<html><body>no such page</body></html>";
  missing.responseStatus = 404;
  IHTMLDocument2* document = CreateSnapshotDocument(missing);
  SaveRequest request{};
  ASSERT_NE(api.SaveDocument(bookPath.c_str(), document, &request), 0);
  document->Release();
  const std::int32_t sent = request.Values[SaveRequest::kNewArticleIndex];
  std::int32_t unknown = 0;
  ASSERT_NE(Save(0, "plain", &unknown), 0);
  {
    auto book = book::BookFile::Open(bookPath, book::OpenMode::kExistingOnly);
    EXPECT_EQ(book->LoadArticle(sent)->httpStatus, 404);
    // A page whose document states no status reads back as 0, the value that stands for unknown.
    EXPECT_EQ(book->LoadArticle(unknown)->httpStatus, 0);
  }

  // A book of before: no such column. Its pages read as 0, and a status stored adds the column.
  sqlite3* db = nullptr;
  // The store of the block above is gone by now, so the table is altered with no store of this
  // test still open on the book.
  ASSERT_EQ(sqlite3_open(bookPath.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "ALTER TABLE pages DROP COLUMN http_status", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  auto book = book::BookFile::Open(bookPath, book::OpenMode::kExistingOnly);
  ASSERT_NE(book, nullptr);
  // The 404 went with the dropped column, so the page must still load and now report 0.
  EXPECT_EQ(book->LoadArticle(sent)->httpStatus, 0);
  book::ArticleContent broken{"Trouble", "http://example.test/broken", "UTF-8", "<p>trouble</p>", {}, 500};
  const std::int32_t added = book->SaveArticle(0, broken);
  ASSERT_NE(added, 0);
  // The store that has just read the old layout accepts a page with status 500 and gives it back,
  // while the older page stays at 0.
  EXPECT_EQ(book->LoadArticle(added)->httpStatus, 500);
  EXPECT_EQ(book->LoadArticle(sent)->httpStatus, 0);
}

// "logo.png" and "LOGO.png" differ in letter case alone and still get separate names, so they do
// not overwrite each other on a file system that ignores case. "pic?id=3" has no extension, and
// its file gets .jpg to go with its image/jpeg type.
TEST_F(BookLibraryTest, SameNamedResourcesGetDistinctFiles) {
  std::vector<PageResource> resources = {{"http://a.test/x/logo.png", "image/png", "one"},
                                         {"http://a.test/y/LOGO.png", "image/png", "two"},
                                         {"http://a.test/pic?id=3", "image/jpeg", "three"}};
  IHTMLDocument2* document =
      Page("http://a.test/", "t",
           "<img src=x/logo.png><img src=y/LOGO.png><img src=\"pic?id=3\">", resources);
  SaveRequest request{};
  ASSERT_NE(api.SaveDocument(bookPath.c_str(), document, &request), 0);
  document->Release();
  const fs::path html = folder / "p.html";
  ASSERT_NE(api.ExtractArticle(bookPath.c_str(), request.Values[2], html.c_str()), 0);
  const std::string page = ReadBytes(html);
  EXPECT_NE(page.find("src=p_files/logo.png>"), std::string::npos) << page;
  EXPECT_NE(page.find("src=p_files/LOGO_2.png>"), std::string::npos) << page;
  EXPECT_NE(page.find("src=\"p_files/pic.jpg\""), std::string::npos) << page;
  EXPECT_EQ(ReadBytes(folder / "p_files" / "LOGO_2.png"), "two");
}

// A known key answers nonzero and fills the buffer; an unknown one answers 0 and leaves the given
// default there, which may be empty.
TEST(BookLibraryStrings, TextsComeFromTheStringTableBesideTheLibrary) {
  BookApi api(QBX_PROGRAM_DIR);
  char buffer[kBookTextBufferSize] = {};
  EXPECT_NE(api.LoadQuillboxString("strCancel", buffer, ""), 0);
  EXPECT_STREQ(buffer, "Cancel");
  api.LoadQuillboxString("strRecycleBin", buffer, "");
  EXPECT_STREQ(buffer, "Recycle bin");
  EXPECT_EQ(api.LoadQuillboxString("strNoSuchKey", buffer, ""), 0);
  EXPECT_STREQ(buffer, "");
  api.LoadQuillboxString("strNoSuchKey", buffer, "fallback");
  EXPECT_STREQ(buffer, "fallback");

  // Every key of the data file answers its text.
  std::ifstream table(std::string(QBX_SOURCE_DIR) + "/resources/quillbox_api/QuillboxAPI.en.ini");
  std::string line;
  int keys = 0;
  while (std::getline(table, line)) {
    // Lines that do not begin with "str" are not entries and are passed over.
    if (line.rfind("str", 0) != 0) continue;
    std::string key = line.substr(0, line.find('='));
    // The split is at the first "=", so a text that contains the sign itself is compared in full.
    std::string text = line.substr(line.find('=') + 1);
    // Filling the buffer with ones removes the previous key's text and its terminator, so a call
    // that writes nothing cannot pass on leftovers.
    std::memset(buffer, 1, sizeof buffer);
    api.LoadQuillboxString(key.c_str(), buffer, "");
    EXPECT_EQ(std::string(buffer), text) << key;
    ++keys;
  }
  // If the data file could not be opened the loop would run zero times and check nothing; this
  // turns that into a failure.
  EXPECT_GT(keys, 0);
}

// Two names under "My Books" are created on first use, one by an enumeration and one by creating a
// folder. A third name in the same place is refused and must not appear on disk.
TEST(BookLibraryDefaults, DefaultBooksAreMadeOnFirstUseAndOthersNever) {
  BookApi api(QBX_PROGRAM_DIR);
  char buffer[kBookPathBufferSize] = {};
  ASSERT_NE(api.GetDefaultBookFileName(buffer), 0);
  const std::string mainBook = buffer;
  EXPECT_EQ(mainBook, DocumentsFolder(false) + "My Books/Quillbox.book");
  EXPECT_FALSE(fs::exists(mainBook));  // naming it does not make it

  RecordingCallback callback;
  ASSERT_NE(api.EnumBook(mainBook.c_str(), &callback, 0, 0), 0);
  ASSERT_EQ(callback.nodes.size(), 1u);  // a new book holds its recycle bin only
  EXPECT_EQ(callback.nodes[0].record.ID, kRecycleBinId);

  const std::string fallback = DocumentsFolder(false) + "My Books/QuillboxExpress.book";
  EXPECT_GT(api.CreateFolder(fallback.c_str(), 0, "first"), 0);

  const std::string other = DocumentsFolder(false) + "My Books/Other.book";
  EXPECT_EQ(api.CreateFolder(other.c_str(), 0, "first"), 0);
  EXPECT_FALSE(fs::exists(other));
}

// Paths that are not books: every operation answers 0 and the file keeps its bytes.
struct NotABook {
  // Becomes part of the generated test's name, so it has to consist of characters gtest accepts
  // there: letters, digits and underscores.
  const char* name;
  // Makes the file (or not) and gives its path.
  std::string (*make)(const fs::path& folder);
};

// Gives the bytes of a real book holding 40 pages of 3000 characters, 120,000 in total, so that
// cutting or damaging the file hits stored content and not just a short header.
std::string MakeBookBytes(const fs::path& folder) {
  const fs::path path = folder / "source.book";
  auto store = book::BookFile::Open(path.string(), book::OpenMode::kCreateIfMissing);
  for (int i = 0; i < 40; ++i) {
    book::ArticleContent article;
    article.title = "page " + std::to_string(i);
    article.markup = std::string(3000, 'a' + i % 26);
    store->SaveArticle(0, article);
  }
  // The store is let go before the file is read, so the bytes are those of a finished book and not
  // of one still open.
  store.reset();
  return ReadBytes(path);
}

const NotABook kNotBooks[] = {
    {"TextFile",
     [](const fs::path& f) {
       WriteBytes(f / "notes.book", "These are my notes.\n");
       return (f / "notes.book").string();
     }},
    {"EmptyFile",
     [](const fs::path& f) {
       WriteBytes(f / "empty.book", "");
       return (f / "empty.book").string();
     }},
    {"ForeignDatabase",
     [](const fs::path& f) {
       sqlite3* db = nullptr;
       std::string path = (f / "other.db").string();
       sqlite3_open(path.c_str(), &db);
       // This is a valid database that SQLite opens without complaint, so a readable file alone
       // must not be accepted as a book.
       sqlite3_exec(db, "CREATE TABLE nodes(id INTEGER)", nullptr, nullptr, nullptr);
       sqlite3_close(db);
       return path;
     }},
    {"TruncatedBook",
     [](const fs::path& f) {
       std::string bytes = MakeBookBytes(f);
       // The first half is unchanged, so the file starts exactly like a real book and the damage
       // lies further in.
       WriteBytes(f / "cut.book", bytes.substr(0, bytes.size() / 2));
       return (f / "cut.book").string();
     }},
    {"CorruptBook",
     [](const fs::path& f) {
       std::string bytes = MakeBookBytes(f);
       // The first 4096 bytes stay intact and from there on each seventh byte is replaced by a
       // fixed pattern, the same on each run: byte 4096 becomes 4096 * 31 = 126976, which is 0
       // modulo 256, and byte 4103 becomes 217.
       for (std::size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(i * 31);
       WriteBytes(f / "bad.book", bytes);
       return (f / "bad.book").string();
     }},
    {"MissingInMissingFolder", [](const fs::path& f) { return (f / "nope" / "a.book").string(); }},
    {"MissingInExistingFolder", [](const fs::path& f) { return (f / "absent.book").string(); }},
    {"Folder", [](const fs::path& f) {
       fs::create_directories(f / "dir.book");
       return (f / "dir.book").string();
     }},
};

class NotABookTest : public ::testing::TestWithParam<NotABook> {};

// Runs the same calls against each path in the list and compares the disk before and after, so
// both a wrong success and a side effect are caught.
TEST_P(NotABookTest, EveryOperationAnswersZeroAndLeavesTheFileAlone) {
  BookApi api(QBX_PROGRAM_DIR);
  const fs::path folder = FreshFolder(std::string("notabook-") + GetParam().name);
  const std::string path = GetParam().make(folder);
  // Three starting states are told apart, since each has its own meaning of "left alone": a file
  // keeps its bytes, a folder stays an empty folder, and an absent path stays absent.
  const bool existed = fs::is_regular_file(path);
  const bool wasFolder = fs::is_directory(path);
  const std::string before = existed ? ReadBytes(path) : std::string();
  const char* p = path.c_str();

  RecordingCallback callback;
  NodeRecord record{};
  SaveRequest request{};
  IHTMLDocument2* document = Page("http://a.test/", "a", "<body>a</body>");
  const fs::path html = folder / "out.html";
  struct Call {
    const char* name;
    int result;
  };
  // The calls have all been made by the time the first answer is checked, so the comparison of the
  // file below covers their combined effect.
  const Call calls[] = {
      {"EnumBook", api.EnumBook(p, &callback, 0, 0)},
      {"EnumBook of a folder", api.EnumBook(p, &callback, 1, 0)},
      {"CreateFolder", api.CreateFolder(p, 0, "x")},
      {"SaveDocument", api.SaveDocument(p, document, &request)},
      {"GetNodeInfo", api.GetNodeInfo(p, kRecycleBinId, &record)},
      {"GetNodeInfo of an article", api.GetNodeInfo(p, 1, &record)},
      {"RenameNode", api.RenameNode(p, 1, "y")},
      {"MoveNode", api.MoveNode(p, 1, 0)},
      {"DeleteNode", api.DeleteNode(p, 1)},
      {"ExtractArticle", api.ExtractArticle(p, 1, html.c_str())},
  };
  document->Release();
  for (const Call& call : calls) EXPECT_EQ(call.result, 0) << call.name;
  EXPECT_TRUE(callback.nodes.empty());
  // A refused save must not report an article id; the slot keeps the zero it was given.
  EXPECT_EQ(request.Values[SaveRequest::kNewArticleIndex], 0);
  EXPECT_FALSE(fs::exists(html));
  if (existed) {
    EXPECT_EQ(ReadBytes(path), before);
  } else if (wasFolder) {
    EXPECT_TRUE(fs::is_directory(path) && fs::is_empty(path));
  } else {
    EXPECT_FALSE(fs::exists(path)) << "a book was made where none was";
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, NotABookTest, ::testing::ValuesIn(kNotBooks),
                         [](const auto& info) { return std::string(info.param.name); });

// Starts two helper processes, each saving `count` pages into the book.
TEST(BookLibraryConcurrency, TwoProcessesMakingTheDefaultBookAtOnceBothSucceed) {
  // The folders are made beforehand, so the helpers compete for creating the book alone.
  MakeFolder(DocumentsFolder(true));
  MakeFolder(DocumentsFolder(false) + "My Books/");
  const std::string path = DocumentsFolder(false) + "My Books/QuillboxExpress.book";
  // The side files SQLite may keep beside a database go too, since a leftover log does not belong
  // to the new book. Removing a file that is not there is no error.
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);  // made by another test
  pid_t children[2];
  StartSavers(path, "20", children);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A helper killed by a signal has no exit code, so a normal exit is required before the code
    // is compared with 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "helper status " << status;
  }
  BookApi api(QBX_PROGRAM_DIR);
  RecordingCallback callback;
  ASSERT_NE(api.EnumBook(path.c_str(), &callback, 0, 0), 0);
  // Had one process replaced the book the other had just made, pages already saved would be gone
  // and the count would fall below 41.
  EXPECT_EQ(callback.nodes.size(), 41u);  // 40 articles and the recycle bin
  for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
    EXPECT_EQ(entry.path().string().find(".new-"), std::string::npos)
        << "left behind: " << entry.path();
  }
}

TEST(BookLibraryConcurrency, TwoProcessesSavingIntoOneBookLoseNothing) {
  const fs::path folder = FreshFolder("two-processes");
  const std::string path = (folder / "shared.book").string();
  // The book exists before the helpers start, so this test is about concurrent saving and not
  // about creation.
  ASSERT_NE(book::BookFile::Open(path, book::OpenMode::kCreateIfMissing), nullptr);
  pid_t children[2];
  StartSavers(path, "200", children);
  // While they write, a reader sees whole articles only: every article listed has its page, and
  // the count never goes back.
  BookApi api(QBX_PROGRAM_DIR);
  const fs::path viewed = folder / "viewed.html";
  std::size_t seen = 0;
  // An ASSERT that fails inside the lambda leaves just that pass of the lambda; the test goes on
  // after it.
  WhileSaversRun(children, [&] {
    RecordingCallback reader;
    ASSERT_NE(api.EnumBook(path.c_str(), &reader, 0, 0), 0);
    std::vector<std::int32_t> articles;
    for (const auto& node : reader.nodes) {
      if (node.record.Kind == kArticleKind) articles.push_back(node.record.ID);
    }
    EXPECT_GE(articles.size(), seen);
    seen = articles.size();
    if (!articles.empty()) {
      // The article listed last is extracted while the helpers may still be writing, so a listed
      // article whose page had not arrived yet would fail here.
      EXPECT_NE(api.ExtractArticle(path.c_str(), articles.back(), viewed.c_str()), 0);
    }
  });

  RecordingCallback callback;
  ASSERT_NE(api.EnumBook(path.c_str(), &callback, 0, 0), 0);
  std::map<std::string, int> titles;
  for (const auto& node : callback.nodes) {
    // Counting by title tells loss from duplication: a lost article leaves fewer than 400 titles,
    // and one stored twice gives a count of 2.
    if (node.record.Kind == kArticleKind) ++titles[node.record.Name];
  }
  EXPECT_EQ(titles.size(), 400u);  // every title once
  for (const auto& [title, count] : titles) EXPECT_EQ(count, 1) << title;

  EXPECT_EQ(IntegrityCheck(path), "ok");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* check = nullptr;
  // Both helpers' page i loads the same 300 bytes: each stored once, named by both rows.
  for (const auto& [sql, expected] : std::vector<std::pair<const char*, int>>{
           {"SELECT COUNT(*) FROM resources", 400},
           {"SELECT COUNT(*) FROM resource_blobs", 200},
           {"SELECT COUNT(*) FROM resource_blobs WHERE (SELECT COUNT(*) FROM resources "
            "WHERE blob_id = resource_blobs.id) = 2", 200}}) {
    sqlite3_prepare_v2(db, sql, -1, &check, nullptr);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW) << sql;
    EXPECT_EQ(sqlite3_column_int(check, 0), expected) << sql;
    // Finalized on each round, because sqlite3_close refuses to close a connection that still has
    // open statements.
    sqlite3_finalize(check);
  }
  sqlite3_close(db);
  // Every article extracts with its own image's bytes.
  for (const auto& node : callback.nodes) {
    if (node.record.Kind != kArticleKind) continue;
    ASSERT_NE(api.ExtractArticle(path.c_str(), node.record.ID, viewed.c_str()), 0);
    // The number after the first space in the title decides the expected image: a title ending in
    // " 17" calls for 300 bytes of value 17. The same file is written anew for each article, so it
    // is compared right after its own extraction.
    const std::string number = std::string(node.record.Name).substr(std::string(node.record.Name).find(' ') + 1);
    EXPECT_EQ(ReadBytes(folder / "viewed_files" / "a.png"),
              std::string(300, static_cast<char>(std::stoi(number))))
        << node.record.Name;
  }
}

}  // namespace

namespace {

// The variable names a file whose content stands for the user's choice, so the dialog can be
// answered without a window.
TEST_F(BookLibraryTest, OpenBookFileAnswersOnlyWithABookTheUserChose) {
  const fs::path answer = folder / "answer.txt";
  setenv("QBX_FILE_DIALOG_ANSWER", answer.c_str(), 1);
  const fs::path text = folder / "notes.book";
  WriteBytes(text, "plain text");
  struct Case {
    const char* name;
    std::string chosen;  // empty: the user cancelled
    int result;
  };
  const Case cases[] = {
      {"a book", bookPath, 1},
      {"a file that is not a book", text.string(), 0},
      {"a missing file", (folder / "gone.book").string(), 0},
      {"cancelled", "", 0},
  };
  for (const Case& c : cases) {
    // The path in the variable stays the same for all cases; what changes is the content of the
    // file, rewritten before each call.
    WriteBytes(answer, c.chosen);
    char buffer[kBookPathBufferSize] = {};
    EXPECT_EQ(api.OpenBookFile(nullptr, buffer), c.result) << c.name;
    // On a refusal the buffer must stay an empty string, even though a path had been chosen, so a
    // caller cannot take up a file that is not a book.
    EXPECT_EQ(std::string(buffer), c.result ? c.chosen : std::string()) << c.name;
  }
  EXPECT_EQ(ReadBytes(text), "plain text");
  // Cleared so that the answer file does not decide the dialogs of tests that run later in this
  // process.
  unsetenv("QBX_FILE_DIALOG_ANSWER");
}

// The library shares the program's platform: its dialog reaches the hook the program set, with
// the owner the program named.
TEST_F(BookLibraryTest, OpenBookFileGoesThroughTheProgramsFileDialogHook) {
  std::vector<HWND> owners;
  const FileDialogHook previous =
      SetFileDialogHook([&](FileDialogKind kind, const FileDialogRequest& request) {
        EXPECT_EQ(kind, FileDialogKind::kOpen);
        owners.push_back(request.owner);
        return std::optional<std::string>(bookPath);
      });
  char buffer[kBookPathBufferSize] = {};
  // An arbitrary number that is merely compared with what the hook receives; no window stands
  // behind it.
  const HWND owner = HandleFromNumber(0x5151);
  EXPECT_EQ(api.OpenBookFile(owner, buffer), 1);
  // The hook holds references to locals of this test, so it has to be taken out again before they
  // go out of scope.
  SetFileDialogHook(previous);
  // Comparing the whole list also proves that the hook was called exactly once.
  EXPECT_EQ(owners, (std::vector<HWND>{owner}));
  EXPECT_EQ(std::string(buffer), bookPath);
}

}  // namespace
