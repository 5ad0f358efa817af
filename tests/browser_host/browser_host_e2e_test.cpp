// End to end, under X: the real browser host of a program folder of the test's own shows a page
// of a local site with the real toolbar library's band, loaded through the registry; the
// toolbar's "Save current page..." stores the page into a book, with the main application's saver
// or without it; bad band registrations leave the host showing pages.
#include "browser_toolbar/server/band_classes.h"
#include "outside/quillbox_api/article_extractor.h"
#include "platform/html/capture/quiet_page.h"
#include "platform/html/capture/script_runner.h"
#include "platform/html/html_document.h"
#include "platform/registry/registry.h"
#include "platform/ui/message_box_log.h"
#include "platform/windows/window_station.h"
#include "shared_capture/document_access/document_access.h"
#include "shared_capture/settings/settings.h"
#include "tests/outside/quillbox_app/saver_test_support.h"
#include "tests/platform/html/capture/fixture_site.h"
#include "tests/platform/html/capture/web_test_support.h"
#include "tests/support/program_folder.h"

#include <QDeadlineTimer>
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

const fs::path kBuildPrograms = QBX_PROGRAM_DIR;
constexpr char kReflectorClass[] = "ExpressToolBarClass";

using qbx::capture::test::WaitFor;

std::string DocumentTitle(HWND content) {
  IHTMLDocument2* document = nullptr;
  if (!DocumentFromWindow(content, &document) || !document) return {};
  BSTR title = nullptr;
  document->get_title(&title);
  std::string text = Utf8FromBstr(title);
  SysFreeString(title);
  document->Release();
  return text;
}

void WriteRegistryText(HKEY root, const std::string& subkey, const char* name, const std::string& data) {
  ASSERT_TRUE(WriteRegText(root, subkey.c_str(), name, data.c_str()));
}

class BrowserHostTest : public testing::Test {
 protected:
  void SetUp() override {
    // The fixture site without its alert, confirm and pop-up: a browser for people shows those
    // and waits for an answer that no one gives here.
    auto site = qbx::capture::test::FixtureSite();
    QByteArray& page = site["/index.html"].body;
    const qsizetype script = page.indexOf("<script>\nalert(");
    ASSERT_GE(script, 0);
    page.remove(script, page.indexOf("</script>", script) + 9 - script);
    server_ = std::make_unique<qbx::capture::test::FixtureServer>(site);
    ASSERT_TRUE(server_->Start());
    // A program folder for each test: what one test puts there is not another's.
    programs_ = fs::path(std::getenv("TMPDIR")) /
                testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  void TearDown() override {
    if (host_.state() != QProcess::NotRunning) {
      host_.terminate();
      if (!host_.waitForFinished(10000)) host_.kill();
      host_.waitForFinished(5000);
    }
  }

  // The host, the toolbar library and the book library; with the main application and its saver
  // when asked. The toolbar library is registered as building or installing the folder does.
  void MakeProgramFolder(bool withMainApplication) {
    fs::create_directories(programs_);
    qbx::test_support::InstallPlatformLibrary(programs_);
    std::vector<std::string> files = {"QuillboxBrowser.exe", "QuillboxExpress.dll",
                                      "QuillboxAPI.DLL", "QuillboxAPI.en.ini"};
    if (withMainApplication) {
      files.push_back("Quillbox.exe");
      files.push_back("QuillboxSaver.DLL");
    }
    for (const std::string& file : files) {
      fs::copy_file(kBuildPrograms / file, programs_ / file, fs::copy_options::overwrite_existing);
    }
    Register("QuillboxExpress.dll");
    if (withMainApplication) Register("QuillboxSaver.DLL");
  }
  void Register(const std::string& library) {
    ASSERT_EQ(QProcess::execute(QString::fromStdString((kBuildPrograms / "quillbox-register").string()),
                                {QString::fromStdString((programs_ / library).string())}),
              0);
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
    auto file = book::BookFile::Open(book, book::OpenMode::kExistingOnly);
    ASSERT_TRUE(file);
    const auto article = file->LoadArticle(articleId);
    ASSERT_TRUE(article);
    const std::string html = (programs_ / "read.html").string();
    ASSERT_TRUE(book::WriteArticleFiles(*article, html));
    QWebEngineProfile profile;
    qbx::capture::test::OfflineGuard guard;
    profile.setUrlRequestInterceptor(&guard);
    qbx::capture::QuietPage reader(&profile);
    ASSERT_TRUE(qbx::capture::test::LoadAndWait(reader, QUrl::fromLocalFile(QString::fromStdString(html))));
    const auto seen = qbx::capture::RunScriptAndWait(reader, R"JS(
(function () {
  function shown(doc) {
    return Array.prototype.every.call(doc.images, function (i) { return i.naturalWidth > 0; });
  }
  var frames = Array.prototype.map.call(document.querySelectorAll('iframe'), function (f) {
    try { return f.contentDocument.images.length > 0 && shown(f.contentDocument); } catch (e) { return false; }
  });
  return [document.images.length > 0 && shown(document), frames.length > 0 && frames.every(Boolean),
          /_files\//.test(getComputedStyle(document.body).backgroundImage)];
})()
)JS");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->toList(), QVariantList({true, true, true})) << "images, frames, style-sheet image";
    EXPECT_TRUE(guard.blocked.isEmpty()) << guard.blocked.join(' ').toStdString();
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

  ASSERT_TRUE(PostMessage(reflector, WM_COMMAND, 32781, 0));
  const std::string book = BooksFolder() + "Quillbox.book";  // the main application's default book
  const auto articles = WaitForArticles(book);
  ASSERT_EQ(articles.size(), 1u);
  EXPECT_EQ(articles[0].name, "Fixture page");
  ExpectReadableOffline(book, articles[0].id);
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
  std::vector<MessageBoxRecord> boxes;
  ASSERT_TRUE(WaitFor([&] {
    boxes = ReadMessageBoxLog(messageLog().toStdString());
    return !boxes.empty();
  }, 60000));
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
