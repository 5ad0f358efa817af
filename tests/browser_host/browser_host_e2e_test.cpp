// End to end, under X: the real browser host of a program folder of the test's own shows a page
// of a local site with the real toolbar library's band, loaded through the registry; the
// toolbar's "Save current page..." stores the page into a book, with the main application's saver
// or without it; bad band registrations leave the host showing pages.
#include "browser_host/host_page.h"
#include "browser_toolbar/server/band_classes.h"
#include "outside/quillbox_api/article_extractor.h"
#include "platform/html/capture/quiet_page.h"
#include "platform/html/capture/script_runner.h"
#include "platform/html/html_document.h"
#include "platform/input/window_functions.h"
#include "platform/registry/registry.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_box_log.h"
#include "platform/windows/window_station.h"
#include "shared_capture/document_access/document_access.h"
#include "shared_capture/settings/settings.h"
#include "tests/outside/quillbox_app/saver_test_support.h"
#include "tests/shared_capture/document_access/document_title.h"
#include "tests/platform/html/capture/fixture_site.h"
#include "tests/platform/html/capture/web_test_support.h"
#include "tests/browser_host/host_test_support.h"
#include "tests/browser_host/stored_page_offline.h"
#include "tests/support/program_folder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QWebEngineProfile>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;
using qbx::capture::PumpEvents;

constexpr char kReflectorClass[] = "ExpressToolBarClass";
constexpr char kBrowserFrameClass[] = "IEFrame";

using qbx::capture::test::WaitFor;
void WriteRegistryText(HKEY root, const std::string& subkey, const char* name, const std::string& data) {
  ASSERT_TRUE(WriteRegText(root, subkey.c_str(), name, data.c_str()));
}

class BrowserHostTest : public testing::Test {
 protected:
  void SetUp() override {
    auto site = qbx::test_support::UnattendedFixtureSite();
    ASSERT_FALSE(site.isEmpty());
    // A page whose middle paragraph is selected as it loads.
    site["/selection.html"] = {"text/html", R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Selection page</title></head><body>
<p id="before">Leading paragraph</p>
<p id="chosen">Chosen <b>words</b></p>
<p id="after">Trailing paragraph</p>
<script>window.getSelection().selectAllChildren(document.getElementById('chosen'));</script>
</body></html>)html"};
    // A page that asks for an answer in an alert once it has loaded.
    site["/asking.html"] = {"text/html", R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Asking page</title></head><body>
<p>Asking text</p>
<script>addEventListener('load', function () { setTimeout(function () { alert('Answer me'); }, 50); });</script>
</body></html>)html"};
    // A page that asks twice and shows the answers in its title.
    site["/dialogs.html"] = {"text/html", R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Dialogs page</title></head><body>
<script>addEventListener('load', function () { setTimeout(function () {
  var sure = confirm('Sure?');
  var name = prompt('Name?', 'given');
  document.title = 'answered ' + sure + ' ' + name;
}, 50); });</script>
</body></html>)html"};
    server_ = std::make_unique<qbx::capture::test::FixtureServer>(site);
    ASSERT_TRUE(server_->Start());
    // Books of their own too: what an earlier test saved is not this test's article.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(BooksFolder(), error)) fs::remove_all(entry.path());
    // A program folder for each test: what one test puts there is not another's.
    programs_ = fs::path(std::getenv("TMPDIR")) /
                testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  void TearDown() override {
    qbx::test_support::StopProcess(host_);
  }

  // The host, the toolbar library and the book library; with the main application and its saver
  // when asked. The toolbar library is registered as building or installing the folder does.
  void MakeProgramFolder(bool withMainApplication) {
    std::vector<std::string> files = {"QuillboxBrowser.exe", "QuillboxExpress.dll",
                                      "QuillboxAPI.DLL", "QuillboxAPI.en.ini"};
    if (withMainApplication) {
      files.push_back("Quillbox.exe");
      files.push_back("QuillboxSaver.DLL");
    }
    qbx::test_support::MakeProgramFolder(programs_, files);
    ASSERT_EQ(qbx::test_support::RegisterLibrary(programs_, "QuillboxExpress.dll"), 0);
    if (withMainApplication) {
      ASSERT_EQ(qbx::test_support::RegisterLibrary(programs_, "QuillboxSaver.DLL"), 0);
    }
  }

  void StartHost(const QString& address) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QBX_MESSAGE_BOX_LOG", messageLog());
    host_.setProcessEnvironment(environment);
    host_.setProgram(QString::fromStdString((programs_ / "QuillboxBrowser.exe").string()));
    host_.setArguments({address});
    // The engine writes much on its streams: into files, so that a full pipe never stops the host.
    host_.setStandardOutputFile(QProcess::nullDevice());
    host_.setStandardErrorFile(errorLog());
    host_.start();
    ASSERT_TRUE(host_.waitForStarted(10000));
  }
  QString errorLog() const { return QString::fromStdString((programs_ / "host-errors.log").string()); }
  QString HostErrors() const {
    QFile file(errorLog());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  QString messageLog() const { return QString::fromStdString((programs_ / "messages.log").string()); }

  // Waits until the host's frame shows the fixture page's title; answers its page area.
  HWND WaitForFixturePage() {
    if (!WaitFor([] { return FindWindow(nullptr, "Fixture page - Quillbox Browser") != nullptr; },
                 60000)) {
      return nullptr;
    }
    return FindWindow(kContentWindowClass, nullptr);
  }

  HWND WaitForToolbar() {
    HWND reflector = nullptr;
    WaitFor([&] { return (reflector = FindWindow(kReflectorClass, nullptr)) != nullptr; }, 30000);
    return reflector;
  }

  // The message boxes the host has shown, once there is one (none when none came in time).
  std::vector<MessageBoxRecord> WaitForMessageBoxes(int limitMs) {
    std::vector<MessageBoxRecord> boxes;
    WaitFor([&] {
      boxes = ReadMessageBoxLog(messageLog().toStdString());
      return !boxes.empty();
    }, limitMs);
    return boxes;
  }

  std::vector<book::Node> WaitForArticles(const std::string& book) {
    std::vector<book::Node> articles;
    WaitFor([&] {
      articles = fs::exists(book) ? qbx::saver::test::Articles(book) : std::vector<book::Node>{};
      return !articles.empty();
    }, 60000);
    return articles;
  }

  // Reads the article back with the site gone and no network: every picture of the page, of its
  // frames and of its style sheets shows.
  void ExpectReadableOffline(const std::string& book, std::int32_t articleId) {
    server_->Stop();
    const auto reading =
        qbx::test_support::ReadStoredPageOffline(book, articleId, (programs_ / "read.html").string());
    ASSERT_TRUE(reading.loaded);
    EXPECT_EQ(reading.picturesShown, QVariantList({true, true, true})) << "images, frames, style-sheet image";
    EXPECT_TRUE(reading.blockedRequests.isEmpty()) << reading.blockedRequests.join(' ').toStdString();
  }

  std::unique_ptr<qbx::capture::test::FixtureServer> server_;
  fs::path programs_;
  QProcess host_;
};

TEST_F(BrowserHostTest, SaveCurrentPageWithTheMainApplicationStoresAPageThatReadsOffline) {
  MakeProgramFolder(true);
  StartHost(server_->Url("/index.html"));
  const HWND content = WaitForFixturePage();
  ASSERT_NE(content, nullptr) << HostErrors().toStdString();
  const HWND reflector = WaitForToolbar();
  ASSERT_NE(reflector, nullptr) << "the toolbar band is shown without any set-up";
  EXPECT_TRUE(WaitFor([&] { return DocumentTitle(content) == "Fixture page"; }, 20000))
      << "the page area answers for its document";
  // The page area lies inside the frame, published with it as its parent and with its place on
  // the screen, so gestures and hot keys that start from a point find it.
  const HWND frame = FindWindow(kBrowserFrameClass, nullptr);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(WaitFor([&] { return GetParent(content) == frame; }, 20000));
  RECT page{}, whole{};
  ASSERT_TRUE(GetWindowRect(content, &page));
  ASSERT_TRUE(GetWindowRect(frame, &whole));
  EXPECT_GT(page.right - page.left, 100);
  EXPECT_GT(page.bottom - page.top, 100);
  EXPECT_TRUE(page.left >= whole.left && page.right <= whole.right && page.top > whole.top &&
              page.bottom <= whole.bottom)
      << "page " << page.left << "," << page.top << "-" << page.right << "," << page.bottom
      << " frame " << whole.left << "," << whole.top << "-" << whole.right << "," << whole.bottom;

  ASSERT_TRUE(PostMessage(reflector, WM_COMMAND, 32781, 0));
  const std::string book = BooksFolder() + "Quillbox.book";  // the main application's default book
  const auto articles = WaitForArticles(book);
  ASSERT_EQ(articles.size(), 1u);
  EXPECT_EQ(articles[0].name, "Fixture page");
  ExpectReadableOffline(book, articles[0].id);
}

TEST_F(BrowserHostTest, SaveSelectionStoresOnlyTheSelection) {
  MakeProgramFolder(true);
  StartHost(server_->Url("/selection.html"));
  ASSERT_TRUE(WaitFor([] { return FindWindow(nullptr, "Selection page - Quillbox Browser") != nullptr; },
                      60000))
      << HostErrors().toStdString();
  const HWND reflector = WaitForToolbar();
  ASSERT_NE(reflector, nullptr);

  ASSERT_TRUE(PostMessage(reflector, WM_COMMAND, 32794, 0));  // "Save selection"
  const std::string book = BooksFolder() + "Quillbox.book";
  const auto articles = WaitForArticles(book);
  ASSERT_EQ(articles.size(), 1u);
  auto file = book::BookFile::Open(book, book::OpenMode::kExistingOnly);
  ASSERT_TRUE(file);
  const auto article = file->LoadArticle(articles[0].id);
  ASSERT_TRUE(article);
  EXPECT_NE(article->markup.find("Chosen <b>words</b>"), std::string::npos) << article->markup;
  for (const char* outside : {"Leading paragraph", "Trailing paragraph", "getSelection"}) {
    EXPECT_EQ(article->markup.find(outside), std::string::npos) << outside << "\n" << article->markup;
  }
}

// While the page waits for an answer in its alert, its scripts stand still: a save is refused at
// once with a message (once for that dialog), the host goes on answering, and once the dialog is
// answered the page saves.
TEST_F(BrowserHostTest, ASaveWhileThePageShowsADialogIsRefusedAtOnceAndWorksOnceAnswered) {
  MakeProgramFolder(false);
  StartHost(server_->Url("/asking.html"));
  const HWND reflector = WaitForToolbar();
  ASSERT_NE(reflector, nullptr) << HostErrors().toStdString();
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (dialog = FindWindow(kPageDialogClass, nullptr)) != nullptr; },
                      60000));
  EXPECT_EQ(GetWindowText(dialog), "The page at 127.0.0.1 says");
  // Another program asking the page area for its document gets none; the host does not set out
  // on the snapshot's scripts, which a page that shows a dialog cannot run (see below).
  const HWND content = FindWindow(kContentWindowClass, nullptr);
  ASSERT_NE(content, nullptr);
  IHTMLDocument2* document = nullptr;
  EXPECT_FALSE(DocumentFromWindow(content, &document));
  EXPECT_EQ(document, nullptr);

  ASSERT_TRUE(PostMessage(reflector, WM_COMMAND, 32781, 0));
  const std::vector<MessageBoxRecord> boxes = WaitForMessageBoxes(30000);
  ASSERT_FALSE(boxes.empty()) << "the save waited on the page instead of saying why it cannot";
  EXPECT_EQ(boxes[0].text, kPageWaitsForDialogText);
  LRESULT answer = 0;
  EXPECT_TRUE(SendMessageTimeout(FindWindow(kBrowserFrameClass, nullptr), WM_NULL, 0, 0,
                                 SMTO_ABORTIFHUNG, 5000, &answer))
      << "the host answers while the dialog is open";
  const std::string book = BooksFolder() + "QuillboxExpress.book";
  EXPECT_FALSE(fs::exists(book) && !qbx::saver::test::Articles(book).empty());

  // Asked again for the same dialog: refused without another box. Then the dialog is answered.
  ASSERT_TRUE(PostMessage(reflector, WM_COMMAND, 32781, 0));
  ASSERT_TRUE(PostMessage(dialog, WM_COMMAND, IDOK, 0));
  // Answered, the dialog goes at once: nothing of the requests above holds the host in a wait
  // for the page (a snapshot's script would, for its 10 s time-out).
  ASSERT_TRUE(WaitFor([] { return FindWindow(kPageDialogClass, nullptr) == nullptr; }, 8000));
  ASSERT_TRUE(PostMessage(reflector, WM_COMMAND, 32781, 0));
  const auto articles = WaitForArticles(book);
  ASSERT_EQ(articles.size(), 1u) << HostErrors().toStdString();
  EXPECT_EQ(articles[0].name, "Asking page");
  EXPECT_EQ(ReadMessageBoxLog(messageLog().toStdString()).size(), 1u);
}

// The page's dialogs are windows of the window station that another program can answer as their
// buttons would: Cancel to the confirm, OK to the prompt with its given text.
TEST_F(BrowserHostTest, ThePagesDialogsArePublishedAndAnsweredByTheirCommands) {
  MakeProgramFolder(false);
  StartHost(server_->Url("/dialogs.html"));
  HWND confirm = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (confirm = FindWindow(kPageDialogClass, nullptr)) != nullptr; },
                      60000))
      << HostErrors().toStdString();
  ASSERT_TRUE(PostMessage(confirm, WM_COMMAND, IDCANCEL, 0));
  HWND prompt = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    prompt = FindWindow(kPageDialogClass, nullptr);
    return prompt != nullptr && prompt != confirm;
  }, 20000));
  ASSERT_TRUE(PostMessage(prompt, WM_COMMAND, IDOK, 0));
  EXPECT_TRUE(WaitFor([] {
    return FindWindow(nullptr, "answered false given - Quillbox Browser") != nullptr;
  }, 20000));
  EXPECT_EQ(FindWindow(kPageDialogClass, nullptr), nullptr);
}

TEST_F(BrowserHostTest, SaveCurrentPageWithoutTheMainApplicationGoesIntoTheDefaultTarget) {
  MakeProgramFolder(false);
  StartHost(server_->Url("/index.html"));
  ASSERT_NE(WaitForFixturePage(), nullptr) << HostErrors().toStdString();
  const HWND reflector = WaitForToolbar();
  ASSERT_NE(reflector, nullptr);

  ASSERT_TRUE(PostMessage(reflector, WM_COMMAND, 32781, 0));
  const std::string book = BooksFolder() + "QuillboxExpress.book";
  const auto articles = WaitForArticles(book);
  ASSERT_EQ(articles.size(), 1u) << HostErrors().toStdString();
  EXPECT_EQ(articles[0].parentId, 0);
  ExpectReadableOffline(book, articles[0].id);
  EXPECT_TRUE(ReadMessageBoxLog(messageLog().toStdString()).empty());
}

TEST_F(BrowserHostTest, ARefusedSaveWithoutTheMainApplicationSaysSoOnce) {
  MakeProgramFolder(false);
  // The configured default book exists but is no book: the book library refuses the save.
  const std::string notABook = (programs_ / "not-a-book.book").string();
  std::ofstream(notABook) << "this is not a book";
  ASSERT_TRUE(WriteText(SettingsFile(), "Common", "DefaultBookFileName", notABook.c_str()));
  StartHost(server_->Url("/index.html"));
  ASSERT_NE(WaitForFixturePage(), nullptr);
  const HWND reflector = WaitForToolbar();
  ASSERT_NE(reflector, nullptr);

  ASSERT_TRUE(PostMessage(reflector, WM_COMMAND, 32781, 0));
  const std::vector<MessageBoxRecord> boxes = WaitForMessageBoxes(60000);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Cannot save the web page into the book.");
}

TEST_F(BrowserHostTest, BadToolbarRegistrationsAreSkippedAndReportedOnceEach) {
  MakeProgramFolder(false);
  const std::string missing = "{0BAD0001-0000-4000-8000-000000000001}";
  const std::string notALibrary = "{0BAD0002-0000-4000-8000-000000000002}";
  const std::string notServed = "{0BAD0003-0000-4000-8000-000000000003}";
  WriteRegistryText(HKEY_CLASSES_ROOT, "CLSID\\" + missing + "\\InprocServer32", nullptr,
                    (programs_ / "Gone.dll").string());
  std::ofstream(programs_ / "Text.dll") << "not a library";
  WriteRegistryText(HKEY_CLASSES_ROOT, "CLSID\\" + notALibrary + "\\InprocServer32", nullptr,
                    (programs_ / "Text.dll").string());
  WriteRegistryText(HKEY_CLASSES_ROOT, "CLSID\\" + notServed + "\\InprocServer32", nullptr,
                    (programs_ / "QuillboxExpress.dll").string());
  const BYTE zeros[4] = {};
  for (const std::string& name : {missing, notALibrary, notServed, std::string("garbage"),
                                  std::string("{not-a-guid}"), std::string()}) {
    ASSERT_TRUE(WriteRegBinary(HKEY_LOCAL_MACHINE, kBrowserToolbarKey, name.c_str(), zeros, 4));
  }

  StartHost(server_->Url("/index.html"));
  ASSERT_NE(WaitForFixturePage(), nullptr) << "the host shows pages all the same";
  ASSERT_NE(WaitForToolbar(), nullptr) << "the good toolbar is still shown";
  host_.terminate();
  ASSERT_TRUE(host_.waitForFinished(20000));
  const QString errors = HostErrors();
  for (const std::string& clsid : {missing, notALibrary, notServed}) {
    EXPECT_EQ(errors.count(QString::fromStdString(clsid)), 1) << clsid << "\n" << errors.toStdString();
  }
  EXPECT_TRUE(errors.contains("its library is missing"));
  EXPECT_TRUE(errors.contains("its library cannot be loaded"));
  EXPECT_FALSE(errors.contains("garbage"));
}

TEST_F(BrowserHostTest, ARendererCrashLeavesHostAndToolbarUsable) {
  MakeProgramFolder(false);
  StartHost(server_->Url("/index.html"));
  ASSERT_NE(WaitForFixturePage(), nullptr);
  ASSERT_NE(WaitForToolbar(), nullptr);
  // The page's render processes are forked by the engine's zygote, a child of the host: every
  // grandchild of the host is one.
  const auto parentOf = [](int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("PPid:", 0) == 0) return std::stoi(line.substr(5));
    }
    return 0;
  };
  int killed = 0;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const int pid = std::stoi(name);
    const int parent = parentOf(pid);
    if (parent > 1 && parentOf(parent) == host_.processId() && ::kill(pid, SIGKILL) == 0) ++killed;
  }
  ASSERT_GT(killed, 0);
  PumpEvents(2000);
  EXPECT_EQ(host_.state(), QProcess::Running);
  const HWND reflector = FindWindow(kReflectorClass, nullptr);
  ASSERT_NE(reflector, nullptr);
  // The toolbar still takes its commands; the host still answers.
  EXPECT_TRUE(PostMessage(reflector, WM_COMMAND, 32781, 0));
  PumpEvents(3000);
  EXPECT_EQ(host_.state(), QProcess::Running);
  EXPECT_NE(FindWindow(kContentWindowClass, nullptr), nullptr);
}

}  // namespace
