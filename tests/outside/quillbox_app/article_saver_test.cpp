// The ArticleSaver object driven directly: each save operation on live pages of the fixture site,
// the saved article read back offline with the server stopped, and where saves go.
#include "outside/quillbox_app/article_saver.h"

#include "platform/html/capture/quiet_page.h"
#include "platform/html/capture/script_runner.h"
#include "outside/quillbox_api/article_extractor.h"
#include "platform/html/live/live_document.h"
#include "shared_capture/settings/settings.h"
#include "tests/platform/html/capture/fixture_site.h"
#include "tests/platform/html/capture/web_test_support.h"
#include "tests/outside/quillbox_app/saver_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <gtest/gtest.h>

namespace qbx::saver {
namespace {

using capture::QuietPage;
using capture::RunScriptAndWait;
using capture::test::FixtureServer;
using capture::test::FixtureSite;
using capture::test::LoadAndWait;
using capture::test::OfflineGuard;
using test::Articles;
using test::Bstr;
using test::MakeBookWithFolder;

// Every image of the page and its frames as "src-or-id=naturalWidth", and whether the background
// images of the style sheets are set.
const char kInspect[] = R"JS(
(function () {
  function images(doc) {
    return Array.prototype.map.call(doc.images, function (i) { return (i.id || 'frame') + '=' + i.naturalWidth; });
  }
  var out = images(document);
  document.querySelectorAll('iframe').forEach(function (f) {
    try { out = out.concat(images(f.contentDocument)); } catch (e) { out.push('unreachable'); }
  });
  var box = document.querySelector('.box');
  out.push('background=' + /_files\/bg\.png/.test(getComputedStyle(document.body).backgroundImage));
  if (box) out.push('box=' + /_files\/box\.png/.test(getComputedStyle(box).backgroundImage));
  var inline = document.querySelector('.inline');
  if (inline) out.push('inline=' + /_files\/inline\.png/.test(getComputedStyle(inline).backgroundImage));
  return out;
})()
)JS";

// Each test starts with a running fixture server, a new book holding one folder, and the site's
// index page loaded and wrapped as a document. document_ and saver_ are counted references, so
// TearDown gives them back by hand; page_, profile_ and the temporary folder go with the object
// itself.
class ArticleSaverTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    ASSERT_TRUE(folder_.isValid());
    book_ = folder_.filePath("test.book").toStdString();
    // An ID of 0 means that no folder was made. The same number stands for the top level when it
    // appears as an article's parentId, so a saved article with parentId 0 lies in no folder.
    folderId_ = MakeBookWithFolder(book_, "Saved pages");
    ASSERT_NE(folderId_, 0);
    ASSERT_TRUE(LoadAndWait(page_, QUrl(server_.Url("/index.html"))));
    document_ = CreateLiveDocument(&page_);
    saver_ = new ArticleSaver;
  }
  void TearDown() override {
    // TearDown also runs when an ASSERT ended SetUp early, so either pointer can still be null
    // here. Both are released while page_, which the document was made from, still exists, because
    // members are destroyed only after TearDown.
    if (saver_) saver_->Release();
    if (document_) document_->Release();
  }

  // Extracts the article as the book library does for reading and opens it with the network
  // refused; answers what kInspect reports.
  QStringList OpenOffline(const std::string& bookPath, std::int32_t articleId) {
    // With kExistingOnly a wrong path is reported as "(no book)" and does not leave a new, empty
    // book behind. Each later step that fails also answers one text in brackets, which then shows
    // up in the test's list comparison.
    auto file = book::BookFile::Open(bookPath, book::OpenMode::kExistingOnly);
    if (!file) return {"(no book)"};
    const auto article = file->LoadArticle(articleId);
    if (!article) return {"(no article)"};
    // The file takes the article's ID as its name, and the resources go into a folder named after
    // it: article 7 gives 7.html and 7_files. The whole document test looks for the web font under
    // that name.
    const QString html = folder_.filePath(QString("%1.html").arg(articleId));
    if (!book::WriteArticleFiles(*article, html.toStdString())) return {"(not extracted)"};
    // A profile of its own shares no cache with profile_, which has already loaded the live page,
    // so an image can only come from the extracted files. The order of the three locals matters as
    // well: the page is destroyed first, then the guard its profile points to, then the profile.
    QWebEngineProfile profile;
    OfflineGuard guard;
    profile.setUrlRequestInterceptor(&guard);
    QuietPage offline(&profile);
    if (!LoadAndWait(offline, QUrl::fromLocalFile(html))) return {"(did not load)"};
    const auto found = RunScriptAndWait(offline, kInspect);
    QStringList result = found ? found->toStringList() : QStringList{"(no answer)"};
    // Refused requests and answered script calls become extra entries. As the tests compare the
    // whole list, one request to the network is enough to fail them even if every image has its
    // right width.
    if (!guard.blocked.isEmpty()) result << "network: " + guard.blocked.join(' ');
    if (!offline.Answered().isEmpty()) result << "scripts ran: " + offline.Answered().join(' ');
    return result;
  }

  FixtureServer server_{FixtureSite()};
  QTemporaryDir folder_;
  std::string book_;
  std::int32_t folderId_ = 0;
  // Declared before page_ so that it is destroyed after it; Qt WebEngine requires a profile to
  // outlive its pages.
  QWebEngineProfile profile_;
  QuietPage page_{&profile_};
  IHTMLDocument2* document_ = nullptr;
  ArticleSaver* saver_ = nullptr;
};

TEST_F(ArticleSaverTest, WholeDocumentShowsOfflineWithEveryImageStyleAndFrame) {
  saver_->SetBookFile(Bstr(book_));
  saver_->SetFlagA(0);
  saver_->SetTitle(Bstr("Given title"));
  saver_->SetURL(Bstr("http://example.invalid/source"));
  saver_->SetFolderID(folderId_);
  saver_->SetProfileName(Bstr("Default"));
  ASSERT_EQ(saver_->SaveWholeDocument(document_), S_OK);
  // From here on nothing can be fetched from the site, so whatever is shown below has to come out
  // of the book.
  server_.Stop();

  const auto articles = Articles(book_);
  // An ASSERT, not an EXPECT, because articles[0] is read next and must exist.
  ASSERT_EQ(articles.size(), 1u);
  EXPECT_EQ(articles[0].parentId, folderId_);
  EXPECT_EQ(articles[0].name, "Given title");
  EXPECT_EQ(articles[0].url, "http://example.invalid/source");
  // The list follows the order kInspect works in: images of the document, then those of its
  // frames, then the three backgrounds. An image without an id is listed as "frame", and one that
  // did not load would have a natural width of 0, so a lost main image would read "main=0".
  EXPECT_EQ(OpenOffline(book_, articles[0].id),
            QStringList({"main=20", "picture=20", "lazy=20", "scrolled=20", "frame=20", "frame=20", "background=true", "box=true", "inline=true"}));
  EXPECT_TRUE(QFile::exists(folder_.filePath(QString("%1_files/fixture.ttf").arg(articles[0].id))))
      << "the text's web font is stored with the page";
}

TEST_F(ArticleSaverTest, SelectionKeepsOnlyWhatItShows) {
  // S_FALSE counts as success for the SUCCEEDED macro, so the exact value is compared to tell
  // "nothing to store" from a real save.
  EXPECT_EQ(saver_->SaveSelection(document_), S_FALSE) << "nothing selected, nothing stored";
  EXPECT_TRUE(Articles(book_).empty());

  // The range runs from before the first paragraph to after the image "main", which leaves the
  // page's frames outside. The closing true gives the script a result, as addRange itself returns
  // undefined.
  ASSERT_TRUE(RunScriptAndWait(page_, "var r = document.createRange();"
                                      "r.setStartBefore(document.querySelector('p'));"
                                      "r.setEndAfter(document.getElementById('main'));"
                                      "getSelection().removeAllRanges(); getSelection().addRange(r); true"));
  saver_->SetBookFile(Bstr(book_));
  ASSERT_EQ(saver_->SaveSelection(document_), S_OK);
  const std::string imageUrl = server_.Url("/img/red.png?size=20&v=2").toStdString();
  server_.Stop();
  const auto articles = Articles(book_);
  ASSERT_EQ(articles.size(), 1u);
  auto file = book::BookFile::Open(book_, book::OpenMode::kExistingOnly);
  const auto article = file->LoadArticle(articles[0].id);
  ASSERT_TRUE(article);
  // The two bytes C3 A9 are é in UTF-8, so this also checks the encoding of the stored markup. The
  // space after them ends the hex escape, which would otherwise swallow any hex digits that
  // follow.
  EXPECT_NE(article->markup.find("Caf\xC3\xA9 text"), std::string::npos);
  EXPECT_EQ(article->markup.find("iframe"), std::string::npos);
  ASSERT_EQ(article->resources.size(), 1u);
  // The resource is kept under the address with a plain "&", although the page's markup writes it
  // as "&amp;".
  EXPECT_EQ(article->resources[0].url, imageUrl);
  // No "box" or "inline" entry is expected: kInspect adds these only when such an element exists,
  // and the selection contains neither. The background entry is always there and is false, since
  // the selection does not bring the body's image along.
  EXPECT_EQ(OpenOffline(book_, articles[0].id), QStringList({"main=20", "background=false"}));
}

TEST_F(ArticleSaverTest, HtmlTextWithoutBookGoesToTheMainDefaultBook) {
  // Neither book nor folder is set, so the save falls back to Quillbox.book at its top level, and
  // the name comes from the markup's title element. The count of one below needs that book to have
  // no articles yet and the settings to name no other default.
  ASSERT_EQ(saver_->SaveHtmlText(Bstr("<html><head><title>Clip</title></head><body><b>x</b></body></html>")), S_OK);
  const std::string defaultBook = BooksFolder() + "Quillbox.book";
  const auto articles = Articles(defaultBook);
  ASSERT_EQ(articles.size(), 1u);
  EXPECT_EQ(articles[0].name, "Clip");
  EXPECT_EQ(articles[0].parentId, 0);
  EXPECT_EQ(saver_->SaveHtmlText(Bstr("")), E_INVALIDARG);
}

TEST_F(ArticleSaverTest, WithoutBookTheSettingsDefaultTargetIsUsed) {
  const std::string mainDefault = BooksFolder() + "Quillbox.book";
  // Compared with the count after the save instead of with zero, because other tests store into
  // this book too.
  const size_t before = Articles(mainDefault).size();
  // Book and folder are both read from the settings when the saver was given neither; the folder's
  // ID is written as text.
  WriteText(SettingsFile(), "Common", "DefaultBookFileName", book_);
  WriteText(SettingsFile(), "Common", "DefaultFolderID", std::to_string(folderId_));
  ASSERT_EQ(saver_->SaveHtmlText(Bstr("<p>fragment</p>")), S_OK);
  const auto articles = Articles(book_);
  ASSERT_EQ(articles.size(), 1u);
  EXPECT_EQ(articles[0].parentId, folderId_);
  EXPECT_EQ(Articles(mainDefault).size(), before);
}

TEST_F(ArticleSaverTest, GoneFolderSavesAtTopLevelAndMissingBookIsNotCreated) {
  saver_->SetBookFile(Bstr(book_));
  // The book's only folder was made in SetUp, and 4711 is meant to be an ID it does not have. The
  // article is then kept with parentId 0 instead of being refused.
  saver_->SetFolderID(4711);
  ASSERT_EQ(saver_->SaveHtmlText(Bstr("<p>kept</p>")), S_OK);
  auto articles = Articles(book_);
  ASSERT_EQ(articles.size(), 1u);
  EXPECT_EQ(articles[0].parentId, 0);

  const std::string missing = folder_.filePath("missing.book").toStdString();
  saver_->SetBookFile(Bstr(missing));
  EXPECT_EQ(saver_->SaveHtmlText(Bstr("<p>lost?</p>")), E_FAIL);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(missing)));
}

// A refused save keeps its cause where the caller can ask for it; the next save that succeeds
// clears it.
TEST_F(ArticleSaverTest, ARefusedSaveTellsItsCauseThroughTheErrorInterface) {
  IArticleSaverError* errors = nullptr;
  // QueryInterface hands out a reference of its own, which the Release at the end of the test
  // gives back apart from the one in TearDown.
  ASSERT_EQ(saver_->QueryInterface(IID_IArticleSaverError, reinterpret_cast<void**>(&errors)), S_OK);
  BSTR text = nullptr;
  EXPECT_EQ(errors->GetErrorText(&text), S_FALSE) << "nothing failed yet";
  EXPECT_EQ(text, nullptr);

  const std::string missing = folder_.filePath("missing.book").toStdString();
  saver_->SetBookFile(Bstr(missing));
  EXPECT_EQ(saver_->SaveHtmlText(Bstr("<p>lost?</p>")), E_FAIL);
  ASSERT_EQ(errors->GetErrorText(&text), S_OK);
  EXPECT_EQ(Utf8FromBstr(text), "cannot open the book " + missing + ": the book file does not exist");
  // The text belongs to the caller once GetErrorText has returned S_OK.
  SysFreeString(text);

  saver_->SetBookFile(Bstr(book_));
  EXPECT_EQ(saver_->SaveHtmlText(Bstr("<p>kept</p>")), S_OK);
  // The pointer still holds the address of the freed text. Without this reset, the check for null
  // could not tell a call that leaves the pointer alone from one that returns a text.
  text = nullptr;
  EXPECT_EQ(errors->GetErrorText(&text), S_FALSE);
  EXPECT_EQ(text, nullptr);
  errors->Release();
}

// The fixture's first image is addressed "img/red.png?size=20&amp;v=2" in the markup: the
// written page must point at the stored copy, not at the server.
TEST(ArticleExtraction, ImageAddressWithEntityShowsOffline) {
  FixtureServer server(FixtureSite());
  ASSERT_TRUE(server.Start());
  QTemporaryDir folder;
  const std::string bookPath = folder.filePath("e.book").toStdString();
  MakeBookWithFolder(bookPath, "f");
  QWebEngineProfile profile;
  QuietPage page(&profile);
  ASSERT_TRUE(LoadAndWait(page, QUrl(server.Url("/index.html"))));
  IHTMLDocument2* document = CreateLiveDocument(&page);
  auto* saver = new ArticleSaver;
  saver->SetBookFile(Bstr(bookPath));
  ASSERT_EQ(saver->SaveWholeDocument(document), S_OK);
  saver->Release();
  document->Release();
  server.Stop();
  auto file = book::BookFile::Open(bookPath, book::OpenMode::kExistingOnly);
  const auto articles = Articles(bookPath);
  ASSERT_EQ(articles.size(), 1u);
  const auto article = file->LoadArticle(articles[0].id);
  ASSERT_TRUE(article);
  const QString html = folder.filePath("e.html");
  ASSERT_TRUE(book::WriteArticleFiles(*article, html.toStdString()));
  QFile written(html);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // The whole file is searched, so an address of the server left in a link or style fails this as
  // well as one in an image.
  EXPECT_FALSE(written.readAll().contains("127.0.0.1")) << "an image still points at the server";
}

// The browser's own error page (the server is gone) is handed over like any page; it is stored, and
// the save returns.
TEST_F(ArticleSaverTest, ErrorPageIsStoredLikeAnyPage) {
  // The address is taken while the server runs; stopping it afterwards makes the load fail, which
  // the EXPECT_FALSE confirms before the error page is saved.
  const QString gone = server_.Url("/index.html");
  server_.Stop();
  QWebEngineProfile profile;
  QuietPage failed(&profile);
  EXPECT_FALSE(LoadAndWait(failed, QUrl(gone)));
  IHTMLDocument2* document = CreateLiveDocument(&failed);
  saver_->SetBookFile(Bstr(book_));
  saver_->SetURL(Bstr(gone.toStdString()));
  EXPECT_EQ(saver_->SaveWholeDocument(document), S_OK);
  document->Release();
  const auto articles = Articles(book_);
  ASSERT_EQ(articles.size(), 1u);
  EXPECT_EQ(articles[0].url, gone.toStdString());
}

// One row of the test: the answer the chooser gives, whether text is selected beforehand, and the
// article names the book must then hold, in order. The name becomes the end of the test's name,
// where gtest accepts only letters, digits and underscores.
struct MoreItemsCase {
  const char* name;
  MoreItemsChoice choice;
  bool select;
  std::vector<std::string> expectedTitles;
};

// Stands in for the user who answers the offer. Answer is static so that it can be installed as a
// plain function; it therefore has no test object to use, and passes the answer in and the
// received offer out through the two static members.
class SaveMoreItemsTest : public ArticleSaverTest, public testing::WithParamInterface<MoreItemsCase> {
 protected:
  static MoreItemsChoice Answer(const MoreItemsOffer& offer) {
    offered = offer;
    return current;
  }
  static inline MoreItemsChoice current;
  static inline MoreItemsOffer offered;
};

TEST_P(SaveMoreItemsTest, StoresWhatWasChosen) {
  if (GetParam().select) {
    ASSERT_TRUE(RunScriptAndWait(page_, "getSelection().selectAllChildren(document.querySelector('p')); true"));
  }
  current = GetParam().choice;
  // The chooser is shared by the whole process, so the earlier one is kept and put back right
  // after the save; otherwise later saves would still get this test's answer.
  const MoreItemsChooser previous = SetMoreItemsChooser(&Answer);
  saver_->SetBookFile(Bstr(book_));
  saver_->SaveMoreItems(document_, -1, -1);
  SetMoreItemsChooser(previous);
  EXPECT_EQ(offered.title, "Fixture page no");
  EXPECT_EQ(offered.hasSelection, GetParam().select);
  std::vector<std::string> titles;
  for (const book::Node& node : Articles(book_)) titles.push_back(node.name);
  EXPECT_EQ(titles, GetParam().expectedTitles);
}

// In "Cancelled" the first flag is false, and nothing is stored although the second asks for the
// page. "PageAndSelection" makes two articles from one title, the second with " (selection)"
// added. "SelectionAskedButNoneThere" stores nothing and does not fall back to the whole page.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveMoreItemsTest,
    testing::Values(
        MoreItemsCase{"Cancelled", {false, true, false, ""}, true, {}},
        MoreItemsCase{"WholePageRetitled", {true, true, false, "Mine"}, false, {"Mine"}},
        MoreItemsCase{"PageAndSelection", {true, true, true, "Both"}, true, {"Both", "Both (selection)"}},
        MoreItemsCase{"SelectionAskedButNoneThere", {true, false, true, ""}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qbx::saver
