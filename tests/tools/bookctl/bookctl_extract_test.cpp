// `bookctl extract` run as a real process: the article written for offline reading, and when it
// cannot be, the reason on stderr with exit code 1.
#include "outside/quillbox_api/book_file.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The exit code stays at -1 unless the process ended normally, so a timeout or a crash cannot
// match an exit code a test expects.
struct Result {
  int exitCode = -1;
  QString err;
};

Result Extract(const QString& book, std::int32_t id, const QString& html) {
  QProcess process;
  process.start(QString(QBX_PROGRAM_DIR) + "/bookctl",
                {"extract", book, QString::number(id), html});
  Result result;
  // A false answer covers both a tool that never started and one still running after 60000 ms. The
  // result then keeps -1 and an empty err.
  if (!process.waitForFinished(60000)) return result;
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.err = QString::fromUtf8(process.readAllStandardError());
  return result;
}

TEST(BookctlExtractTest, TheReasonAnArticleCannotBeExtractedIsShown) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("site.book");
  std::int32_t whole = 0;
  std::int32_t damaged = 0;
  {
    // The book lives only in this block, so it is released before the test opens the same file
    // through SQLite below.
    auto book = book::BookFile::Open(path.toStdString(), book::OpenMode::kCreateIfMissing);
    ASSERT_TRUE(book);
    const std::vector<PageResource> shared = {
        {"http://site.example/site.css", "text/css", "body { color: navy }"}};
    whole = book->SaveArticle(0, {"Whole", "http://site.example/a.html", "UTF-8",
                                  "<html><body>a</body></html>", shared});
    std::vector<PageResource> own = shared;
    // Only the second article refers to this image. Removing its stored bytes later damages that
    // article and leaves the first one whole.
    own.push_back({"http://site.example/b.png", "image/png", "\x89PNG only b"});
    damaged = book->SaveArticle(0, {"Damaged", "http://site.example/b.html", "UTF-8",
                                    "<html><body>b</body></html>", own});
    ASSERT_TRUE(whole && damaged);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
  // The hex literal spells the same eleven bytes saved for b.png: 89, then "PNG only b" from 50 4e
  // 47 to 62. The article's reference stays behind without its copy.
  ASSERT_EQ(sqlite3_exec(db, "DELETE FROM resource_blobs WHERE bytes = x'89504e47206f6e6c792062'",
                         nullptr, nullptr, nullptr), SQLITE_OK);
  // Exactly one row must go. With 0 the damage never happened, and the failure case below would
  // prove nothing.
  EXPECT_EQ(sqlite3_changes(db), 1);
  sqlite3_close(db);

  const QString html = folder.filePath("out.html");
  const Result ok = Extract(path, whole, html);
  EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
  EXPECT_TRUE(QFile::exists(folder.filePath("out_files/site.css")));

  const struct {
    const char* name;
    std::int32_t id;
    const char* reason;
  } cases[] = {
      {"reference to a missing copy", damaged,
       "the stored copy of http://site.example/b.png is missing from the book"},
      {"no such article", 4242, "there is no article 4242 in the book"},
  };
  for (const auto& c : cases) {
    // Both cases name the same target file, so the single check after the loop shows that neither
    // failure leaves an article behind.
    const Result failed = Extract(path, c.id, folder.filePath("failed.html"));
    EXPECT_EQ(failed.exitCode, 1) << c.name;
    EXPECT_TRUE(failed.err.contains(c.reason)) << c.name << ": " << failed.err.toStdString();
  }
  EXPECT_FALSE(QFile::exists(folder.filePath("failed.html")));
}

}  // namespace
