// Quillbox.exe as a reader of several books: the books of a folder listed, a book saved before
// the search index existed indexed on its first open with progress shown, a search across the
// open books whose chosen result is selected and shown, the tree's icons, the status bar (with
// the reason an article cannot be read) and the window title.
#include "outside/quillbox_app/book_viewer.h"
#include "outside/quillbox_app/search_panel.h"
#include "outside/quillbox_api/book_file.h"
#include "tests/outside/quillbox_api/old_books.h"
#include "tests/outside/quillbox_app/web_view_wait.h"
#include "outside/quillbox_api/search_index.h"

#include <QAction>
#include <QDesktopServices>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QWebEngineView>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace qbx::viewer {
namespace {

// Takes the addresses the window asks the desktop to open.
class AddressCatcher final : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> opened;

 public slots:
  void Open(const QUrl& url) { opened << url; }
};

book::ArticleContent Article(const std::string& title, const std::string& url, const std::string& body) {
  return {title, url, "UTF-8", "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>", {}};
}

QTreeWidgetItem* FindItem(QTreeWidget* tree, const QString& text) {
  const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.first();
}

class LibraryViewTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    garden_ = folder_.filePath("Garden.book");
    kitchen_ = folder_.filePath("Kitchen.book");
    auto garden = book::BookFile::Open(garden_.toStdString(), book::OpenMode::kCreateIfMissing);
    auto kitchen = book::BookFile::Open(kitchen_.toStdString(), book::OpenMode::kCreateIfMissing);
    ASSERT_TRUE(garden && kitchen);
    const std::int32_t roses = garden->CreateFolder(0, "Roses");
    roseId_ = garden->SaveArticle(roses, Article("Pruning roses", "http://garden.example/roses",
                                                 "<p>Prune the climbing roses in late winter.</p>"));
    for (int i = 0; i < 150; ++i) {
      garden->SaveArticle(0, Article("Note " + std::to_string(i), "http://garden.example/" + std::to_string(i),
                                     "<p>compost heap number" + std::to_string(i) + "</p>"));
    }
    const std::int32_t soups = kitchen->CreateFolder(0, "Soups");
    const std::int32_t winter = kitchen->CreateFolder(soups, "Winter");
    soupId_ = kitchen->SaveArticle(winter, Article("Onion soup", "http://kitchen.example/onion",
                                                   "<p>Caramelise the onions slowly; a Gruyère crust; a few dried roses.</p>"));
    ASSERT_NE(roseId_, 0);
    ASSERT_NE(soupId_, 0);
    QFile notes(folder_.filePath("notes.book"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a book at all");
  }

  QTemporaryDir folder_;
  QString garden_;
  QString kitchen_;
  std::int32_t roseId_ = 0;
  std::int32_t soupId_ = 0;
};

TEST_F(LibraryViewTest, BooksOfTheFolderAreListedWithTheStripsIcons) {
  BookViewer viewer;
  EXPECT_EQ(viewer.OpenBooksIn(folder_.path()), 2);
  ASSERT_EQ(viewer.Tree()->topLevelItemCount(), 2);
  EXPECT_EQ(viewer.Tree()->topLevelItem(0)->text(0), "Garden");
  EXPECT_EQ(viewer.Tree()->topLevelItem(1)->text(0), "Kitchen");
  EXPECT_EQ(viewer.OpenBooks().size(), 2u);

  QTreeWidgetItem* book = viewer.Tree()->topLevelItem(1);
  QTreeWidgetItem* folder = FindItem(viewer.Tree(), "Soups");
  QTreeWidgetItem* article = FindItem(viewer.Tree(), "Onion soup");
  QTreeWidgetItem* bin = FindItem(viewer.Tree(), "Recycle Bin");
  ASSERT_TRUE(folder && article && bin);
  std::set<qint64> images;
  for (QTreeWidgetItem* item : {book, folder, article, bin}) {
    ASSERT_FALSE(item->icon(0).isNull()) << item->text(0).toStdString();
    images.insert(item->icon(0).pixmap(16, 15).toImage().cacheKey() == 0 ? 0 : item->icon(0).cacheKey());
  }
  EXPECT_EQ(images.size(), 4u) << "book, folder, article and recycle bin each have their own image";
  // A folder's image shows no magenta: the strip's mask colour is transparent.
  const QImage image = folder->icon(0).pixmap(16, 15).toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      ASSERT_NE(image.pixel(x, y), qRgba(255, 0, 255, 255)) << x << "," << y;
}

TEST_F(LibraryViewTest, OldBookIsIndexedOnFirstOpenWithProgressShown) {
  ASSERT_TRUE(MakeBookAsBeforeTheIndex(garden_.toStdString()));
  BookViewer viewer;
  viewer.show();
  int progressSeen = 0;
  int highest = 0;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (auto* dialog = viewer.findChild<QProgressDialog*>("searchIndexProgress"); dialog && dialog->isVisible()) {
      ++progressSeen;
      highest = std::max(highest, dialog->value());
      EXPECT_TRUE(dialog->labelText().contains("Garden")) << dialog->labelText().toStdString();
      EXPECT_EQ(dialog->maximum(), 151);
    }
  });
  watcher.start(0);
  ASSERT_TRUE(viewer.OpenBook(garden_));
  watcher.stop();
  EXPECT_GT(progressSeen, 0);
  EXPECT_GT(highest, 0);
  auto book = book::BookFile::Open(garden_.toStdString(), book::OpenMode::kExistingOnly);
  EXPECT_EQ(book->SearchIndexStatus(), book::SearchIndexState::kComplete);
  viewer.Search()->Field()->setText("number42");
  viewer.Search()->SearchNow();
  ASSERT_EQ(viewer.Search()->Hits().size(), 1u);
  EXPECT_EQ(viewer.Search()->Hits()[0].hit.title, "Note 42");
}

TEST_F(LibraryViewTest, SearchAcrossTheOpenBooksShowsTheChosenArticle) {
  BookViewer viewer;
  ASSERT_EQ(viewer.OpenBooksIn(folder_.path()), 2);
  viewer.show();
  // Ctrl+F and Ctrl+K both put the keyboard in the search field.
  QAction* focus = nullptr;
  for (QAction* action : viewer.findChildren<QAction*>())
    if (action->shortcuts().contains(QKeySequence("Ctrl+K"))) focus = action;
  ASSERT_NE(focus, nullptr);
  EXPECT_TRUE(focus->shortcuts().contains(QKeySequence("Ctrl+F")));

  SearchPanel* search = viewer.Search();
  search->Field()->setText("ONION gruyere");  // case and accents do not matter
  search->SearchNow();
  ASSERT_EQ(search->Hits().size(), 1u);
  ASSERT_EQ(search->Results()->count(), 1);
  auto* shown = qobject_cast<QLabel*>(search->Results()->itemWidget(search->Results()->item(0)));
  ASSERT_NE(shown, nullptr);
  const QString html = shown->text();
  EXPECT_TRUE(html.contains("<b>Onion soup</b>") || html.contains(">Onion</b> soup")) << html.toStdString();
  EXPECT_TRUE(html.contains("Kitchen &rsaquo; Soups &rsaquo; Winter")) << html.toStdString();
  EXPECT_TRUE(html.contains("kitchen") && html.contains("onion")) << "the address";
  EXPECT_TRUE(html.contains(QDateTime::currentDateTime().toString("yyyy-MM-dd"))) << html.toStdString();
  EXPECT_TRUE(html.contains("\">Gruyère</b>")) << "the excerpt highlights the match: " << html.toStdString();

  // Words from both books: the results are ranked across them, a title match first.
  search->Field()->setText("roses OR winter");
  search->SearchNow();
  EXPECT_TRUE(search->Hits().empty()) << "OR is a word, not an operator";
  search->Field()->setText("roses");
  search->SearchNow();
  ASSERT_EQ(search->Hits().size(), 2u);
  EXPECT_EQ(search->Hits()[0].bookPath, garden_.toStdString()) << "the title match first";
  EXPECT_EQ(search->Hits()[1].bookPath, kitchen_.toStdString());

  // Choosing the onion soup selects it in the tree and shows it.
  const auto onion = std::find_if(search->Hits().begin(), search->Hits().end(),
                                  [&](const LibraryHit& hit) { return hit.hit.articleId == soupId_; });
  ASSERT_NE(onion, search->Hits().end());
  search->Results()->setCurrentRow(static_cast<int>(onion - search->Hits().begin()));
  emit search->Results()->itemActivated(search->Results()->currentItem());
  ASSERT_TRUE(WaitForLoad(viewer.View()));
  ASSERT_NE(viewer.Tree()->currentItem(), nullptr);
  EXPECT_EQ(viewer.Tree()->currentItem()->text(0), "Onion soup");
  EXPECT_EQ(viewer.CurrentBook(), kitchen_);
  EXPECT_EQ(viewer.windowTitle(), "Kitchen.book - Quillbox");
  EXPECT_TRUE(viewer.StatusText().startsWith("http://kitchen.example/onion")) << viewer.StatusText().toStdString();
  EXPECT_TRUE(viewer.StatusText().contains("saved " + QDateTime::currentDateTime().toString("yyyy-MM-dd")));

  // The original address goes to the desktop's browser.
  AddressCatcher catcher;
  QDesktopServices::setUrlHandler("http", &catcher, "Open");
  EXPECT_TRUE(viewer.OpenOriginalAddress());
  QDesktopServices::unsetUrlHandler("http");
  ASSERT_EQ(catcher.opened.size(), 1);
  EXPECT_EQ(catcher.opened[0], QUrl("http://kitchen.example/onion"));

  // Selecting an article of the other book makes that one the open book.
  viewer.Tree()->setCurrentItem(FindItem(viewer.Tree(), "Pruning roses"));
  EXPECT_EQ(viewer.windowTitle(), "Garden.book - Quillbox");
  EXPECT_TRUE(viewer.StatusText().startsWith("http://garden.example/roses"));
}

TEST_F(LibraryViewTest, DamagedIndexIsRepairedWhenTheBookIsOpened) {
  // Garbage over every page of the index's words, in the closed book file.
  std::vector<std::int64_t> pages;
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(kitchen_.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = 'search_index_data'", -1, &rows, nullptr);
    while (sqlite3_step(rows) == SQLITE_ROW) pages.push_back(sqlite3_column_int64(rows, 0));
    sqlite3_finalize(rows);
    sqlite3_close(db);
  }
  ASSERT_FALSE(pages.empty());
  QFile file(kitchen_);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  for (std::int64_t page : pages) {
    file.seek((page - 1) * 4096);
    file.write(QByteArray(4096, '\x5A'));
  }
  file.close();

  BookViewer viewer;
  viewer.show();
  QString repairing;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (auto* dialog = viewer.findChild<QProgressDialog*>("searchIndexProgress"); dialog && dialog->isVisible())
      repairing = dialog->labelText();
  });
  watcher.start(0);
  ASSERT_TRUE(viewer.OpenBook(kitchen_));
  watcher.stop();
  EXPECT_TRUE(repairing.contains("Repairing")) << repairing.toStdString();
  viewer.Search()->Field()->setText("onion");
  viewer.Search()->SearchNow();
  ASSERT_EQ(viewer.Search()->Hits().size(), 1u);
  EXPECT_EQ(viewer.Search()->Hits()[0].hit.articleId, soupId_);
}

TEST_F(LibraryViewTest, AnArticleMissingAStoredResourceSaysWhyAndTheRestIsShown) {
  std::int32_t damaged = 0;
  {
    auto kitchen = book::BookFile::Open(kitchen_.toStdString(), book::OpenMode::kExistingOnly);
    book::ArticleContent bread = Article("Bread", "http://kitchen.example/bread", "<img src=loaf.png>");
    bread.resources.push_back({"http://kitchen.example/loaf.png", "image/png", "\x89PNG loaf"});
    damaged = kitchen->SaveArticle(0, bread);
    ASSERT_NE(damaged, 0);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(kitchen_.toUtf8().constData(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "DELETE FROM resource_blobs", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  BookViewer viewer;
  viewer.show();
  ASSERT_TRUE(viewer.OpenBook(kitchen_));
  // Shown after another article: neither that one's page nor its address stays on offer.
  ASSERT_TRUE(viewer.ShowArticle(soupId_));
  ASSERT_TRUE(WaitForLoad(viewer.View()));
  EXPECT_FALSE(viewer.ShowArticle(damaged));
  EXPECT_EQ(viewer.StatusText(),
            QString("Cannot read article %1: the stored copy of http://kitchen.example/loaf.png is "
                    "missing from the book").arg(damaged));
  EXPECT_FALSE(viewer.OpenOriginalAddress());
  ASSERT_TRUE(WaitForLoad(viewer.View()));
  EXPECT_FALSE(viewer.View()->url().isLocalFile()) << viewer.View()->url().toString().toStdString();
  EXPECT_TRUE(viewer.ShowArticle(soupId_));
  ASSERT_TRUE(WaitForLoad(viewer.View()));
  EXPECT_TRUE(viewer.StatusText().startsWith("http://kitchen.example/onion")) << viewer.StatusText().toStdString();
  EXPECT_TRUE(viewer.View()->url().isLocalFile());
}

}  // namespace
}  // namespace qbx::viewer

#include "library_view_test.moc"
