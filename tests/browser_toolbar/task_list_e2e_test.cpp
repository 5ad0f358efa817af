// The toolbar library's hand-over to the real Taskdock.exe, as a separate process: add to task
// list with Taskdock running and with Taskdock not yet running, and content dropped on a band's
// window (through the widget's drop events) arriving in Taskdock's list as tasks.
#include "browser_toolbar/save_commands/dropped_content.h"
#include "browser_toolbar/save_commands/save_commands.h"
#include "platform/profile/profile.h"
#include "platform/windows/window_station.h"
#include "shared_capture/book_client/book_client.h"
#include "shared_capture/book_client/book_client_testing.h"
#include "shared_capture/html_clipboard/mime_html_format.h"
#include "tests/e2e/runner_e2e_support.h"
#include "tests/e2e/taskdock_process.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr UINT kExitCommand = 32796;

bool TaskdockWindowGone() { return FindWindow(nullptr, kTaskdockWindowText) == nullptr; }

// Ends the Taskdock that the library started (no QProcess of ours holds it) and waits for the
// task file its exit writes.
void ExitStartedTaskdock() {
  ASSERT_TRUE(Taskdock::Post(WM_COMMAND, kExitCommand, 0));
  ASSERT_TRUE(Await(TaskdockWindowGone, 20000));
  ASSERT_TRUE(Await([] { return fs::exists(AutomaticTaskFile()); }, 5000));
}

std::string PathOfFileUrl(const std::string& url) {
  const std::string scheme = "file://";
  return url.rfind(scheme, 0) == 0 ? url.substr(scheme.size()) : std::string();
}

class ToolbarTaskList : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Await(TaskdockWindowGone, 20000)) << "a Taskdock of an earlier test still runs";
    fs::remove_all(DataFolder());
    fs::remove_all(std::string(std::getenv("XDG_CONFIG_HOME")) + "/quillbox-registry");
    DataFolder();
    // Paused, so the tasks stay in the list where the Exit command saves them.
    WritePrivateProfileString("Common", "Running", "0", SettingsFile().c_str());
    // The library's code lies in this test program here, not in the program folder.
    BookClient::SetProgramFolderForTesting(ProgramFolder());
  }
  void TearDown() override { BookClient::SetProgramFolderForTesting(""); }
};

TEST_F(ToolbarTaskList, AFullTaskArrivesInARunningTaskdockAfterItsTasks) {
  WriteAutomaticTasks({{"http://127.0.0.1:9/already-there", "", "", "", 0}});
  Taskdock taskdock;
  ASSERT_TRUE(taskdock.Start());

  TaskRecord task;
  task.URL = "http://127.0.0.1:9/handed over";
  task.Title = "A page title";
  task.SourceURL = "http://127.0.0.1:9/source.html";
  task.BookFileName = "/books/Reading.book";
  task.ParentID = 1234;
  task.ProfileName = "Quiet";
  AddToTaskList(task);
  ASSERT_TRUE(Await([] { return !HandOverWaiting(); }, 20000)) << "Taskdock never took it";
  ASSERT_TRUE(taskdock.Exit());

  const std::string list = AutomaticTaskFile();
  EXPECT_EQ(TaskUrls(list), (std::vector<std::string>{"http://127.0.0.1:9/already-there",
                                                      "http://127.0.0.1:9/handed over"}));
  EXPECT_EQ(IniText(list, "1", "Title"), "A page title");
  EXPECT_EQ(IniText(list, "1", "SourceURL"), "http://127.0.0.1:9/source.html");
  EXPECT_EQ(IniText(list, "1", "BookFileName"), "/books/Reading.book");
  EXPECT_EQ(IniText(list, "1", "ParentID"), "1234");
  EXPECT_EQ(IniText(list, "1", "ProfileName"), "Quiet");
}

TEST_F(ToolbarTaskList, EnsureTaskManagerStartsTaskdockAndTheTaskArrives) {
  ASSERT_TRUE(TaskdockWindowGone());
  TaskRecord task;
  task.URL = "http://127.0.0.1:9/started";
  AddToTaskList(task);
  EXPECT_FALSE(TaskdockWindowGone()) << "add to task list waited for the Taskdock it started";
  ASSERT_TRUE(Await([] { return !HandOverWaiting(); }, 20000)) << "Taskdock never took it";
  EXPECT_TRUE(EnsureTaskManager()) << "running now: nothing more to start";
  ExitStartedTaskdock();
  EXPECT_EQ(TaskUrls(AutomaticTaskFile()), std::vector<std::string>{"http://127.0.0.1:9/started"});
}

// Drops as the window system delivers them to the band's widget: the drag is offered the copy
// effect, the drop is done, and the task is in Taskdock's list.
bool DropOn(QWidget& window, const QMimeData& mime) {
  const QPoint inside(5, 5);
  QDragEnterEvent enter(inside, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                        Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  if (!enter.isAccepted() || enter.dropAction() != Qt::CopyAction) return false;
  QDropEvent drop(QPointF(inside), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                  Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
  return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}

TEST_F(ToolbarTaskList, LinksTextAndHtmlDroppedOnABandBecomeTasksOfTaskdock) {
  // Saved into the default target without asking: the tasks carry its book and folder.
  WritePrivateProfileString("Common", "PromptSelectBook", "0", SettingsFile().c_str());
  ASSERT_TRUE(TaskdockWindowGone());
  QWidget band;
  band.resize(40, 40);
  AttachDroppedContentToTaskList(&band);

  QMimeData link;
  link.setText("HTTP://127.0.0.1:9/Dropped/Link");
  QMimeData text;
  text.setText("http://127.0.0.1:9/first line\nhttp://127.0.0.1:9/second <b>bold</b>");
  QMimeData html;
  html.setHtml("<p>Dropped <i>markup</i></p>");
  html.setData(kChromiumSourceUrlType, "http://127.0.0.1:9/from/page.html");
  QMimeData image;
  image.setData("image/png", "not text");
  for (const QMimeData* dropped : {&link, &text, &html}) {
    EXPECT_TRUE(DropOn(band, *dropped)) << dropped->formats().join(' ').toStdString();
  }
  EXPECT_FALSE(DropOn(band, image)) << "nothing usable offered: refused";
  ASSERT_TRUE(Await([] { return !HandOverWaiting(); }, 20000)) << "Taskdock never took the last";
  ExitStartedTaskdock();

  const std::string list = AutomaticTaskFile();
  const std::vector<std::string> urls = TaskUrls(list);
  ASSERT_EQ(urls.size(), 3u);
  EXPECT_EQ(urls[0], "HTTP://127.0.0.1:9/Dropped/Link") << "a link, queued as it came";

  const std::string textPage = ReadFile(PathOfFileUrl(urls[1]));
  EXPECT_NE(textPage.find("<pre>\r\nhttp://127.0.0.1:9/first line\nhttp://127.0.0.1:9/second "
                          "<b>bold</b></pre>"),
            std::string::npos)
      << "two lines are text, not a link: " << urls[1] << "\n" << textPage;
  EXPECT_EQ(IniText(list, "1", "SourceURL"), "");

  const std::string htmlPage = ReadFile(PathOfFileUrl(urls[2]));
  EXPECT_NE(htmlPage.find("<base href=\"http://127.0.0.1:9/from/\">"), std::string::npos)
      << htmlPage;
  EXPECT_NE(htmlPage.find("<p>Dropped <i>markup</i></p>"), std::string::npos) << htmlPage;
  EXPECT_EQ(IniText(list, "2", "SourceURL"), "http://127.0.0.1:9/from/page.html");

  std::string book;
  int folder = -1;
  BookClient::DefaultTarget(book, folder);
  for (const char* index : {"0", "1", "2"}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(IniText(list, index, "BookFileName"), book);
    EXPECT_EQ(IniText(list, index, "ParentID"), std::to_string(folder));
  }
}

}  // namespace
}  // namespace e2e

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
