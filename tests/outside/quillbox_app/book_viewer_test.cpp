// Quillbox.exe's window: a book's tree, an article shown from the book, and what is not a book.
#include "outside/quillbox_app/book_viewer.h"

#include "platform/html/capture/script_runner.h"
#include "outside/quillbox_api/book_file.h"
#include "tests/outside/quillbox_app/web_view_wait.h"
#include "tests/platform/html/capture/qt_print.h"

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace qbx::viewer {
namespace {

// Flattens the tree into one line per item, parents before their children, with two spaces per
// level: an item at depth 2 comes out as "    Bread". The tests can thus check an item's name and
// its level in one comparison.
QStringList TreeLines(QTreeWidget* tree) {
  QStringList lines;
  // A std::function instead of auto, because the lambda calls itself by name.
  std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
    lines << QString(depth * 2, ' ') + item->text(0);
    for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), depth + 1);
  };
  for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i), 0);
  return lines;
}

// Builds a book with one folder and one article through the book library, so the viewer is tested
// on a real file.
class BookViewerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    path_ = folder_.filePath("viewer.book");
    auto book = book::BookFile::Open(path_.toStdString(), book::OpenMode::kCreateIfMissing);
    ASSERT_TRUE(book);
    const std::int32_t recipes = book->CreateFolder(0, "Recipes");
    ASSERT_NE(recipes, 0);
    book::ArticleContent article;
    article.title = "Bread";
    article.url = "http://example.invalid/bread";
    article.markup = "<html><head><title>Bread</title></head><body><h1>Flour</h1>"
                     "<img id=\"photo\" src=\"pics/loaf.png\"></body></html>";
    const QByteArray pngBytes = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP8z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==");
    article.resources.push_back({"http://example.invalid/pics/loaf.png", "image/png", pngBytes.toStdString()});
    articleId_ = book->SaveArticle(recipes, article);
    ASSERT_NE(articleId_, 0);
  }

  QTemporaryDir folder_;
  QString path_;
  std::int32_t articleId_ = 0;
};

TEST_F(BookViewerTest, ShowsTheBookTreeAndAnArticleWithItsImage) {
  BookViewer viewer;
  ASSERT_TRUE(viewer.OpenBook(path_));
  const QStringList lines = TreeLines(viewer.Tree());
  // The book itself is the top of its tree.
  EXPECT_TRUE(lines.contains("viewer")) << lines.join('|').toStdString();
  EXPECT_TRUE(lines.contains("  Recipes")) << lines.join('|').toStdString();
  EXPECT_TRUE(lines.contains("    Bread")) << lines.join('|').toStdString();
  EXPECT_TRUE(viewer.StatusText().contains("1 article(s)")) << viewer.StatusText().toStdString();

  ASSERT_TRUE(viewer.ShowArticle(articleId_));
  // Loading goes on after ShowArticle returns, and a script run too early could find neither the
  // heading nor the image.
  ASSERT_TRUE(WaitForLoad(viewer.View()));
  // The 2 in "Flour 2" is the image's own width, which would be 0 if the stored bytes had not been
  // shown.
  const auto shown = capture::RunScriptAndWait(
      *viewer.View()->page(), "document.querySelector('h1').textContent + ' ' + document.getElementById('photo').naturalWidth");
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->toString(), "Flour 2");
}

TEST_F(BookViewerTest, RefusesWhatIsNotABookAndKeepsTheOpenOne) {
  BookViewer viewer;
  ASSERT_TRUE(viewer.OpenBook(path_));
  const QString notABook = folder_.filePath("notes.txt");
  QFile file(notABook);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("just text");
  // Closing writes out what QFile still buffers, so the viewer meets the text and not an empty
  // file.
  file.close();
  EXPECT_FALSE(viewer.OpenBook(notABook));
  EXPECT_TRUE(viewer.StatusText().startsWith("Not a book")) << viewer.StatusText().toStdString();
  EXPECT_FALSE(viewer.OpenBook(folder_.filePath("missing.book")));
  EXPECT_FALSE(QFile::exists(folder_.filePath("missing.book")));
  // Asked after two refused opens, so neither may have closed or replaced the first book.
  EXPECT_TRUE(viewer.ShowArticle(articleId_)) << "the book shown before is still the open one";
  EXPECT_FALSE(viewer.ShowArticle(987654));
}

}  // namespace
}  // namespace qbx::viewer
