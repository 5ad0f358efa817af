// Fetchling tells Taskdock how each fetch ended: [Common] Result and ErrorText of the request,
// written just before Finished. The real Fetchling.exe, the real ArticleSaver and real books: a
// damaged book, a missing one, a read-only books folder, a full disk and no saver at all are each
// reported with their cause, not lost in silence. And the time limit holds for the save too.
#include "tests/e2e/runner_e2e_support.h"
#include "tests/page_fetcher/fetchling_fixture.h"

#include "shared_capture/settings/settings.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Runs in a mount namespace of its own, so that a test can put a small or read-only file system
// under a folder without touching the machine's; false where the system refuses one.
bool MountNamespacesWork() {
  return QProcess::execute("unshare", {"-m", "--propagation", "private", "true"}) == 0;
}

enum class Setup { kNone, kNoSaver, kDamagedBook, kFullDisk, kReadOnlyBooks };

struct OutcomeCase {
  const char* name;
  Setup setup;
  bool bookGiven;          // else the default book of the books folder
  bool bookExists;
  bool withAddress;
  const char* result;      // "saved" or "failed"
  const char* causeHas;    // part of ErrorText
};

class FetchOutcome : public FetchlingTest, public testing::WithParamInterface<OutcomeCase> {
 protected:
  // Fetchling, started inside a new mount namespace after `script` (sh, with $1 = the
  // program) has prepared its mounts.
  QProcess& StartMounted(const std::string& script) {
    processes_.push_back(std::make_unique<QProcess>());
    QProcess& process = *processes_.back();
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start("unshare", {"-m", "--propagation", "private", "sh", "-c",
                              QString::fromStdString(script + " && exec \"$1\""), "sh",
                              QString(QBX_PROGRAM_DIR) + "/Fetchling.exe"});
    EXPECT_TRUE(process.waitForStarted(10000));
    return process;
  }
};

TEST_P(FetchOutcome, IsWrittenBeforeFinishedWithItsCause) {
  const OutcomeCase& c = GetParam();
  if ((c.setup == Setup::kFullDisk || c.setup == Setup::kReadOnlyBooks) && !MountNamespacesWork()) {
    GTEST_SKIP() << "no mount namespaces here";
  }
  if (c.setup != Setup::kNoSaver) {
    ASSERT_TRUE(e2e::RegisterRealSaver());
  }

  const fs::path root = fs::path(testing::TempDir()) / (std::string("outcome_") + c.name);
  fs::remove_all(root);
  fs::create_directories(root);
  std::string book = (root / "given.book").string();
  if (c.setup == Setup::kFullDisk) book = (root / "mount" / "full.book").string();
  const std::string prepared = (root / "prepared.book").string();
  ASSERT_TRUE(e2e::CreateBook(prepared));
  if (c.bookExists && c.setup != Setup::kFullDisk) fs::copy_file(prepared, book);
  if (c.setup == Setup::kDamagedBook) e2e::DamageBook(book);
  // A page big enough that a full disk cannot take it.
  server_->Serve("/page", "<html><head><title>Outcome</title></head><body><p>" +
                              QByteArray(300000, 'x') + "</p></body></html>");
  WriteRequest({c.withAddress ? server_->Url("/page").toStdString() : "", "",
                c.bookGiven ? book : "", "", "", "0"});

  QProcess* fetchling = nullptr;
  if (c.setup == Setup::kFullDisk) {
    fs::create_directories(root / "mount");
    fetchling = &StartMounted("mount -t tmpfs -o size=256k tmpfs '" + (root / "mount").string() +
                              "' && cp '" + prepared + "' '" + book + "' && { dd if=/dev/zero of='" +
                              (root / "mount" / "filler").string() +
                              "' bs=4k 2>/dev/null; true; }");
  } else if (c.setup == Setup::kReadOnlyBooks) {
    const std::string books = BooksFolder();
    fs::create_directories(books);
    fetchling = &StartMounted("mount -t tmpfs -o ro tmpfs '" + books + "'");
  } else {
    fetchling = &Start();
  }
  ASSERT_TRUE(WaitForExit(*fetchling, 90000));
  EXPECT_EQ(RequestValue("Finished"), "1");
  EXPECT_EQ(RequestValue("Result"), c.result);
  const std::string cause = RequestValue("ErrorText");
  if (std::string(c.result) == "saved") {
    EXPECT_EQ(cause, "");
    EXPECT_EQ(e2e::Articles(book).size(), 1u);
  } else {
    EXPECT_NE(cause.find(c.causeHas), std::string::npos) << cause;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FetchOutcome,
    testing::Values(
        OutcomeCase{"Saved", Setup::kNone, true, true, true, "saved", ""},
        OutcomeCase{"NoAddress", Setup::kNone, true, true, false, "failed", "no address"},
        OutcomeCase{"NoSaver", Setup::kNoSaver, true, true, true, "failed",
                    "article saver is not installed"},
        OutcomeCase{"MissingBook", Setup::kNone, true, false, true, "failed",
                    "the book file does not exist"},
        OutcomeCase{"DamagedBook", Setup::kDamagedBook, true, true, true, "failed", "damaged"},
        OutcomeCase{"FullDisk", Setup::kFullDisk, true, true, true, "failed", "full"},
        OutcomeCase{"ReadOnlyBooksFolder", Setup::kReadOnlyBooks, false, false, true, "failed",
                    "Read-only file system"}),
    [](const testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

// A page that busy-loops once loaded keeps every question of the saver waiting. The 120-second
// limit holds all the same: Fetchling ends, says it timed out (or that the page could not be read,
// when the capture's own waits for an answer, 85 s in all, ran out first), and nothing lands in
// the book later.
TEST_F(FetchlingTest, APageThatBusyLoopsIsGivenUpAtTheTimeLimitAndNothingIsSavedLate) {
  ASSERT_TRUE(e2e::RegisterRealSaver());
  const std::string book = (fs::path(testing::TempDir()) / "busy.book").string();
  fs::remove(book);
  ASSERT_TRUE(e2e::CreateBook(book));
  server_->Serve("/busy", "<html><head><title>Busy</title></head>"
                          "<body onload='setTimeout(function () { for (;;) {} }, 0)'>busy</body></html>");
  WriteRequest({server_->Url("/busy").toStdString(), "", book, "", "", "0"});
  QElapsedTimer clock;
  clock.start();
  QProcess& fetchling = Start();
  ASSERT_TRUE(WaitForExit(fetchling, 250000));
  const qint64 seconds = clock.elapsed() / 1000;
  EXPECT_GE(seconds, 80);
  EXPECT_LE(seconds, 170) << "the limit did not hold";
  EXPECT_EQ(RequestValue("Finished"), "1");
  EXPECT_EQ(RequestValue("Result"), "failed");
  const std::string cause = RequestValue("ErrorText");
  EXPECT_TRUE(cause.find("timed out") != std::string::npos ||
              cause.find("could not be read") != std::string::npos)
      << cause;
  WaitFor([] { return false; }, 5000);
  EXPECT_TRUE(e2e::Articles(book).empty()) << "a save landed after the limit";
}

}  // namespace
