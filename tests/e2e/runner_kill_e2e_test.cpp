// A Fetchling that dies without a word (SIGKILL) is noticed by Taskdock's runner once its frame is
// gone, long before the 121 ticks of its countdown; the task is reported as failed and the next
// task goes on.
#include "tests/e2e/runner_e2e_support.h"
#include "tests/e2e/taskdock_process.h"
#include "tests/page_fetcher/fetchling_fixture.h"
#include "tests/page_fetcher/local_http_server.h"

#include "platform/windows/window_station.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace e2e {
namespace {

namespace fs = std::filesystem;

TEST(RunnerNotices, AKilledFetchlingIsReportedAtOnceAndTheNextTaskRuns) {
  fs::remove_all(DataFolder());
  DataFolder();
  ASSERT_TRUE(RegisterRealSaver());
  const std::string bookPath = (fs::path(testing::TempDir()) / "kill.book").string();
  fs::remove(bookPath);
  ASSERT_TRUE(CreateBook(bookPath));

  LocalHttpServer server;
  server.NeverAnswer("/never");
  server.Serve("/after", "<html><head><title>After</title></head><body>after</body></html>");
  WriteAutomaticTasks({{server.Url("/never").toStdString(), "Lost", bookPath, "", 0},
                       {server.Url("/after").toStdString(), "After", bookPath, "", 0}});

  // The tray tip counts the task being fetched with those waiting: it turns to 2 at the tick
  // that dispatches the first task and to 1 at the tick that gives it up and dispatches the next.
  // Timing between the two tips leaves the start-up time of Taskdock and Fetchling out.
  const auto tip = [] { return IniText(TrayStatusFile(), "Tray", "Tip", ""); };
  QElapsedTimer sinceDispatch;
  const auto watchTip = [&] {
    if (!sinceDispatch.isValid() && tip() == "Quillbox Express (2)") sinceDispatch.start();
  };
  Taskdock taskdock;
  ASSERT_TRUE(taskdock.Start());
  ASSERT_TRUE(Await([&] { watchTip(); return server.Requests().contains("/never"); }, 60000));
  ASSERT_TRUE(sinceDispatch.isValid()) << "no tip for the first dispatch: " << tip();

  HWND frame = nullptr;
  ASSERT_TRUE(Await([&] { return (frame = FindWindow(nullptr, "Quillbox_Fetchling")); }, 30000));
  DWORD pid = 0;
  GetWindowThreadProcessId(frame, &pid);
  ASSERT_NE(pid, 0u);
  const std::vector<int> helpers = Descendants(static_cast<int>(pid));
  ::kill(static_cast<pid_t>(pid), SIGKILL);
  for (int helper : helpers) ::kill(helper, SIGKILL);  // the engine's processes go with it

  // The next task starts with the failure counted in the tip.
  qint64 seconds = -1;
  ASSERT_TRUE(Await(
      [&] {
        if (tip().rfind("Quillbox Express (1; 1 failed", 0) == 0)
          seconds = sinceDispatch.elapsed() / 1000;
        return seconds >= 0;
      },
      240000))
      << tip();
  EXPECT_LE(seconds, 60) << "the runner waited out its countdown";
  ASSERT_TRUE(Await([&] { return server.Requests().contains("/after"); }, 60000));
  ASSERT_TRUE(Await([&] { return Articles(bookPath).size() == 1; }, 60000));
  EXPECT_EQ(Articles(bookPath)[0].name, "After");
  EXPECT_EQ(server.Requests().count("/never"), 1) << "the lost task was not fetched again";

  // Told without a box: the log of failed tasks, a notification, and the tip at the end.
  const std::string log = ReadFile(DataFolder() + "Failed.log");
  EXPECT_NE(log.find("\t" + server.Url("/never").toStdString() +
                     "\tFetchling ended without finishing (it crashed or was killed)\n"),
            std::string::npos)
      << "log: " << log;
  EXPECT_EQ(IniText(TrayStatusFile(), "Tray", "MessageCount", "0"), "1");
  EXPECT_NE(IniText(TrayStatusFile(), "Tray", "LastMessage", "").find(
                server.Url("/never").toStdString()),
            std::string::npos);
  ASSERT_TRUE(Await([&] { return tip() == "Quillbox Express (All tasks finished; 1 failed: Failed.log)"; },
                    30000))
      << tip();
  ASSERT_TRUE(taskdock.Exit());
}

}  // namespace
}  // namespace e2e
