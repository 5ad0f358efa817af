// End to end: the real Fetchling.exe fetches the fixture page (images, a style sheet with a
// background image and an import, two frames, an alert, a confirm and a window.open, lazy and
// script-loaded images, a web font) and hands it to the real ArticleSaver of QuillboxSaver.DLL;
// with the server stopped, the article read back from the book shows every image and style.
#include "platform/html/capture/quiet_page.h"
#include "platform/html/capture/script_runner.h"
#include "outside/quillbox_api/article_extractor.h"
#include "outside/quillbox_app/saver_registration.h"
#include "platform/profile/profile.h"
#include "shared_capture/fetch_request/fetch_request.h"
#include "shared_capture/settings/settings.h"
#include "tests/platform/html/capture/fixture_site.h"
#include "tests/platform/html/capture/web_test_support.h"
#include "tests/outside/quillbox_app/saver_test_support.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <gtest/gtest.h>

namespace qbx::saver {
namespace {

const QString kProgramFolder = QString(QBX_PROGRAM_DIR) + "/";

std::string RequestValue(const std::string& key) {
  char buffer[2048] = {};
  GetPrivateProfileString("Common", key.c_str(), "", buffer, sizeof(buffer),
                          FetchRequestFile().c_str());
  return buffer;
}

TEST(FetchAndReadOffline, FetchedPageIsSavedOnceAndShowsOfflineWithEverything) {
  ASSERT_TRUE(QFile::exists(kProgramFolder + "Fetchling.exe"));
  ASSERT_EQ(QProcess::execute(kProgramFolder + "quillbox-register", {kProgramFolder + "QuillboxSaver.DLL"}), 0);

  capture::test::FixtureServer server(capture::test::FixtureSite());
  ASSERT_TRUE(server.Start());
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string book = folder.filePath("fetched.book").toStdString();
  const std::int32_t target = test::MakeBookWithFolder(book, "Fetched");
  ASSERT_NE(target, 0);

  const std::string request = FetchRequestFile();
  const std::string url = server.Url("/index.html").toStdString();
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"DownloadURL", url}, {"Title", "Fetched fixture"}, {"BookFileName", book},
           {"SourceURL", ""}, {"Finished", "0"}, {"ProfileName", "Default"},
           {"FolderID", std::to_string(target)}})
    ASSERT_TRUE(WritePrivateProfileString("Common", key.c_str(), value.c_str(), request.c_str()));

  QProcess fetchling;
  fetchling.setProgram(kProgramFolder + "Fetchling.exe");
  fetchling.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  fetchling.start();
  ASSERT_TRUE(fetchling.waitForStarted(10000));
  // The server answers from this thread, so the event loop runs while Fetchling works.
  QDeadlineTimer deadline(90000);
  while (fetchling.state() != QProcess::NotRunning && !deadline.hasExpired()) capture::PumpEvents(50);
  ASSERT_EQ(fetchling.state(), QProcess::NotRunning) << "Fetchling did not end";
  EXPECT_EQ(RequestValue("Finished"), "1");
  server.Stop();

  const auto articles = test::Articles(book);
  ASSERT_EQ(articles.size(), 1u) << "a page with frames is saved once";
  EXPECT_EQ(articles[0].parentId, target);
  EXPECT_EQ(articles[0].name, "Fetched fixture");
  EXPECT_EQ(articles[0].url, url);

  auto file = book::BookFile::Open(book, book::OpenMode::kExistingOnly);
  const auto article = file->LoadArticle(articles[0].id);
  ASSERT_TRUE(article);
  const QString html = folder.filePath("read.html");
  ASSERT_TRUE(book::WriteArticleFiles(*article, html.toStdString()));

  QWebEngineProfile profile;
  capture::test::OfflineGuard guard;
  profile.setUrlRequestInterceptor(&guard);
  capture::QuietPage reader(&profile);
  ASSERT_TRUE(capture::test::LoadAndWait(reader, QUrl::fromLocalFile(html)));
  const auto seen = capture::RunScriptAndWait(reader, R"JS(
(function () {
  function images(doc) {
    return Array.prototype.map.call(doc.images, function (i) { return (i.id || 'frame') + '=' + i.naturalWidth; });
  }
  var out = images(document);
  document.querySelectorAll('iframe').forEach(function (f) {
    try { out = out.concat(images(f.contentDocument)); } catch (e) { out.push('unreachable'); }
  });
  [['background', document.body], ['box', document.querySelector('.box')],
   ['inline', document.querySelector('.inline')]].forEach(function (p) {
    out.push(p[0] + '=' + (p[1] ? /_files\//.test(getComputedStyle(p[1]).backgroundImage) : 'missing'));
  });
  return out;
})()
)JS");
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->toStringList(),
            QStringList({"main=20", "picture=20", "lazy=20", "scrolled=20", "frame=20", "frame=20",
                         "background=true", "box=true", "inline=true"}));
  EXPECT_TRUE(QFile::exists(folder.filePath("read_files/fixture.ttf"))) << "the text's web font";
  EXPECT_TRUE(guard.blocked.isEmpty()) << guard.blocked.join(' ').toStdString();
  EXPECT_TRUE(reader.Answered().isEmpty()) << "the stored page ran the page's scripts again";
}

}  // namespace
}  // namespace qbx::saver
