// End to end, under X: the taskbar band in the desk bar of the real browser host (View, Desk bar,
// by the keyboard), driven with xdotool as a person would. The target gesture from the band onto
// the host's page area saves that page into the default target; a gesture released anywhere else
// saves nothing and leaves no frame on the screen. A link dragged from another X client (a drag
// source program of the tests) and dropped on the band becomes a task in the real Taskdock.
#include "outside/quillbox_api/book_file.h"
#include "platform/input/window_functions.h"
#include "platform/profile/profile.h"
#include "platform/ui/message_box_log.h"
#include "platform/windows/window_station.h"
#include "shared_capture/document_access/document_access.h"
#include "shared_capture/settings/settings.h"
#include "shared_capture/task_handover/task_handover.h"
#include "task_manager/app/taskdock_messages.h"
#include "tests/e2e/taskdock_process.h"
#include "tests/outside/quillbox_app/saver_test_support.h"
#include "tests/platform/html/capture/fixture_site.h"
#include "tests/shared_capture/document_access/document_title.h"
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
#include <functional>
#include <iostream>
#include <memory>

namespace {

namespace fs = std::filesystem;
using namespace x11_gesture;

// Right of the browser's frame (1100 wide) and below the desk bar beside it.
const QPoint kDesktop(1190, 600);

QHash<QString, qbx::capture::test::SiteFile> Site() {
  QHash<QString, qbx::capture::test::SiteFile> site;
  site["/page.html"] = {"text/html; charset=utf-8",
                        "<html><head><title>Band target</title></head>"
                        "<body style='margin:0'><p>words the band keeps</p>"
                        "<img src='dot.png' width=200 height=200></body></html>"};
  site["/dot.png"] = {"image/png", qbx::capture::test::SolidPng(Qt::darkBlue)};
  return site;
}

class TaskbarBandOnX11 : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "needs an X server";
    server_ = std::make_unique<qbx::capture::test::FixtureServer>(Site());
    ASSERT_TRUE(server_->Start());
    programs_ = fs::path(std::getenv("TMPDIR")) /
                testing::UnitTest::GetInstance()->current_test_info()->name();
    qbx::test_support::MakeProgramFolder(programs_, {"QuillboxBrowser.exe", "QuillboxExpress.dll",
                                                     "QuillboxAPI.DLL", "QuillboxAPI.en.ini",
                                                     "Taskdock.exe"});
    ASSERT_EQ(qbx::test_support::RegisterLibrary(programs_, "QuillboxExpress.dll"), 0);
    const std::string settings = SettingsFile();
    // Paused, so a dropped task stays in the list that the exit saves; no book is asked for.
    WritePrivateProfileString("Common", "Running", "0", settings.c_str());
    WritePrivateProfileString("Common", "PromptSelectBook", "0", settings.c_str());
  }
  void TearDown() override {
    Xdotool({"mouseup", "1"});
    for (QProcess* process : {&source_, &taskdock_, &host_}) qbx::test_support::StopProcess(*process);
  }

  void Start(QProcess& process, const QString& program, const QStringList& args,
             const std::string& log) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QBX_MESSAGE_BOX_LOG", QString::fromStdString(MessageLog()));
    process.setProcessEnvironment(environment);
    process.setProgram(program);
    process.setArguments(args);
    process.setStandardErrorFile(QString::fromStdString((programs_ / log).string()));
    process.start();
    ASSERT_TRUE(process.waitForStarted(10000));
  }

  // The host showing the page with its desk bar open; answers the page area and sets `band_`.
  HWND StartHostWithDeskBar() {
    Start(host_, QString::fromStdString((programs_ / "QuillboxBrowser.exe").string()),
          {server_->Url("/page.html")}, "host.log");
    const HWND content = WaitForPageArea("Band target");
    if (!content) {
      ADD_FAILURE() << "the browser host shows no page";
      return nullptr;
    }
    const QString frame = VisibleWindow("Quillbox Browser");
    Xdotool({"windowfocus", "--sync", frame});
    Xdotool({"key", "--delay", "80", "alt+v", "d"});
    // The band's window is dialog 1002, a "#32770" of the host, once the desk bar shows it.
    if (!WaitFor([&] {
          band_ = Rect(FindWindow("#32770", nullptr));
          return !band_.isEmpty() && band_.height() >= 20;
        }, 30000)) {
      ADD_FAILURE() << "no taskbar band in the desk bar\n" << Log("host.log");
      return nullptr;
    }
    QThread::msleep(500);  // the bar shown and painted
    return content;
  }

  QPoint OnTargetSquare() const { return band_.topLeft() + QPoint(8, band_.height() / 2); }

  std::string Book() const { return BooksFolder() + "QuillboxExpress.book"; }
  std::vector<book::Node> Articles() const {
    return fs::exists(Book()) ? qbx::saver::test::Articles(Book()) : std::vector<book::Node>{};
  }
  std::string MessageLog() const { return (programs_ / "messages.log").string(); }
  std::string Log(const std::string& name) const {
    std::ifstream in(programs_ / name);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::unique_ptr<qbx::capture::test::FixtureServer> server_;
  fs::path programs_;
  QRect band_;
  QProcess host_;
  QProcess taskdock_;
  QProcess source_;
};

TEST_F(TaskbarBandOnX11, TheGestureOntoThePageAreaSavesThatPageAndReleasingElsewhereNothing) {
  const HWND content = StartHostWithDeskBar();
  ASSERT_NE(content, nullptr);
  const QRect page = Rect(content);
  ASSERT_FALSE(page.isEmpty());
  const QPoint overPage = page.center();
  ASSERT_FALSE(page.contains(kDesktop));
  ASSERT_FALSE(band_.contains(kDesktop));
  ASSERT_FALSE(FrameOnScreen(Screen(), page));
  KeepScreenshot(Screen(), SCREENSHOT_DIR, "browser_desk_bar_with_taskbar_band");

  // A press beside the target square starts nothing: dragged over the page, no frame.
  const QPoint besideSquare = band_.topLeft() + QPoint(band_.height() + 20, band_.height() / 2);
  Xdotool({"mousemove", QString::number(besideSquare.x()), QString::number(besideSquare.y()),
           "mousedown", "1"});
  GlideTo(besideSquare, overPage);
  QThread::msleep(300);
  EXPECT_FALSE(FrameOnScreen(Screen(), page)) << "a press outside the square framed the page";
  Xdotool({"mouseup", "1"});

  // From the square onto the page, then away onto the desktop, and released there.
  GlideTo(overPage, OnTargetSquare());
  Xdotool({"mousedown", "1"});
  GlideTo(OnTargetSquare(), overPage);
  ASSERT_TRUE(WaitFor([&] { return FrameOnScreen(Screen(), page); }, 20000)) << "no frame";
  GlideTo(overPage, kDesktop);
  EXPECT_TRUE(WaitFor([&] { return !FrameOnScreen(Screen(), page); }, 20000))
      << "the frame stayed after the pointer left the page";
  Xdotool({"mouseup", "1"});
  QThread::msleep(500);
  EXPECT_TRUE(Articles().empty()) << "a release beside the page saved it";

  // Released over the page. A host slower than a document request waits (1000 ms) yields no
  // document and the gesture saves nothing; under load the gesture is then made once more.
  std::vector<book::Node> articles;
  bool saved = false;
  for (int attempt = 1; attempt <= 3 && !saved; ++attempt) {
    GlideTo(kDesktop, OnTargetSquare());
    Xdotool({"mousedown", "1"});
    GlideTo(OnTargetSquare(), overPage);
    ASSERT_TRUE(WaitFor([&] { return FrameOnScreen(Screen(), page); }, 20000));
    if (attempt == 1) KeepScreenshot(Screen(), SCREENSHOT_DIR, "taskbar_band_gesture_frame_over_browser");
    Xdotool({"mouseup", "1"});
    EXPECT_TRUE(WaitFor([&] { return !FrameOnScreen(Screen(), page); }, 20000))
        << "a frame is left on the screen";
    saved = WaitFor([&] {
      return !(articles = Articles()).empty() || !ReadMessageBoxLog(MessageLog()).empty();
    }, 20000);
    if (!saved) std::cerr << "gesture " << attempt << " saved nothing\n";
  }
  for (const MessageBoxRecord& box : ReadMessageBoxLog(MessageLog()))
    ADD_FAILURE() << "message box: " << box.text;
  ASSERT_TRUE(saved && !articles.empty()) << "nothing saved into " << Book() << "\n"
                                          << Log("host.log");
  ASSERT_EQ(articles.size(), 1u);
  EXPECT_EQ(articles[0].name, "Band target");
  EXPECT_EQ(articles[0].parentId, 0) << "the default target";
  auto file = book::BookFile::Open(Book(), book::OpenMode::kExistingOnly);
  ASSERT_TRUE(file);
  const auto article = file->LoadArticle(articles[0].id);
  ASSERT_TRUE(article);
  EXPECT_NE(article->markup.find("words the band keeps"), std::string::npos);
  EXPECT_EQ(article->url, server_->Url("/page.html").toStdString());
  EXPECT_EQ(host_.state(), QProcess::Running);
}

TEST_F(TaskbarBandOnX11, ALinkDraggedFromAnotherProgramOntoTheBandBecomesATaskInTaskdock) {
  Start(taskdock_, QString::fromStdString((programs_ / "Taskdock.exe").string()), {},
        "taskdock.log");
  ASSERT_TRUE(WaitFor([] { return FindWindow(nullptr, kTaskdockWindowText) != nullptr; }));
  ASSERT_NE(StartHostWithDeskBar(), nullptr);

  const QString link = server_->Url("/dropped.html");
  const QPoint sourceAt(1150, 300);
  Start(source_, DRAG_SOURCE, {QString::number(sourceAt.x()), QString::number(sourceAt.y()), link},
        "drag-source.log");
  const QString sourceWindow = [] {
    QString found;
    WaitFor([&] {
      found = RunTool("xdotool", {"search", "--onlyvisible", "--name", "Drag source"});
      return !found.isEmpty();
    }, 30000);
    return found.section('\n', 0, 0);
  }();
  ASSERT_FALSE(sourceWindow.isEmpty()) << "the drag source shows no window";
  QThread::msleep(300);

  const QPoint onSource = sourceAt + QPoint(40, 40);
  const QPoint onBand = band_.center();
  Xdotool({"mousemove", QString::number(onSource.x()), QString::number(onSource.y()), "mousedown",
           "1"});
  QThread::msleep(200);
  GlideTo(onSource, onBand);
  QThread::msleep(300);
  Xdotool({"mousemove", QString::number(onBand.x() + 1), QString::number(onBand.y())});
  QThread::msleep(300);
  Xdotool({"mouseup", "1"});
  QString effect;
  ASSERT_TRUE(WaitFor([&] {
    effect += QString::fromUtf8(source_.readAllStandardOutput());
    return effect.contains('\n');
  }, 20000)) << "the drag never ended";
  EXPECT_EQ(effect.trimmed(), "copy") << "the band did not take the drop with the copy effect";

  // The band reads the text from the source, writes the hand-off file, sets the registry value
  // and tells Taskdock, in one go; Taskdock takes it when the value is gone.
  const fs::path handOff = fs::path(TempFolder()) / "addlink.qtl";
  ASSERT_TRUE(WaitFor([&] { return fs::exists(handOff); }, 20000)) << "nothing handed over";
  QThread::msleep(1000);
  ASSERT_TRUE(WaitFor([] { return !HandOverWaiting(); }, 20000)) << "Taskdock never took it";
  ASSERT_TRUE(PostMessage(FindWindow(nullptr, kTaskdockWindowText), WM_COMMAND, kCommandExit, 0));
  ASSERT_TRUE(taskdock_.waitForFinished(30000));
  EXPECT_EQ(e2e::TaskUrls(e2e::AutomaticTaskFile()), std::vector<std::string>{link.toStdString()})
      << Log("host.log");
  for (const MessageBoxRecord& box : ReadMessageBoxLog(MessageLog()))
    ADD_FAILURE() << "message box: " << box.text;
}

}  // namespace
