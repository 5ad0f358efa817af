// A person's path on a real X server: Taskdock running, its tray menu's "Add a task..." opens the
// edit-task dialog, an address is typed, a folder chosen with the keyboard and Enter pressed; the
// runner hands the task to Fetchling and the page is saved into that folder of the book.
#include "tests/e2e/runner_e2e_support.h"
#include "tests/e2e/taskdock_process.h"
#include "tests/page_fetcher/local_http_server.h"

#include "platform/profile/profile.h"
#include "shared_capture/task_file/task_file.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Presses keys in the window that has the keyboard focus, as a person types.
void Keys(const QStringList& keys) {
  QStringList args{"key", "--delay", "60"};
  RunTool("xdotool", args + keys);
}

class TaskDialogOnX11 : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "needs an X server";
    fs::remove_all(DataFolder());
    DataFolder();
    ASSERT_TRUE(RegisterRealSaver());
    books_ = fs::path(testing::TempDir()) / "books";
    fs::remove_all(books_);
    fs::create_directories(books_);
    book_ = (books_ / "Reading.book").string();
    ASSERT_TRUE(CreateBook(book_));
    auto file = book::BookFile::Open(book_, book::OpenMode::kExistingOnly);
    first_ = file->CreateFolder(0, "First");
    second_ = file->CreateFolder(0, "Second");
    ASSERT_GT(second_, 0);
    const std::string settings = SettingsFile();
    WritePrivateProfileString("Common", "DefaultBookFileName", book_.c_str(), settings.c_str());
    WritePrivateProfileString("Common", "DefaultFolderID", std::to_string(first_).c_str(),
                              settings.c_str());
    WritePrivateProfileString("DragAndDropWnd", "Left", "300", settings.c_str());
    WritePrivateProfileString("DragAndDropWnd", "Top", "200", settings.c_str());
  }

  LocalHttpServer server_;
  fs::path books_;
  std::string book_;
  int first_ = 0, second_ = 0;
};

TEST_F(TaskDialogOnX11, AddATaskFromTheTrayMenuWithTheKeyboardSavesThePageIntoTheChosenFolder) {
  server_.Serve("/article", "<html><head><title>Typed by hand</title></head>"
                            "<body><p>Queued from the dialog.</p></body></html>");
  Taskdock taskdock;
  ASSERT_TRUE(taskdock.Start());
  ASSERT_TRUE(Await([] { return !VisibleWindow(kTaskdockWindowText).isEmpty(); }, 30000));

  // Right click on the tile; the fifth item of the menu is "Add a task...".
  RunTool("xdotool", {"mousemove", "312", "215", "click", "3"});
  QThread::msleep(500);
  Keys({"Down", "Down", "Down", "Down", "Down", "Return"});
  ASSERT_TRUE(Await([] { return !VisibleWindow("^Task$").isEmpty(); }, 30000))
      << "the dialog did not open";
  const QString dialog = VisibleWindow("^Task$");
  RunTool("xdotool", {"windowactivate", "--sync", dialog});
  RunTool("xdotool", {"windowfocus", "--sync", dialog});
  QThread::msleep(300);

  // The address edit has the focus; the tree is four tabs further, at the default folder.
  RunTool("xdotool", {"type", "--delay", "20", server_.Url("/article")});
  Keys({"Tab", "Tab", "Tab", "Tab", "Down", "Return"});
  ASSERT_TRUE(Await([&] { return VisibleWindow("^Task$").isEmpty(); }, 30000))
      << "Enter did not close the dialog";

  ASSERT_TRUE(Await([&] { return Articles(book_, second_).size() == 1; }, 90000))
      << "in the book: " << Articles(book_).size() << " articles";
  const std::vector<book::Node> saved = Articles(book_, second_);
  EXPECT_EQ(saved[0].name, "Typed by hand");
  EXPECT_EQ(saved[0].parentId, second_);
  EXPECT_TRUE(Articles(book_, first_).empty());
  ASSERT_TRUE(taskdock.Exit());
}

// Opens "Edit tasks...", hands a task over through message 2126 while it is open, waits three
// seconds (three runner ticks) and closes the dialog with `key`.
void HandOverWhileEditing(const std::string& taskFile, const TaskRecord& task, const char* key,
                          LocalHttpServer& server, const QString& path) {
  ASSERT_TRUE(Taskdock::Post(0x0111, 32790));  // WM_COMMAND: Edit tasks...
  ASSERT_TRUE(Await([] { return !VisibleWindow("^Tasks$").isEmpty(); }, 30000));
  ASSERT_TRUE(WriteTaskFile(taskFile, {task}));
  ASSERT_TRUE(Taskdock::HandOver(taskFile));
  Await([] { return false; }, 3000);
  EXPECT_FALSE(server.Requests().contains(path)) << "dispatched while the dialog was open";
  const QString dialog = VisibleWindow("^Tasks$");
  RunTool("xdotool", {"windowactivate", "--sync", dialog});
  RunTool("xdotool", {"windowfocus", "--sync", dialog});
  Keys({key});
  ASSERT_TRUE(Await([] { return VisibleWindow("^Tasks$").isEmpty(); }, 30000));
}

TEST_F(TaskDialogOnX11, EditTasksPausesDispatchingAndKeepsHandedOverTasksOnlyAfterCancel) {
  server_.Serve("/kept", "<html><head><title>Kept</title></head><body>kept</body></html>");
  server_.Serve("/gone", "<html><head><title>Gone</title></head><body>gone</body></html>");
  Taskdock taskdock;  // running
  ASSERT_TRUE(taskdock.Start());
  ASSERT_TRUE(Await([] { return !VisibleWindow(kTaskdockWindowText).isEmpty(); }, 30000));
  const std::string taskFile = (books_ / "handed.qtl").string();
  TaskRecord task;
  task.BookFileName = book_;
  task.ParentID = first_;

  // Cancel: the task handed over meanwhile stays, and is fetched once the runner goes on.
  task.URL = server_.Url("/kept").toStdString();
  HandOverWhileEditing(taskFile, task, "Escape", server_, "/kept");
  EXPECT_TRUE(Await([&] { return Articles(book_, first_).size() == 1; }, 90000))
      << "not fetched after Cancel";

  // OK: the list is rebuilt from the dialog's rows, which never held the new task.
  task.URL = server_.Url("/gone").toStdString();
  HandOverWhileEditing(taskFile, task, "Return", server_, "/gone");
  Await([] { return false; }, 3000);
  EXPECT_FALSE(server_.Requests().contains("/gone"));
  ASSERT_TRUE(taskdock.Exit());
  EXPECT_TRUE(TaskUrls(AutomaticTaskFile()).empty());
  EXPECT_EQ(Articles(book_).size(), 1u);
}

TEST_F(TaskDialogOnX11, ABatchOfTenThousandNumbersIsQueuedAndTheTrayStaysResponsive) {
  WritePrivateProfileString("Common", "Running", "0", SettingsFile().c_str());  // queue only
  Taskdock taskdock;
  ASSERT_TRUE(taskdock.Start());
  ASSERT_TRUE(Await([] { return !VisibleWindow(kTaskdockWindowText).isEmpty(); }, 30000));
  ASSERT_TRUE(Await([] { return IniText(TrayStatusFile(), "Tray", "Tip") ==
                                "Quillbox Express (All tasks finished)"; }, 30000));

  ASSERT_TRUE(Taskdock::Post(0x0111, 32772));  // WM_COMMAND: Add batch tasks...
  ASSERT_TRUE(Await([] { return !VisibleWindow("^Add batch tasks$").isEmpty(); }, 30000));
  const QString dialog = VisibleWindow("^Add batch tasks$");
  RunTool("xdotool", {"windowactivate", "--sync", dialog});
  RunTool("xdotool", {"windowfocus", "--sync", dialog});
  QThread::msleep(300);
  // Pattern, then (past the number radio) the first and the last number, then five digits.
  RunTool("xdotool", {"type", "--delay", "20", "https://example.org/page(*).htm"});
  Keys({"Tab", "Tab"});
  RunTool("xdotool", {"type", "--delay", "20", "1"});
  Keys({"Tab"});
  RunTool("xdotool", {"type", "--delay", "20", "10000"});
  Keys({"Tab", "ctrl+a"});
  RunTool("xdotool", {"type", "--delay", "20", "5"});
  Keys({"Return"});
  ASSERT_TRUE(Await([] { return VisibleWindow("^Add batch tasks$").isEmpty(); }, 30000));

  // The tray shows the new state and its menu opens at once: nothing froze.
  EXPECT_TRUE(Await([] { return IniText(TrayStatusFile(), "Tray", "Tip") ==
                                "Quillbox Express (Tasks paused)"; }, 30000));
  RunTool("xdotool", {"mousemove", "312", "215", "click", "3"});
  EXPECT_TRUE(Await([] {
    return RunTool("xdotool", {"search", "--onlyvisible", "--class", "Taskdock"}).count('\n') >= 1;
  }, 10000)) << "the tray menu did not open";
  Keys({"Escape"});
  ASSERT_TRUE(taskdock.Exit());
  const std::vector<std::string> urls = TaskUrls(AutomaticTaskFile());
  ASSERT_EQ(urls.size(), 10000u);
  EXPECT_EQ(urls.front(), "https://example.org/page00001.htm");
  EXPECT_EQ(urls.back(), "https://example.org/page10000.htm");
}

}  // namespace
}  // namespace e2e
