// Captures the fixture site from a live page, stops the server, and shows the written page offline
// in a fresh browser profile that refuses every network request.
#include "platform/html/capture/page_capturer.h"
#include "platform/html/capture/quiet_page.h"
#include "platform/html/capture/script_runner.h"
#include "tests/platform/html/capture/fixture_site.h"
#include "tests/platform/html/capture/web_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace qbx::capture {
namespace {

using test::FixtureServer;
using test::FixtureSite;
using test::LoadAndWait;
using test::OfflineGuard;

// Reports every image of the page and of its frames as "id=naturalWidth", and the style sheets'
// background images as the browser resolved them.
const char kInspectScript[] = R"JS(
(function () {
  function images(doc) {
    return Array.prototype.map.call(doc.images, function (i) {
      return (i.id || i.getAttribute('src')) + '=' + i.naturalWidth;
    });
  }
  var out = { images: images(document), frames: [] };
  document.querySelectorAll('iframe').forEach(function (f) {
    try { out.frames.push(images(f.contentDocument).join(' ')); } catch (e) { out.frames.push('unreachable'); }
  });
  out.background = getComputedStyle(document.body).backgroundImage;
  out.box = getComputedStyle(document.querySelector('.box')).backgroundImage;
  out.inline = getComputedStyle(document.querySelector('.inline')).backgroundImage;
  return out;
})()
)JS";

// Loads the background images named by the computed styles and answers "loaded" once both did.
const char kStartBackgroundCheck[] = R"JS(
(function () {
  window.backgroundState = [];
  [document.body, document.querySelector('.box')].forEach(function (el, n) {
    var m = /url\("?([^")]*)"?\)/.exec(getComputedStyle(el).backgroundImage);
    window.backgroundState[n] = m ? 'pending' : 'none';
    if (!m) return;
    var probe = new Image();
    probe.onload = function () { window.backgroundState[n] = probe.naturalWidth > 0 ? 'loaded' : 'empty'; };
    probe.onerror = function () { window.backgroundState[n] = 'failed'; };
    probe.src = m[1];
  });
  return true;
})()
)JS";

QString BackgroundState(QWebEnginePage& page) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto state = RunScriptAndWait(page, "window.backgroundState.join(',')");
    if (state && !state->toString().contains("pending")) return state->toString();
    PumpEvents(50);
  }
  return "timed out";
}

class LiveCaptureTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    ASSERT_TRUE(folder_.isValid());
  }

  FixtureServer server_{FixtureSite()};
  QTemporaryDir folder_;
};

TEST_F(LiveCaptureTest, CapturedPageShowsOfflineWithEveryImageAndStyle) {
  QWebEngineProfile liveProfile;
  QuietPage live(&liveProfile);
  // Shown in a window of a usual size, the engine defers the lazy image below the first screen.
  QWebEngineView view;
  test::ShowInWindow(view, live);
  ASSERT_TRUE(LoadAndWait(live, QUrl(server_.Url("/index.html"))));
  PumpEvents(300);
  EXPECT_FALSE(server_.Requests().contains("/img/lazy.png"));
  EXPECT_FALSE(server_.Requests().contains("/img/scrolled.png"));

  // The page's dialogs were answered without a window: alert OK, confirm No, no pop-up.
  EXPECT_EQ(live.Answered(), QStringList({"alert: hello", "confirm: sure?", "window"}));
  EXPECT_EQ(live.title(), "Fixture page no");

  // A host's own download handler can tell the capture's request from a user's save.
  QList<bool> seenByHost;
  QObject::connect(&liveProfile, &QWebEngineProfile::downloadRequested,
                   [&](QWebEngineDownloadRequest* d) { seenByHost << IsCaptureDownload(d); });
  QString error;
  const auto archive = CapturePage(live, &error);
  ASSERT_TRUE(archive) << error.toStdString();
  live.save(folder_.filePath("users-own.mhtml"), QWebEngineDownloadRequest::MimeHtmlSaveFormat);
  for (int wait = 0; wait < 100 && seenByHost.size() < 2; ++wait) PumpEvents(50);
  EXPECT_EQ(seenByHost, QList<bool>({true, false}));
  EXPECT_EQ(archive->url, server_.Url("/index.html"));
  EXPECT_EQ(archive->title, "Fixture page no");
  server_.Stop();
  const auto font = std::find_if(archive->resources.begin(), archive->resources.end(),
                                 [](const ArchivedResource& r) { return r.url.endsWith("/fonts/fixture.ttf"); });
  ASSERT_NE(font, archive->resources.end()) << "the web font of the text is stored; asked: " << server_.Requests().join(" ").toStdString();
  EXPECT_EQ(font->bytes, test::FixtureFont());
  ASSERT_FALSE(font->bytes.isEmpty());

  const LocalPage page = LocalizePage(*archive, "page_files");
  ASSERT_TRUE(WriteLocalPage(page, folder_.path(), "page.html", &error)) << error.toStdString();
  // Nothing in the written page still points at the server.
  QFile written(folder_.filePath("page.html"));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray markup = written.readAll();
  EXPECT_FALSE(markup.contains("127.0.0.1")) << markup.toStdString();
  EXPECT_FALSE(markup.contains("<script")) << "scripts would run again offline";
  const QDir files(folder_.filePath("page_files"));
  for (const QString& name : files.entryList({"*.css", "*.html"}, QDir::Files)) {
    QFile file(files.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("127.0.0.1")) << name.toStdString() << " still points at the server";
  }
  EXPECT_TRUE(files.exists("fixture.ttf"));

  QWebEngineProfile offlineProfile;
  OfflineGuard guard;
  offlineProfile.setUrlRequestInterceptor(&guard);
  QuietPage offline(&offlineProfile);
  ASSERT_TRUE(LoadAndWait(offline, QUrl::fromLocalFile(folder_.filePath("page.html"))));
  const auto found = RunScriptAndWait(offline, kInspectScript);
  ASSERT_TRUE(found);
  const QVariantMap inspected = found->toMap();
  EXPECT_EQ(inspected["images"].toStringList(), QStringList({"main=20", "picture=20", "lazy=20", "scrolled=20"}));
  // Frame images refer to their files beside the frame document.
  EXPECT_EQ(inspected["frames"].toStringList(), QStringList({"f1.png=20", "f2.png=20"}));
  EXPECT_TRUE(inspected["background"].toString().contains("page_files/bg.png"))
      << inspected["background"].toString().toStdString();
  EXPECT_TRUE(inspected["box"].toString().contains("page_files/box.png"))
      << inspected["box"].toString().toStdString();
  EXPECT_TRUE(inspected["inline"].toString().contains("page_files/inline.png"))
      << inspected["inline"].toString().toStdString();
  ASSERT_TRUE(RunScriptAndWait(offline, kStartBackgroundCheck));
  EXPECT_EQ(BackgroundState(offline), "loaded,loaded");
  EXPECT_TRUE(guard.blocked.isEmpty()) << guard.blocked.join(' ').toStdString();
  EXPECT_TRUE(offline.Answered().isEmpty()) << "the saved page ran its scripts again";
}

}  // namespace
}  // namespace qbx::capture
