// The tile of the real Taskdock.exe on a real X server, driven with xdotool as a person would:
// the target gesture from the tile onto the page area of the real browser host saves that page,
// with the main application's saver or into the default target; a gesture released anywhere else
// saves nothing and leaves no frame on the screen; the tile moves by its top strip and keeps its
// place; its opacity follows the keyboard focus.
#include "outside/quillbox_api/book_file.h"
#include "platform/input/window_functions.h"
#include "platform/profile/profile.h"
#include "platform/ui/message_box_log.h"
#include "platform/windows/window_station.h"
#include "shared_capture/document_access/document_access.h"
#include "shared_capture/settings/settings.h"
#include "shared_capture/task_handover/task_handover.h"
#include "task_manager/app/taskdock_messages.h"
#include "tests/outside/quillbox_app/saver_test_support.h"
#include "tests/shared_capture/document_access/document_title.h"
#include "tests/platform/html/capture/fixture_site.h"
#include "tests/e2e/x11_gesture_support.h"
#include "tests/support/program_folder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <functional>
#include <memory>

namespace {

namespace fs = std::filesystem;
using namespace x11_gesture;

constexpr int kTileLeft = 1200;
constexpr int kTileTop = 900;

// A page with words and a picture of its own.
QHash<QString, qbx::capture::test::SiteFile> Site() {
  QHash<QString, qbx::capture::test::SiteFile> site;
  site["/page.html"] = {"text/html; charset=utf-8",
                        "<html><head><title>Gesture target</title></head>"
                        "<body style='margin:0'><p>words the gesture keeps</p>"
                        "<img src='dot.png' width=200 height=200></body></html>"};
  site["/dot.png"] = {"image/png", qbx::capture::test::SolidPng(Qt::darkGreen)};
  return site;
}

class TileOnX11 : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "needs an X server";
    server_ = std::make_unique<qbx::capture::test::FixtureServer>(Site());
    ASSERT_TRUE(server_->Start());
    // A program folder for each test: what one test puts there is not another's.
    programs_ = fs::path(std::getenv("TMPDIR")) /
                testing::UnitTest::GetInstance()->current_test_info()->name();
    std::vector<std::string> files = {"Taskdock.exe", "QuillboxBrowser.exe", "QuillboxAPI.DLL",
                                      "QuillboxAPI.en.ini", "user32.dll"};
    if (WithMainApplication()) {
      files.push_back("Quillbox.exe");
      files.push_back("QuillboxSaver.DLL");
    }
    qbx::test_support::MakeProgramFolder(programs_, files);
    if (WithMainApplication()) {
      ASSERT_EQ(qbx::test_support::RegisterLibrary(programs_, "QuillboxSaver.DLL"), 0);
    }
    const std::string settings = SettingsFile();
    WritePrivateProfileString("Common", "Running", "0", settings.c_str());
    WritePrivateProfileString("DragAndDropWnd", "Left", std::to_string(kTileLeft).c_str(),
                              settings.c_str());
    WritePrivateProfileString("DragAndDropWnd", "Top", std::to_string(kTileTop).c_str(),
                              settings.c_str());
  }
  void TearDown() override {
    Xdotool({"mouseup", "1"});
    for (QProcess* process : {&taskdock_, &host_}) qbx::test_support::StopProcess(*process);
  }

  virtual bool WithMainApplication() const { return false; }
  std::string Book() const {
    return BooksFolder() + (WithMainApplication() ? "Quillbox.book" : "QuillboxExpress.book");
  }

  void Start(QProcess& process, const std::string& program, const QStringList& args) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QBX_MESSAGE_BOX_LOG", QString::fromStdString(MessageLog()));
    process.setProcessEnvironment(environment);
    process.setProgram(QString::fromStdString((programs_ / program).string()));
    process.setArguments(args);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QString::fromStdString((programs_ / (program + ".log")).string()));
    process.start();
    ASSERT_TRUE(process.waitForStarted(10000));
  }

  // The browser host showing the page, and Taskdock with its tile; answers the page area.
  HWND StartBoth() {
    Start(host_, "QuillboxBrowser.exe", {server_->Url("/page.html")});
    const HWND content = WaitForPageArea("Gesture target");
    if (!content) {
      ADD_FAILURE() << "the browser host shows no page";
      return nullptr;
    }
    Start(taskdock_, "Taskdock.exe", {});
    if (!WaitFor([] { return FindWindow(nullptr, kTaskdockWindowText) != nullptr; }) ||
        !WaitFor([] { return !TileXWindow().isEmpty(); })) {
      ADD_FAILURE() << "no tile";
      return nullptr;
    }
    return content;
  }

  static QString TileXWindow() {
    return VisibleWindow(kTaskdockWindowText);
  }

  std::string MessageLog() const { return (programs_ / "messages.log").string(); }
  std::string Log(const std::string& program) const {
    std::ifstream in(programs_ / (program + ".log"));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::vector<book::Node> Articles() const {
    return fs::exists(Book()) ? qbx::saver::test::Articles(Book()) : std::vector<book::Node>{};
  }

  std::unique_ptr<qbx::capture::test::FixtureServer> server_;
  fs::path programs_;
  QProcess host_;
  QProcess taskdock_;
};

class TileGestureOnX11 : public TileOnX11, public testing::WithParamInterface<bool> {
 protected:
  bool WithMainApplication() const override { return GetParam(); }
};

TEST_P(TileGestureOnX11, TheGestureOntoThePageAreaSavesThatPageAndReleasingElsewhereNothing) {
  const HWND content = StartBoth();
  ASSERT_NE(content, nullptr);
  const QRect page = Rect(content);
  ASSERT_FALSE(page.isEmpty());
  const QPoint onTile(kTileLeft + 12, kTileTop + 20);
  const QPoint overPage = page.center();
  const QPoint desktop(1190, 300);  // beside the browser, above the tile
  ASSERT_FALSE(page.contains(desktop));
  ASSERT_FALSE(FrameOnScreen(Screen(), page));

  // Onto the page, over the browser's controls and back, then away onto the desktop, and
  // released there.
  Xdotool({"mousemove", QString::number(onTile.x()), QString::number(onTile.y()), "mousedown", "1"});
  GlideTo(onTile, overPage);
  ASSERT_TRUE(WaitFor([&] { return FrameOnScreen(Screen(), page); }, 20000)) << "no frame";
  // Over the host's own controls above the page area (its address bar): no frame.
  const QPoint addressBar(page.center().x(), page.top() - 12);
  GlideTo(overPage, addressBar);
  EXPECT_TRUE(WaitFor([&] { return !FrameOnScreen(Screen(), page); }, 20000))
      << "the frame stayed over the browser's address bar";
  GlideTo(addressBar, overPage);
  EXPECT_TRUE(WaitFor([&] { return FrameOnScreen(Screen(), page); }, 20000));
  GlideTo(overPage, desktop);
  EXPECT_TRUE(WaitFor([&] { return !FrameOnScreen(Screen(), page); }, 20000))
      << "the frame stayed after the pointer left the page";
  Xdotool({"mouseup", "1"});

  // The same gesture released over the page. A browser that takes longer than a document
  // request waits (1000 ms) counts as one without a document and the gesture saves nothing; a
  // machine under load can make the host that slow, so then the gesture is made once more.
  std::vector<book::Node> articles;
  bool saved = false;
  for (int attempt = 1; attempt <= 3 && !saved; ++attempt) {
    GlideTo(desktop, onTile);
    Xdotool({"mousedown", "1"});
    GlideTo(onTile, overPage);
    ASSERT_TRUE(WaitFor([&] { return FrameOnScreen(Screen(), page); }, 20000));
    if (attempt == 1) {
      KeepScreenshot(Screen(), SCREENSHOT_DIR, WithMainApplication()
                                   ? "gesture_frame_over_browser"
                                   : "gesture_frame_over_browser_without_main_application");
    }
    Xdotool({"mouseup", "1"});
    EXPECT_TRUE(WaitFor([&] { return !FrameOnScreen(Screen(), page); }, 20000))
        << "a frame is left on the screen";
    saved = WaitFor([&] {
      return !(articles = Articles()).empty() || !ReadMessageBoxLog(MessageLog()).empty();
    }, 20000);
    if (!saved) std::cerr << "gesture " << attempt << " saved nothing\n" << Log("Taskdock.exe");
  }
  for (const MessageBoxRecord& box : ReadMessageBoxLog(MessageLog()))
    ADD_FAILURE() << "message box: " << box.text;
  ASSERT_TRUE(saved && !articles.empty())
      << "nothing saved into " << Book() << "\n" << Log("Taskdock.exe");
  // Taskdock handles one thing after the other: once it has taken Exit, every save that an
  // earlier gesture started is over. Only the gesture that ended over the page saved.
  ASSERT_TRUE(PostMessage(FindWindow(nullptr, kTaskdockWindowText), WM_COMMAND, kCommandExit, 0));
  ASSERT_TRUE(taskdock_.waitForFinished(30000));
  articles = Articles();
  ASSERT_EQ(articles.size(), 1u);
  EXPECT_EQ(articles[0].name, "Gesture target");
  if (!WithMainApplication()) {
    EXPECT_EQ(articles[0].parentId, 0) << "the default target";
  }
  auto file = book::BookFile::Open(Book(), book::OpenMode::kExistingOnly);
  ASSERT_TRUE(file);
  const auto article = file->LoadArticle(articles[0].id);
  ASSERT_TRUE(article);
  EXPECT_NE(article->markup.find("words the gesture keeps"), std::string::npos);
  EXPECT_EQ(article->url, server_->Url("/page.html").toStdString());
  EXPECT_EQ(taskdock_.exitCode(), 0);
}

TEST_F(TileOnX11, TheTileMovesByItsStripKeepsItsPlaceAndFollowsTheFocusWithItsOpacity) {
  ASSERT_NE(StartBoth(), nullptr);
  const QString tile = TileXWindow();
  const auto opacity = [&tile] {
    return RunTool("xprop", {"-id", tile, "_NET_WM_WINDOW_OPACITY"});
  };
  // Opaque: no opacity, or all of it.
  const auto opaque = [&opacity] {
    const QString value = opacity();
    return value.contains("not found") || value.contains("= 4294967295");
  };
  EXPECT_TRUE(opacity().contains("not found")) << "opaque until the first focus change";

  // A click on the tile gives it the focus: opaque.
  const QPoint onTile(kTileLeft + 12, kTileTop + 20);
  Xdotool({"mousemove", QString::number(onTile.x()), QString::number(onTile.y()), "click", "1"});
  // Another program takes the focus: translucent, 168 of 255.
  const QString browser = VisibleWindow("Quillbox Browser");
  ASSERT_FALSE(browser.isEmpty());
  Xdotool({"windowfocus", browser});
  EXPECT_TRUE(WaitFor([&] { return opacity().contains("= 2829625512"); }, 20000))
      << opacity().toStdString();
  KeepScreenshot(Screen(), SCREENSHOT_DIR, "tile_without_focus");
  Xdotool({"mousemove", QString::number(onTile.x()), QString::number(onTile.y()), "click", "1"});
  EXPECT_TRUE(WaitFor(opaque, 20000)) << opacity().toStdString();
  KeepScreenshot(Screen(), SCREENSHOT_DIR, "tile_with_focus");

  // Dragged by its top strip: 100 to the left and 50 up.
  const QPoint onStrip(kTileLeft + 12, kTileTop + 3);
  Xdotool({"mousemove", QString::number(onStrip.x()), QString::number(onStrip.y()), "mousedown", "1"});
  GlideTo(onStrip, onStrip - QPoint(100, 50));
  Xdotool({"mouseup", "1"});
  EXPECT_TRUE(WaitFor([&] {
    return RunTool("xdotool", {"getwindowgeometry", tile}).contains("Position: 1100,850");
  }, 20000)) << RunTool("xdotool", {"getwindowgeometry", tile}).toStdString();
  EXPECT_FALSE(fs::exists(Book())) << "moving the tile saved a page";

  // Exit keeps the new place.
  ASSERT_TRUE(PostMessage(FindWindow(nullptr, kTaskdockWindowText), WM_COMMAND, kCommandExit, 0));
  ASSERT_TRUE(taskdock_.waitForFinished(30000));
  EXPECT_EQ(GetPrivateProfileInt("DragAndDropWnd", "Left", -1, SettingsFile().c_str()), 1100);
  EXPECT_EQ(GetPrivateProfileInt("DragAndDropWnd", "Top", -1, SettingsFile().c_str()), 850);
}

INSTANTIATE_TEST_SUITE_P(MainApplication, TileGestureOnX11, testing::Bool(),
                         [](const auto& info) {
                           return std::string(info.param ? "With" : "Without");
                         });

}  // namespace
