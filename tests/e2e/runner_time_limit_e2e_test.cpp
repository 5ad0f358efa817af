// The fetch time limit holds through Taskdock's runner: a page that busy-loops once loaded is
// given up by its Fetchling within the limit, reported as failed, and the next task starts only
// after that Fetchling has gone; nothing of the busy page lands in the book later.
#include "tests/e2e/runner_e2e_support.h"
#include "tests/e2e/taskdock_process.h"
#include "tests/page_fetcher/local_http_server.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace e2e {
namespace {

namespace fs = std::filesystem;

TEST(RunnerTimeLimit, ABusyPageIsGivenUpAndReportedBeforeTheNextTaskStarts) {
  fs::remove_all(DataFolder());
  DataFolder();
  ASSERT_TRUE(RegisterRealSaver());
  const std::string book = (fs::path(testing::TempDir()) / "time_limit.book").string();
  fs::remove(book);
  ASSERT_TRUE(CreateBook(book));
  LocalHttpServer server;
  server.Serve("/busy", "<html><head><title>Busy</title></head>"
                        "<body onload='setTimeout(function () { for (;;) {} }, 0)'>busy</body></html>");
  server.Serve("/next", TitledPage("Next"));
  WriteAutomaticTasks({{server.Url("/busy").toStdString(), "Busy", book, "", 0},
                       {server.Url("/next").toStdString(), "Next", book, "", 0}});
  const std::string log = DataFolder() + "Failed.log";

  Taskdock taskdock;
  ASSERT_TRUE(taskdock.Start());
  ASSERT_TRUE(Await([&] { return server.Requests().contains("/busy"); }, 60000));
  QElapsedTimer clock;
  clock.start();
  // When the next page is asked for, the busy one has already been reported.
  std::string logWhenNextStarted = "<not yet>";
  ASSERT_TRUE(Await(
      [&] {
        if (!server.Requests().contains("/next")) return false;
        logWhenNextStarted = ReadFile(log);
        return true;
      },
      250000));
  const qint64 seconds = clock.elapsed() / 1000;
  // Given up at the limit, or earlier when the capture's own waits for an answer (85 s in all) ran
  // out first.
  EXPECT_GE(seconds, 80);
  EXPECT_LE(seconds, 170) << "the time limit did not hold";
  const std::string busy = "\t" + server.Url("/busy").toStdString() + "\t";
  EXPECT_TRUE(logWhenNextStarted.find(busy + "timed out") != std::string::npos ||
              logWhenNextStarted.find(busy + "the page could not be read") != std::string::npos)
      << logWhenNextStarted;

  ASSERT_TRUE(Await([&] { return Articles(book).size() == 1; }, 60000));
  Await([] { return false; }, 5000);
  ASSERT_EQ(Articles(book).size(), 1u) << "a late save of the busy page landed";
  EXPECT_EQ(Articles(book)[0].name, "Next");
  EXPECT_EQ(IniText(TrayStatusFile(), "Tray", "Tip", ""),
            "Quillbox Express (All tasks finished; 1 failed: Failed.log)");
  ASSERT_TRUE(taskdock.Exit());
}

}  // namespace
}  // namespace e2e
