// The queue outlives Taskdock: with AutoSaveLoadTasks on, a Taskdock that crashes (SIGKILL) after
// a fetch was handed out neither loses a waiting task nor fetches one twice, whatever moment the
// crash came at.
#include "tests/e2e/runner_e2e_support.h"
#include "tests/e2e/taskdock_process.h"
#include "tests/page_fetcher/local_http_server.h"

#include "platform/profile/profile.h"
#include "platform/windows/window_station.h"


#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace e2e {
namespace {

namespace fs = std::filesystem;

class QueueSurvives : public testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(DataFolder());
    DataFolder();
    ASSERT_TRUE(RegisterRealSaver());
    book_ = (fs::path(testing::TempDir()) / "survives.book").string();
    fs::remove(book_);
    ASSERT_TRUE(CreateBook(book_));
  }

  std::vector<std::string> SavedTitles() const {
    std::vector<std::string> titles;
    for (const auto& node : Articles(book_)) titles.push_back(node.name);
    std::sort(titles.begin(), titles.end());
    return titles;
  }

  QueuedTask Task(const char* path, const char* title) const {
    return {server_.Url(path).toStdString(), title, book_, "", 0};
  }

  LocalHttpServer server_;
  std::string book_;
};

TEST_F(QueueSurvives, ACrashWhileAFetchRunsNeitherLosesNorRepeatsATask) {
  server_.Serve("/one", TitledPage("One"));
  server_.Serve("/two", TitledPage("Two"));
  server_.Hold("/two");
  server_.Serve("/three", TitledPage("Three"));
  WriteAutomaticTasks({Task("/one", "One"), Task("/two", "Two"), Task("/three", "Three")});

  auto first = std::make_unique<Taskdock>();
  ASSERT_TRUE(first->Start());
  ASSERT_TRUE(Await([&] { return SavedTitles().size() == 1 && server_.Requests().contains("/two"); },
                    90000));
  ASSERT_TRUE(FindWindow(nullptr, "Quillbox_Fetchling")) << "the fetch of /two runs";

  first->Kill(SIGKILL);
  ASSERT_TRUE(first->WaitForEnd());
  // The fetched task and the one being fetched have left the list on disk; the third waits.
  EXPECT_EQ(TaskUrls(AutomaticTaskFile()), std::vector<std::string>{server_.Url("/three").toStdString()});

  Taskdock second;
  ASSERT_TRUE(second.Start());
  // The Fetchling of the crashed run still fetches: nothing starts beside it.
  Await([] { return false; }, 3000);
  EXPECT_FALSE(server_.Requests().contains("/three")) << "two fetches at once";
  server_.Release("/two");

  ASSERT_TRUE(Await([&] { return SavedTitles().size() == 3; }, 90000)) << SavedTitles().size();
  EXPECT_EQ(SavedTitles(), (std::vector<std::string>{"One", "Three", "Two"}));
  EXPECT_EQ(server_.Requests().count("/one"), 1);
  EXPECT_EQ(server_.Requests().count("/two"), 1);
  EXPECT_EQ(server_.Requests().count("/three"), 1);
  ASSERT_TRUE(second.Exit());
  EXPECT_TRUE(TaskUrls(AutomaticTaskFile()).empty());
}

// A fetch that fails after Taskdock crashed is still told: the next Taskdock takes the fetch
// over from the automatic task file, reports its end once, and only then starts the next task.
TEST_F(QueueSurvives, AFetchEndingAfterACrashIsReportedByTheNextStartOnce) {
  server_.Serve("/slow", TitledPage("Slow"));
  server_.Hold("/slow");
  server_.Serve("/after", TitledPage("After"));
  const std::string missing = (fs::path(testing::TempDir()) / "gone.book").string();
  fs::remove(missing);
  WriteAutomaticTasks({{server_.Url("/slow").toStdString(), "Slow", missing, "", 0},
                       Task("/after", "After")});

  auto first = std::make_unique<Taskdock>();
  ASSERT_TRUE(first->Start());
  ASSERT_TRUE(Await([&] { return server_.Requests().contains("/slow"); }, 60000));
  first->Kill(SIGKILL);
  ASSERT_TRUE(first->WaitForEnd());

  auto second = std::make_unique<Taskdock>();
  ASSERT_TRUE(second->Start());
  server_.Release("/slow");  // the crashed run's Fetchling goes on and fails to save
  const std::string log = DataFolder() + "Failed.log";
  const std::string line = "\t" + server_.Url("/slow").toStdString() + "\tcannot open the book";
  ASSERT_TRUE(Await([&] { return ReadFile(log).find(line) != std::string::npos; }, 60000))
      << ReadFile(log);
  ASSERT_TRUE(Await([&] { return SavedTitles() == std::vector<std::string>{"After"}; }, 60000));
  ASSERT_TRUE(Await([] {
    return IniText(TrayStatusFile(), "Tray", "Tip", "") ==
           "Quillbox Express (All tasks finished; 1 failed: Failed.log)";
  }, 30000)) << IniText(TrayStatusFile(), "Tray", "Tip", "");
  ASSERT_TRUE(second->Exit());

  Taskdock third;  // the end was taken: not told again
  ASSERT_TRUE(third.Start());
  Await([] { return false; }, 3000);
  ASSERT_TRUE(third.Exit());
  std::string text = ReadFile(log);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

// What a crash between handing a task out and Fetchling reading it leaves on disk: the request,
// marked with its task's identifier, and the automatic task file, which names the last task that
// left the list. The next start takes the task back exactly when it had left the list.
struct LeftBehindCase {
  const char* name;
  bool leftTheList;  // the list was written after the task left it
};

class CrashBeforeFetchlingRead : public QueueSurvives,
                                 public testing::WithParamInterface<LeftBehindCase> {};

TEST_P(CrashBeforeFetchlingRead, TheUnreadTaskIsFetchedExactlyOnce) {
  server_.Serve("/unread", TitledPage("Unread"));
  server_.Serve("/waiting", TitledPage("Waiting"));
  const std::string request = DataFolder() + "ForSaving.ini";
  const std::string unread = server_.Url("/unread").toStdString();
  WritePrivateProfileStrings({{"Common", "DownloadURL", unread},
                              {"Common", "Title", "Unread"},
                              {"Common", "BookFileName", book_},
                              {"Common", "SourceURL", ""},
                              {"Common", "Finished", "0"},
                              {"Common", "ProfileName", "Default"},
                              {"Common", "FolderID", "0"},
                              {"Common", "TaskID", "42-1-1"}},
                             request.c_str());
  if (GetParam().leftTheList) {
    WriteAutomaticTasks({Task("/waiting", "Waiting")});
    WritePrivateProfileString("Common", "DispatchedTaskID", "42-1-1", AutomaticTaskFile().c_str());
  } else {
    WriteAutomaticTasks({Task("/unread", "Unread"), Task("/waiting", "Waiting")});
    WritePrivateProfileString("Common", "DispatchedTaskID", "41-1-1", AutomaticTaskFile().c_str());
  }

  Taskdock taskdock;
  ASSERT_TRUE(taskdock.Start());
  ASSERT_TRUE(Await([&] { return SavedTitles().size() == 2; }, 90000)) << SavedTitles().size();
  EXPECT_EQ(SavedTitles(), (std::vector<std::string>{"Unread", "Waiting"}));
  Await([] { return false; }, 2000);
  EXPECT_EQ(server_.Requests().count("/unread"), 1);
  QStringList pages = server_.Requests();
  pages.removeAll("/favicon.ico");
  EXPECT_EQ(pages, (QStringList{"/unread", "/waiting"})) << "in list order";
  ASSERT_TRUE(taskdock.Exit());
}

INSTANTIATE_TEST_SUITE_P(States, CrashBeforeFetchlingRead,
                         testing::Values(LeftBehindCase{"TaskHadLeftTheList", true},
                                         LeftBehindCase{"TaskWasStillListed", false}),
                         [](const testing::TestParamInfo<LeftBehindCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace e2e
