// End to end, under X: the real Taskdock and the real browser host of a program folder of the
// test's own. Quick-save hot keys are grabbed on the X server (or refused, and named in one
// box), pressed with xdotool while the host's page has the focus, and the page lands in the
// item's book and folder readable offline; without a browser window the press says so.
#include "platform/html/capture/script_runner.h"
#include "platform/input/window_functions.h"
#include "platform/ui/message_box_log.h"
#include "platform/windows/window_station.h"
#include "shared_capture/document_access/document_access.h"
#include "shared_capture/settings/settings.h"
#include "shared_capture/task_handover/task_handover.h"
#include "task_manager/quick_save/hot_key_word.h"
#include "task_manager/quick_save/quick_save_action.h"
#include "tests/outside/quillbox_app/saver_test_support.h"
#include "tests/platform/html/capture/fixture_site.h"
#include "tests/platform/html/capture/web_test_support.h"
#include "tests/browser_host/host_test_support.h"
#include "tests/browser_host/stored_page_offline.h"
#include "tests/support/program_folder.h"
#include "tests/support/tools.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;
using qbx::capture::PumpEvents;

constexpr int kCtrlQ = 0x51 | kHotKeyCtrl;
constexpr int kCtrlShiftE = 0x45 | kHotKeyCtrl | kHotKeyShift;
constexpr int kCtrlAltK = 0x4B | kHotKeyCtrl | kHotKeyAlt;

using qbx::capture::test::WaitFor;

QString RunProgram(const QString& program, const QStringList& args) {
  return qbx::test_support::RunTool(program, args, 20000);
}

void Xdotool(const QStringList& args) { RunProgram("xdotool", args); }

class QuickSaveOnX11 : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "needs an X server";
    auto site = qbx::test_support::UnattendedFixtureSite();
    ASSERT_FALSE(site.isEmpty());
    // A page that is all frame: a click anywhere in the page area lands in the frame.
    const QByteArray html = "text/html; charset=utf-8";
    site["/framed.html"] = {html,
                            "<!DOCTYPE html><html><head><title>Framed page</title></head><body>"
                            "<p>Outside text</p><iframe src=\"inner.html\" style=\"position:fixed; "
                            "left:0; top:0; width:100%; height:100%; border:0\"></iframe></body></html>"};
    site["/inner.html"] = {html, "<html><body><p>Inside the frame</p></body></html>"};
    server_ = std::make_unique<qbx::capture::test::FixtureServer>(site);
    ASSERT_TRUE(server_->Start());
    programs_ = fs::path(std::getenv("TMPDIR")) /
                testing::UnitTest::GetInstance()->current_test_info()->name();
    qbx::test_support::MakeProgramFolder(programs_, {"QuillboxBrowser.exe", "Taskdock.exe",
                                                     "Quillbox.exe", "QuillboxSaver.DLL",
                                                     "QuillboxAPI.DLL", "QuillboxAPI.en.ini"});
    ASSERT_EQ(qbx::test_support::RegisterLibrary(programs_, "QuillboxSaver.DLL"), 0);
    book_ = (programs_ / "Quick.book").string();
    folder_ = qbx::saver::test::MakeBookWithFolder(book_, "Quick folder");
    ASSERT_NE(folder_, 0);
    WriteInt(SettingsFile(), "Common", "Running", 0);
  }
  void TearDown() override {
    for (QProcess* process : {&host_, &taskdock_}) qbx::test_support::StopProcess(*process);
  }

  void WriteItems(const std::vector<QuickSaveItem>& items) {
    WriteInt(SettingsFile(), "QuickSave", "Count", static_cast<int>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
      const std::string section = "QuickSave" + std::to_string(i);
      WriteText(SettingsFile(), section, "Name", items[i].Name);
      WriteInt(SettingsFile(), section, "HotKey", items[i].HotKey);
      WriteInt(SettingsFile(), section, "SaveItem", items[i].SaveItem);
      WriteText(SettingsFile(), section, "FileName", items[i].FileName);
      WriteInt(SettingsFile(), section, "FolderID", items[i].FolderID);
    }
  }
  QuickSaveItem Item(const std::string& name, int hotKey, int saveItem = 0) const {
    QuickSaveItem item;
    item.Name = name;
    item.HotKey = hotKey;
    item.SaveItem = saveItem;
    item.FileName = book_;
    item.FolderID = folder_;
    return item;
  }

  void Start(QProcess& process, const char* program, const QStringList& args, const char* log) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QBX_MESSAGE_BOX_LOG", MessageLog());
    process.setProcessEnvironment(environment);
    process.setProgram(QString::fromStdString((programs_ / program).string()));
    process.setArguments(args);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QString::fromStdString((programs_ / log).string()));
    process.start();
    ASSERT_TRUE(process.waitForStarted(10000));
  }
  void StartTaskdock() {
    Start(taskdock_, "Taskdock.exe", {}, "taskdock-errors.log");
    ASSERT_TRUE(WaitFor([] { return FindWindow(nullptr, kTaskdockWindowText) != nullptr; }, 30000));
    PumpEvents(300);  // its start-up ends with the hot keys registered
  }
  // The host on the fixture page, its window holding the X focus and the pointer over its page.
  void StartHostWithFocus(const QString& path = "/index.html",
                          const std::string& title = "Fixture page") {
    Start(host_, "QuillboxBrowser.exe", {server_->Url(path)}, "host-errors.log");
    const std::string frameText = title + " - Quillbox Browser";
    ASSERT_TRUE(WaitFor([&] { return FindWindow(nullptr, frameText.c_str()) != nullptr; }, 60000));
    const QString window =
        RunProgram("xdotool", {"search", "--onlyvisible", "--name", QString::fromStdString(frameText)})
            .section('\n', 0, 0);
    ASSERT_FALSE(window.isEmpty());
    Xdotool({"windowmove", window, "0", "0"});
    Xdotool({"windowfocus", "--sync", window});
    const HWND content = FindWindow(kContentWindowClass, nullptr);
    ASSERT_NE(content, nullptr);
    RECT page{};
    ASSERT_TRUE(WaitFor([&] { return GetWindowRect(content, &page) && page.right > page.left; }, 20000));
    // Into the page's empty right-hand side, so the click follows no link.
    Xdotool({"mousemove", "--sync", QString::number(page.right - 20), QString::number(page.top + 15)});
    Xdotool({"click", "1"});
    PumpEvents(500);
  }
  std::vector<book::Node> ArticlesInFolder(std::size_t atLeast) {
    std::vector<book::Node> inFolder;
    WaitFor([&] {
      inFolder.clear();
      for (const book::Node& node : qbx::saver::test::Articles(book_)) {
        if (node.parentId == folder_) inFolder.push_back(node);
      }
      return inFolder.size() >= atLeast;
    }, 90000);
    return inFolder;
  }
  std::vector<MessageBoxRecord> Boxes() const { return ReadMessageBoxLog(MessageLog().toStdString()); }
  QString MessageLog() const { return QString::fromStdString((programs_ / "messages.log").string()); }

  // The article with the site gone and no network: every picture of the page, of its frames and
  // of its style sheets shows.
  void ExpectReadableOffline(std::int32_t articleId) {
    const std::string html = (programs_ / ("read" + std::to_string(articleId) + ".html")).string();
    const auto reading = qbx::test_support::ReadStoredPageOffline(book_, articleId, html);
    ASSERT_TRUE(reading.loaded);
    EXPECT_EQ(reading.picturesShown, QVariantList({true, true, true})) << "images, frames, style-sheet image";
    EXPECT_TRUE(reading.blockedRequests.isEmpty()) << reading.blockedRequests.join(' ').toStdString();
  }

  std::unique_ptr<qbx::capture::test::FixtureServer> server_;
  fs::path programs_;
  std::string book_;
  std::int32_t folder_ = 0;
  QProcess taskdock_;
  QProcess host_;
};

TEST_F(QuickSaveOnX11, HotKeysAreGrabbedOrNamedOnceAndAPressSavesTheFocusedPage) {
  // Another client holds Ctrl+Alt+K before Taskdock starts.
  QProcess holder;
  holder.start(INPUT_TEST_CLIENT, {"grab-key", "12", "0x6b"});  // Control|Mod1, k
  ASSERT_TRUE(holder.waitForReadyRead(20000));
  ASSERT_EQ(holder.readAllStandardOutput().trimmed(), "grabbed");

  QuickSaveItem noBook = Item("No book", 0x42 | kHotKeyCtrl);
  noBook.FileName.clear();
  WriteItems({Item("Whole", kCtrlQ), Item("Twice", kCtrlQ), noBook, Item("Selection", kCtrlShiftE, 1),
              Item("Taken", kCtrlAltK), Item("Inactive", kCtrlQ, 2),
              Item("Beyond the table", 0x1FFF | kHotKeyCtrl)});
  StartTaskdock();
  std::vector<MessageBoxRecord> boxes;
  ASSERT_TRUE(WaitFor([&] { return !(boxes = Boxes()).empty(); }, 20000));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "Cannot install these quick save items:\n\nTwice (Ctrl + Q)\nTaken (Ctrl + Alt + K)\n"
            "Beyond the table (Ctrl + )\n");
  // The inactive item holds nothing on the X server: another client grabs its Ctrl+B at once.
  QProcess other;
  other.start(INPUT_TEST_CLIENT, {"grab-key", "4", "0x62"});  // Control, b
  ASSERT_TRUE(other.waitForReadyRead(20000));
  EXPECT_EQ(other.readAllStandardOutput().trimmed(), "grabbed");
  other.closeWriteChannel();
  other.waitForFinished(10000);

  StartHostWithFocus();
  Xdotool({"key", "ctrl+q"});
  auto articles = ArticlesInFolder(1);
  ASSERT_EQ(articles.size(), 1u) << "the whole page in the item's folder";
  EXPECT_EQ(articles[0].name, "Fixture page");

  // With NumLock on the same keys still reach Taskdock.
  Xdotool({"key", "Num_Lock"});
  Xdotool({"key", "ctrl+q"});
  articles = ArticlesInFolder(2);
  Xdotool({"key", "Num_Lock"});
  ASSERT_EQ(articles.size(), 2u) << "NumLock on";

  // The selection item: everything selected in the page.
  Xdotool({"key", "ctrl+a"});
  Xdotool({"key", "ctrl+shift+e"});
  articles = ArticlesInFolder(3);
  ASSERT_EQ(articles.size(), 3u) << "the selection";
  {
    auto file = book::BookFile::Open(book_, book::OpenMode::kExistingOnly);
    ASSERT_TRUE(file);
    const auto whole = file->LoadArticle(articles[0].id);
    const auto selected = file->LoadArticle(articles[2].id);
    ASSERT_TRUE(whole && selected);
    EXPECT_EQ(whole->url, server_->Url("/index.html").toStdString());
    EXPECT_NE(selected->markup.find("Caf\xC3\xA9 text"), std::string::npos) << selected->markup;
    EXPECT_NE(selected->markup, whole->markup);
  }

  // Nothing selected: that press saves nothing and says nothing. The press after it is handled
  // after it, so once its page is stored the empty one is known to have stored none.
  Xdotool({"click", "1"});
  Xdotool({"key", "ctrl+shift+e"});
  Xdotool({"key", "ctrl+q"});
  articles = ArticlesInFolder(4);
  PumpEvents(500);
  EXPECT_EQ(ArticlesInFolder(4).size(), 4u) << "no article for an empty selection";
  EXPECT_EQ(Boxes().size(), 1u) << "no box beyond the registration's";

  server_->Stop();
  ExpectReadableOffline(articles[0].id);
}

TEST_F(QuickSaveOnX11, ASelectionInAFrameIsSavedWhenThePageHasNone) {
  WriteItems({Item("Selection", kCtrlShiftE, 1)});
  StartTaskdock();
  StartHostWithFocus("/framed.html", "Framed page");
  Xdotool({"key", "ctrl+a"});  // in the frame, where the click put the focus
  Xdotool({"key", "ctrl+shift+e"});
  const auto articles = ArticlesInFolder(1);
  ASSERT_EQ(articles.size(), 1u);
  auto file = book::BookFile::Open(book_, book::OpenMode::kExistingOnly);
  ASSERT_TRUE(file);
  const auto stored = file->LoadArticle(articles[0].id);
  ASSERT_TRUE(stored);
  EXPECT_NE(stored->markup.find("Inside the frame"), std::string::npos) << stored->markup;
  EXPECT_EQ(stored->markup.find("Outside text"), std::string::npos) << stored->markup;
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(QuickSaveOnX11, FocusInTheAddressBarFallsBackToThePageUnderThePointer) {
  WriteItems({Item("Whole", kCtrlQ)});
  StartTaskdock();
  StartHostWithFocus();
  const HWND content = FindWindow(kContentWindowClass, nullptr);
  RECT page{};
  ASSERT_TRUE(GetWindowRect(content, &page));
  Xdotool({"key", "ctrl+l"});  // the focus into the address bar: no window up from it answers
  // The pointer off the browser: nothing to save from, and the press says so.
  Xdotool({"mousemove", "--sync", "1270", "1010"});
  Xdotool({"key", "ctrl+q"});
  std::vector<MessageBoxRecord> boxes;
  ASSERT_TRUE(WaitFor([&] { return !(boxes = Boxes()).empty(); }, 30000));
  EXPECT_EQ(boxes[0].text, kNoBrowserWindowText);
  EXPECT_TRUE(qbx::saver::test::Articles(book_).empty());
  // The pointer over the page area: that page is saved.
  Xdotool({"mousemove", "--sync", QString::number(page.right - 20), QString::number(page.bottom - 20)});
  Xdotool({"key", "ctrl+q"});
  ASSERT_EQ(ArticlesInFolder(1).size(), 1u);
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(QuickSaveOnX11, WithoutABrowserWindowThePressSaysSo) {
  WriteItems({Item("Whole", kCtrlQ)});
  StartTaskdock();
  EXPECT_TRUE(Boxes().empty());
  Xdotool({"mousemove", "--sync", "5", "1000"});
  Xdotool({"key", "ctrl+q"});
  std::vector<MessageBoxRecord> boxes;
  ASSERT_TRUE(WaitFor([&] { return !(boxes = Boxes()).empty(); }, 20000));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kNoBrowserWindowText);
  EXPECT_TRUE(qbx::saver::test::Articles(book_).empty());
}

TEST_F(QuickSaveOnX11, AFolderThatIsGoneKeepsThePageAndABookThatIsGoneSaysSo) {
  QuickSaveItem goneFolder = Item("Gone folder", kCtrlQ);
  goneFolder.FolderID = 99999;
  QuickSaveItem goneBook = Item("Gone book", kCtrlShiftE);
  goneBook.FileName = (programs_ / "Deleted.book").string();
  WriteItems({goneFolder, goneBook});
  StartTaskdock();
  StartHostWithFocus();
  Xdotool({"key", "ctrl+q"});
  std::vector<book::Node> articles;
  ASSERT_TRUE(WaitFor([&] { return !(articles = qbx::saver::test::Articles(book_)).empty(); }, 90000));
  ASSERT_EQ(articles.size(), 1u);
  EXPECT_EQ(articles[0].parentId, 0) << "kept at the book's top level";

  Xdotool({"key", "ctrl+shift+e"});
  std::vector<MessageBoxRecord> boxes;
  ASSERT_TRUE(WaitFor([&] { return !(boxes = Boxes()).empty(); }, 90000));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.rfind("The page was not saved: ", 0), 0u) << boxes[0].text;
  EXPECT_NE(boxes[0].text.find("Deleted.book"), std::string::npos) << boxes[0].text;
  EXPECT_FALSE(fs::exists(programs_ / "Deleted.book")) << "no book made where one was expected";
  EXPECT_EQ(qbx::saver::test::Articles(book_).size(), 1u);
}

TEST_F(QuickSaveOnX11, MessageReloadTakesUpChangedItems) {
  WriteItems({Item("Whole", kCtrlQ)});
  StartTaskdock();
  // Another item on Ctrl+Q after a reload: the old registration was given up first, so the new
  // list holds the combination without a word.
  WriteItems({Item("Moved", kCtrlShiftE), Item("Now on Q", kCtrlQ)});
  ASSERT_TRUE(PostMessage(FindWindow(nullptr, kTaskdockWindowText), 2127, 0, 0));
  PumpEvents(1000);
  StartHostWithFocus();
  Xdotool({"key", "ctrl+shift+e"});
  const auto articles = ArticlesInFolder(1);
  ASSERT_EQ(articles.size(), 1u);
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
