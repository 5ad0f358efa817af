// Failures reach the user without a box to close: every failed task is added, with its address
// and cause, to the log of failed tasks in the data folder, shown as a tray notification and
// counted in the tray tip; a task that cannot be handed to Fetchling stays queued. The real
// Taskdock, Fetchling, ArticleSaver and books.
#include "tests/e2e/runner_e2e_support.h"
#include "tests/e2e/taskdock_process.h"
#include "tests/page_fetcher/local_http_server.h"

#include "platform/profile/profile.h"
#include "platform/windows/window_station.h"


#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class FailureReport : public testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(DataFolder());
    DataFolder();
    ASSERT_TRUE(RegisterRealSaver());
    root_ = fs::path(testing::TempDir()) /
            testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(root_);
    fs::create_directories(root_);
    good_ = (root_ / "good.book").string();
    ASSERT_TRUE(CreateBook(good_));
  }

  std::string Url(const char* path) const { return server_.Url(path).toStdString(); }

  LocalHttpServer server_;
  fs::path root_;
  std::string good_;
};

TEST_F(FailureReport, EveryFailedTaskIsLoggedNotifiedAndCountedInTheTip) {
  const std::string damaged = (root_ / "damaged.book").string();
  ASSERT_TRUE(CreateBook(damaged));
  DamageBook(damaged);
  const std::string missing = (root_ / "gone.book").string();
  for (const char* path : {"/a", "/b", "/c"}) server_.Serve(path, TitledPage(path + 1));
  WriteAutomaticTasks({{Url("/a"), "A", damaged, "", 0},
                       {Url("/b"), "B", missing, "", 0},
                       {Url("/c"), "C", good_, "", 0}});

  Taskdock taskdock;
  ASSERT_TRUE(taskdock.Start());
  const auto tip = [] { return IniText(TrayStatusFile(), "Tray", "Tip", ""); };
  ASSERT_TRUE(Await([&] { return tip() == "Quillbox Express (All tasks finished; 2 failed: Failed.log)"; },
                    90000))
      << tip();
  EXPECT_EQ(Articles(good_).size(), 1u);

  const std::vector<std::string> log = Lines(ReadFile(DataFolder() + "Failed.log"));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("\t" + Url("/a") + "\t"), std::string::npos) << log[0];
  EXPECT_NE(log[0].find("damaged"), std::string::npos) << log[0];
  EXPECT_NE(log[1].find("\t" + Url("/b") + "\t"), std::string::npos) << log[1];
  EXPECT_NE(log[1].find("the book file does not exist"), std::string::npos) << log[1];
  EXPECT_EQ(IniText(TrayStatusFile(), "Tray", "MessageCount", "0"), "2");
  const std::string message = IniText(TrayStatusFile(), "Tray", "LastMessage", "");
  EXPECT_NE(message.find(Url("/b")), std::string::npos) << message;
  EXPECT_NE(message.find(DataFolder() + "Failed.log"), std::string::npos) << message;
  EXPECT_FALSE(fs::exists(DataFolder() + "message-boxes.log")) << "a box was shown";
  ASSERT_TRUE(taskdock.Exit());
}

// A data folder with no room left: the fetch request cannot be written, so no Fetchling starts on
// an old or empty request and no task is used up; the user is told, and the tasks go once room is
// made.
TEST_F(FailureReport, AFullDataFolderUsesUpNoTask) {
  if (QProcess::execute("unshare", {"-m", "--propagation", "private", "true"}) != 0)
    GTEST_SKIP() << "no mount namespaces here";
  server_.Serve("/one", TitledPage("One"));
  server_.Serve("/two", TitledPage("Two"));
  WriteAutomaticTasks({{Url("/one"), "One", good_, "", 0}, {Url("/two"), "Two", good_, "", 0}});
  WritePrivateProfileString("Common", "Running", "1", SettingsFile().c_str());
  // What Taskdock finds in its data folder, copied onto a small file system mounted over it,
  // which is then filled; it empties itself once the test makes the trigger file.
  const fs::path seed = root_ / "seed";
  fs::copy(DataFolder(), seed, fs::copy_options::recursive);
  const std::string data = DataFolder();
  const std::string filler = data + "filler";
  const std::string trigger = (root_ / "make-room").string();
  const std::string tray = (root_ / "tray-status.ini").string();
  const std::string script =
      "mount -t tmpfs -o size=128k tmpfs '" + data + "' && cp -r '" + seed.string() + "/.' '" +
      data + "' && { dd if=/dev/zero of='" + filler + "' bs=1k 2>/dev/null; true; } && "
      "{ for i in $(seq 900); do [ -e '" + trigger + "' ] && break; sleep 0.2; done; rm -f '" +
      filler + "'; } & exec \"$1\"";

  Taskdock taskdock;
  ASSERT_TRUE(taskdock.StartThrough("unshare", {"-m", "--propagation", "private", "sh", "-c",
                                                QString::fromStdString(script), "sh"},
                                    tray));
  const auto message = [&] { return IniText(tray, "Tray", "LastMessage", ""); };
  ASSERT_TRUE(Await([&] { return message().find("cannot write the fetch request") != std::string::npos; },
                    30000))
      << message();
  EXPECT_NE(message().find("No space left on device"), std::string::npos) << message();
  Await([] { return false; }, 3000);
  EXPECT_TRUE(server_.Requests().isEmpty()) << "a Fetchling ran on an old or empty request";
  // Told once each, not every second: the task list cannot be saved, the request not written.
  EXPECT_EQ(IniText(tray, "Tray", "MessageCount", "0"), "2");

  std::ofstream(trigger).put('1');
  ASSERT_TRUE(Await([&] { return Articles(good_).size() == 2; }, 90000)) << Articles(good_).size();
  ASSERT_TRUE(Await([&] { return IniText(tray, "Tray", "Tip", "") == "Quillbox Express (All tasks finished)"; },
                    30000))
      << IniText(tray, "Tray", "Tip", "");
  ASSERT_TRUE(taskdock.Exit());
}

}  // namespace
}  // namespace e2e
