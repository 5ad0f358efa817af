// Taskdock, its runner and Fetchling as real processes, pages from the test's own HTTP server,
// articles saved by the real ArticleSaver into real books.
#include "tests/e2e/runner_e2e_support.h"
#include "tests/e2e/taskdock_process.h"
#include "tests/page_fetcher/local_http_server.h"

#include "platform/profile/profile.h"
#include "platform/windows/window_station.h"


#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace e2e {
namespace {

namespace fs = std::filesystem;

QByteArray Page(const char* title) {
  return QByteArray("<html><head><title>") + title + "</title></head><body><p>" + title +
         " text</p></body></html>";
}

class RunnerEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(DataFolder());
    fs::remove_all(std::string(std::getenv("XDG_CONFIG_HOME")) + "/quillbox-registry");
    DataFolder();
    ASSERT_TRUE(RegisterRealSaver());
    books_ = fs::path(testing::TempDir()) / "books";
    fs::remove_all(books_);
    fs::create_directories(books_);
    bookA_ = (books_ / "a.book").string();
    bookB_ = (books_ / "b.book").string();
    ASSERT_TRUE(CreateBook(bookA_));
    ASSERT_TRUE(CreateBook(bookB_));
  }

  std::string Tip() const { return IniText(TrayStatusFile(), "Tray", "Tip", ""); }

  LocalHttpServer server_;
  fs::path books_;
  std::string bookA_, bookB_;
};

TEST_F(RunnerEndToEnd, ThreeTasksAreFetchedInTaskOrderIntoTheirBooks) {
  server_.Serve("/one", Page("Page one"));
  server_.Serve("/two", Page("Page two"));
  server_.Serve("/three", Page("Page three"));
  const int folder = book::BookFile::Open(bookA_, book::OpenMode::kExistingOnly)
                         ->CreateFolder(0, "Kept pages");
  ASSERT_GT(folder, 0);
  WriteAutomaticTasks({
      {server_.Url("/one").toStdString(), "First", bookA_, "http://origin.test/one", 0},
      {server_.Url("/two").toStdString(), "Second", bookB_, "", 0},
      {server_.Url("/three").toStdString(), "Third", bookA_, "http://origin.test/three", folder},
  });

  Taskdock taskdock;  // running: [Common] Running defaults to 1
  ASSERT_TRUE(taskdock.Start());
  std::vector<std::string> tips;
  const bool allSaved = Await(
      [&] {
        const std::string tip = Tip();
        if (!tip.empty() && (tips.empty() || tips.back() != tip)) tips.push_back(tip);
        return Articles(bookA_).size() == 2 && Articles(bookB_).size() == 1;
      },
      90000);
  ASSERT_TRUE(allSaved) << "saved so far: " << Articles(bookA_).size() << " + "
                        << Articles(bookB_).size();

  // The first tick dispatched the first task: one being fetched and two waiting.
  std::vector<std::string> counts;
  for (const auto& tip : tips) {
    if (tip == "Quillbox Express (3)" || tip == "Quillbox Express (2)" ||
        tip == "Quillbox Express (1)") {
      if (counts.empty() || counts.back() != tip) counts.push_back(tip);
    }
  }
  EXPECT_EQ(counts, (std::vector<std::string>{"Quillbox Express (3)", "Quillbox Express (2)",
                                              "Quillbox Express (1)"}));

  QStringList pages;
  for (const QString& path : server_.Requests()) {
    if (path == "/one" || path == "/two" || path == "/three") pages << path;
  }
  EXPECT_EQ(pages, (QStringList{"/one", "/two", "/three"}));

  // Saved in task order: the book gives each new node the next ID.
  auto inA = Articles(bookA_);
  std::sort(inA.begin(), inA.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  EXPECT_EQ(inA[0].name, "First");
  EXPECT_EQ(inA[0].url, "http://origin.test/one") << "the source address wins";
  EXPECT_EQ(inA[0].parentId, 0);
  EXPECT_EQ(inA[1].name, "Third");
  EXPECT_EQ(inA[1].url, "http://origin.test/three");
  EXPECT_EQ(inA[1].parentId, folder);
  const auto inB = Articles(bookB_);
  EXPECT_EQ(inB[0].name, "Second");
  EXPECT_EQ(inB[0].url, server_.Url("/two").toStdString()) << "no source address: the download";

  // With nothing left the tray leaves the counting tips.
  EXPECT_TRUE(Await([&] { return Tip().find("Quillbox Express (") == 0 &&
                                 Tip() != "Quillbox Express (1)"; },
                    10000))
      << Tip();
  ASSERT_TRUE(taskdock.Exit());
  EXPECT_TRUE(TaskUrls(AutomaticTaskFile()).empty());
}

TEST_F(RunnerEndToEnd, AnEmptyAddressEndsAtOnceAndTheNextTaskFollows) {
  server_.Serve("/after", Page("After"));
  WriteAutomaticTasks({{"", "Nothing to fetch", bookA_, "", 0},
                       {server_.Url("/after").toStdString(), "After", bookB_, "", 0}});
  Taskdock taskdock;
  ASSERT_TRUE(taskdock.Start());
  // Well before the 121 ticks a fetch that never finished would take.
  ASSERT_TRUE(Await([&] { return Articles(bookB_).size() == 1; }, 60000));
  EXPECT_EQ(Articles(bookB_)[0].name, "After");
  EXPECT_TRUE(Articles(bookA_).empty()) << "the empty task saved nothing";
  // The second Fetchling writes Finished when it ends, just after its save.
  EXPECT_TRUE(Await(
      [] {
        return IniText(DataFolder() + kFetchRequestFileName, kFetchRequestSection,
                       kFetchFinishedKey) == "1";
      },
      20000));
  ASSERT_TRUE(taskdock.Exit());
}

// An address of 2,009 characters, most of them beyond ASCII, goes whole through the task file,
// the fetch request, Fetchling and the saver into the book.
TEST_F(RunnerEndToEnd, ALongNonAsciiAddressIsFetchedAndRecordedWhole) {
  server_.Serve("/long", Page("Long"));
  std::string address = server_.Url("/long").toStdString() + "?q=";
  for (size_t characters = address.size(); characters < 2009; ++characters) {
    address += "\xd0\x96";
  }
  WriteAutomaticTasks({{address, "Long", bookA_, "", 0}});
  Taskdock taskdock;
  ASSERT_TRUE(taskdock.Start());
  ASSERT_TRUE(Await([&] { return Articles(bookA_).size() == 1; }, 60000));
  EXPECT_EQ(Articles(bookA_)[0].url, address);
  const QStringList requests = server_.Requests();
  EXPECT_TRUE(std::any_of(requests.begin(), requests.end(),
                          [](const QString& target) { return target.startsWith("/long?q="); }))
      << "the page was not fetched";
  ASSERT_TRUE(taskdock.Exit());
}

// A pause stops only the handing out of tasks: the fetch under way goes on and saves, and the tray
// says paused while a task waits, finished when none does.
TEST_F(RunnerEndToEnd, PausingLeavesTheRunningFetchToFinishAndTheTrayShowsIt) {
  server_.Serve("/first", Page("First"));
  server_.Serve("/second", Page("Second"));
  server_.Hold("/first");
  server_.Hold("/second");
  WriteAutomaticTasks({{server_.Url("/first").toStdString(), "First", bookA_, "", 0},
                       {server_.Url("/second").toStdString(), "Second", bookA_, "", 0}});
  const auto icon = [] { return IniText(TrayStatusFile(), "Tray", "Icon", ""); };
  const auto fetchlingRuns = [] { return FindWindow(nullptr, "Quillbox_Fetchling") != nullptr; };
  const auto finished = [] {
    return IniText(DataFolder() + kFetchRequestFileName, kFetchRequestSection, kFetchFinishedKey) == "1";
  };
  constexpr unsigned kStartStop = 32776;

  Taskdock taskdock;
  ASSERT_TRUE(taskdock.Start());
  ASSERT_TRUE(Await([&] { return server_.Requests().contains("/first"); }, 60000));
  ASSERT_TRUE(Taskdock::Post(WM_COMMAND, kStartStop));
  ASSERT_TRUE(Await([&] { return icon() == "132"; }, 20000)) << icon();
  EXPECT_EQ(Tip(), "Quillbox Express (Tasks paused)");
  EXPECT_TRUE(fetchlingRuns()) << "the pause stopped the fetch under way";

  server_.Release("/first");
  ASSERT_TRUE(Await([&] { return Articles(bookA_).size() == 1 && finished(); }, 60000));
  EXPECT_EQ(Articles(bookA_)[0].name, "First");
  EXPECT_FALSE(Await([&] { return server_.Requests().contains("/second"); }, 3000))
      << "a paused runner handed out the next task";
  EXPECT_EQ(icon(), "132");

  // Started again, the first tick sees the finished fetch and hands out the waiting task.
  ASSERT_TRUE(Taskdock::Post(WM_COMMAND, kStartStop));
  ASSERT_TRUE(Await([&] { return server_.Requests().contains("/second"); }, 30000));
  ASSERT_TRUE(Taskdock::Post(WM_COMMAND, kStartStop));
  ASSERT_TRUE(Await([&] { return icon() == "131"; }, 20000)) << icon();
  EXPECT_EQ(Tip(), "Quillbox Express (All tasks finished)");
  EXPECT_TRUE(fetchlingRuns());

  server_.Release("/second");
  ASSERT_TRUE(Await([&] { return Articles(bookA_).size() == 2 && finished(); }, 60000));
  ASSERT_TRUE(taskdock.Exit());
}

}  // namespace
}  // namespace e2e
