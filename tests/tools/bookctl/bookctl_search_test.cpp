// `bookctl search` run as a real process from the program folder: one line per hit, the exit
// codes scripts rely on, and a book saved before the index existed indexed on the way.
#include "outside/quillbox_api/book_file.h"
#include "tests/outside/quillbox_api/old_books.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDateTime>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// As long as the process has not ended normally, exitCode stays -1, which differs from the tool's
// own codes 0, 1, 2 and 3.
struct Result {
  int exitCode = -1;
  QStringList lines;
  QString err;
};

Result Search(const QStringList& args) {
  QProcess process;
  process.start(QString(QBX_PROGRAM_DIR) + "/bookctl", QStringList{"search"} + args);
  Result result;
  if (!process.waitForFinished(60000)) return result;
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  const QString out = QString::fromUtf8(process.readAllStandardOutput());
  // Skipping empty parts drops the piece after the final newline, so lines.size() is the number of
  // hits, and 0 for empty output.
  result.lines = out.split('\n', Qt::SkipEmptyParts);
  result.err = QString::fromUtf8(process.readAllStandardError());
  return result;
}

// Each test gets a fresh book in its own temporary folder. Both articles hold "ferries", but one
// lies in Travel/North and the other is moved away after saving, so the same word tells a search
// with --bin from one without.
class BookctlSearchTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    path_ = folder_.filePath("shelf.book");
    auto book = book::BookFile::Open(path_.toStdString(), book::OpenMode::kCreateIfMissing);
    ASSERT_TRUE(book);
    const std::int32_t travel = book->CreateFolder(0, "Travel");
    const std::int32_t north = book->CreateFolder(travel, "North");
    // The tab in the title and the line break in the paragraph are deliberate: the output must
    // turn both into spaces to stay one line of six fields.
    fjord_ = book->SaveArticle(north, {"Fjord\tferries", "http://travel.example/fjords", "UTF-8",
                                       "<html><body><p>Ferries cross the fjord\nevery hour.</p></body></html>", {}});
    binned_ = book->SaveArticle(0, {"Old ferry plan", "http://travel.example/old", "UTF-8",
                                    "<html><body><p>ferries in winter</p></body></html>", {}});
    // After this move the article is found only with --bin, and its folder path reads "Recycle
    // bin".
    ASSERT_TRUE(book->MoveNode(binned_, 1000000000));
  }

  QTemporaryDir folder_;
  QString path_;
  std::int32_t fjord_ = 0;
  std::int32_t binned_ = 0;
};

TEST_F(BookctlSearchTest, OneTabSeparatedLinePerHit) {
  const Result result = Search({path_, "ferries"});
  EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
  // This must be an ASSERT, because lines[0] is read next and would be out of range without a hit.
  ASSERT_EQ(result.lines.size(), 1) << result.lines.join('|').toStdString();
  const QStringList fields = result.lines[0].split('\t');
  ASSERT_EQ(fields.size(), 6) << result.lines[0].toStdString();
  EXPECT_EQ(fields[0], QString::number(fjord_));
  // Only the day is compared, in UTC like the output, since the test does not know the exact
  // second of saving.
  EXPECT_TRUE(fields[1].startsWith(QDateTime::currentDateTimeUtc().toString("yyyy-MM-ddT"))) << fields[1].toStdString();
  EXPECT_TRUE(fields[1].endsWith('Z'));
  EXPECT_EQ(fields[2], "Travel/North");
  EXPECT_EQ(fields[3], "Fjord ferries") << "a tab inside a field would split the line";
  EXPECT_EQ(fields[4], "http://travel.example/fjords");
  EXPECT_EQ(fields[5], "Ferries cross the fjord every hour.");
}

TEST_F(BookctlSearchTest, RecycleBinOnlyWithBinAndExitCodesForScripts) {
  const Result withBin = Search({"--bin", path_, "ferries"});
  EXPECT_EQ(withBin.exitCode, 0);
  ASSERT_EQ(withBin.lines.size(), 2);
  // The lines are joined so that the check does not depend on which hit ranks first. The tabs
  // around the text pin it to whole neighbouring fields, folder path and title.
  EXPECT_TRUE(withBin.lines.join('\n').contains("\tRecycle bin\tOld ferry plan\t"));

  // No hits and a failed search both end with 1, so a script tells them apart by stderr: empty
  // here, a message for the missing book below.
  const Result none = Search({path_, "submarine"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_TRUE(none.lines.isEmpty());
  EXPECT_TRUE(none.err.isEmpty()) << "no hits is no failure: " << none.err.toStdString();

  EXPECT_EQ(Search({path_}).exitCode, 2) << "no words";
  EXPECT_EQ(Search({"--sideways", path_, "ferries"}).exitCode, 2);
  const Result notABook = Search({folder_.filePath("missing.book"), "ferries"});
  EXPECT_EQ(notABook.exitCode, 1);
  EXPECT_TRUE(notABook.err.contains("cannot be read as a book")) << notABook.err.toStdString();
}

TEST_F(BookctlSearchTest, BookWithoutAnIndexIsIndexedOnTheWay) {
  // The helper changes the fixture's book in place, so the searches below work on the same path.
  ASSERT_TRUE(MakeBookAsBeforeTheIndex(path_.toStdString()));
  const Result result = Search({path_, "fjord"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.lines.size(), 1);
  // The progress counts both articles, the one in the recycle bin included, although only one of
  // them is a hit for "fjord".
  EXPECT_TRUE(result.err.contains("indexing the book: 2 of 2 articles")) << result.err.toStdString();
  // A second process prints no progress, which shows that the index was stored in the book and not
  // just held in memory by the first run.
  EXPECT_TRUE(Search({path_, "fjord"}).err.isEmpty()) << "indexed once";
}

}  // namespace
