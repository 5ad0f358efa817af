// End to end, for pages whose look depends on how they are shown (the window's size, scrolling,
// scripts that run after the load, form controls set by scripts): each fixture page of
// tests/data/shown_pages is served from 127.0.0.1, fetched by the real Fetchling.exe, stored by the
// real ArticleSaver into a real book, extracted with the book library and opened offline with the
// server stopped. Headless Chromium must show it pixel for pixel as it shows the original.
#include "tests/outside/quillbox_app/offline_chromium.h"
#include "tests/outside/quillbox_app/saver_test_support.h"
#include "tests/platform/html/capture/fixture_site.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace qbx::saver {
namespace {

const QString kProgramFolder = QString(QBX_PROGRAM_DIR) + "/";
const QString kPages = QString(QBX_TEST_DATA_DIR) + "/shown_pages/";

struct ShownCase {
  const char* page;
  const char* mustShow;  // a text of the settled original that a wrong capture loses
  QSize window;          // of the screenshots
};

// Fetchling lays pages out at 1280 x 800; a taller screenshot shows what only scrolling loaded.
const ShownCase kCases[] = {
    {"wide_layout.html", "Contents", {1280, 800}},
    {"script_list.html", "Configuration", {1280, 800}},
    {"form_state.html", "restored notes", {1280, 800}},
    {"lazy_loader.html", "banner.png", {1280, 1900}},
    {"body_style.html", "usual size", {1280, 800}},
    {"font_range.html", "Hangul face", {1280, 800}},
    {"icon.html", "icon.png", {1280, 800}},
};

// Web fonts of font_range.html: the face of its text, and one for Hangul that it never uses.
const QString kTextFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const QString kHangulFont = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether a file of the extracted article's files folder holds exactly these bytes.
bool StoredWith(const QString& html, const QByteArray& bytes) {
  const QFileInfo page(html);
  const QDir files(page.dir().filePath(page.completeBaseName() + "_files"));
  for (const QFileInfo& file : files.entryInfoList(QDir::Files))
    if (FileBytes(file.filePath()) == bytes) return true;
  return false;
}

QHash<QString, capture::test::SiteFile> ServedPages() {
  QHash<QString, capture::test::SiteFile> site;
  for (const QFileInfo& file : QDir(kPages).entryInfoList(QDir::Files)) {
    QFile f(file.filePath());
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QString suffix = file.suffix();
    const QByteArray type = suffix == "html" ? "text/html; charset=utf-8"
                            : suffix == "css" ? "text/css"
                            : suffix == "json" ? "application/json"
                            : suffix == "png"  ? "image/png"
                                               : "application/octet-stream";
    site.insert("/" + file.fileName(), {type, f.readAll()});
  }
  site.insert("/fonts/text.ttf", {"font/ttf", FileBytes(kTextFont)});
  site.insert("/fonts/hangul.ttf", {"font/ttf", FileBytes(kHangulFont)});
  return site;
}

class ShownPageOffline : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(QProcess::execute(kProgramFolder + "quillbox-register",
                                {kProgramFolder + "QuillboxSaver.DLL"}),
              0);
  }
  void SetUp() override {
    ASSERT_TRUE(QFile::exists(kProgramFolder + "Fetchling.exe"));
    ASSERT_FALSE(QStandardPaths::findExecutable("chromium").isEmpty())
        << "Debian's chromium is needed (scripts/setup installs it)";
    ASSERT_TRUE(folder_.isValid());
    // The screenshots stay where a person can look at them when asked to.
    pictures_ = qEnvironmentVariable("QBX_SCREENSHOT_DIR", folder_.path());
    QDir().mkpath(pictures_);
  }

  QTemporaryDir folder_;
  QString pictures_;
};

TEST_F(ShownPageOffline, StoredPageLooksAsTheSettledOriginal) {
  capture::test::FixtureServer server(ServedPages());
  ASSERT_TRUE(server.Start());
  const std::string book = folder_.filePath("shown.book").toStdString();
  const std::int32_t target = test::MakeBookWithFolder(book, "Shown pages");
  ASSERT_NE(target, 0);
  const QString profile = folder_.filePath("chromium");

  struct Saved {
    const ShownCase* c;
    QImage original;
    std::int32_t article;
  };
  std::vector<Saved> saved;
  for (const ShownCase& c : kCases) {
    SCOPED_TRACE(c.page);
    const QString url = server.Url(QString("/") + c.page);
    const QString name = QFileInfo(c.page).completeBaseName();
    const auto dom = test::DomByChromium(url, profile, c.window);
    ASSERT_TRUE(dom.has_value());
    ASSERT_TRUE(dom->contains(c.mustShow)) << "the fixture is not what it claims";
    const auto original =
        test::ScreenshotByChromium(url, profile, pictures_ + "/" + name + ".original.png", c.window);
    ASSERT_TRUE(original.has_value());
    const std::int32_t article =
        test::FetchIntoBook(url.toStdString(), book, target, folder_.filePath("fetchling.log"));
    ASSERT_NE(article, 0) << "nothing was saved";
    saved.push_back({&c, *original, article});
  }
  server.Stop();

  for (const Saved& s : saved) {
    SCOPED_TRACE(s.c->page);
    const QString name = QFileInfo(s.c->page).completeBaseName();
    const QString html = folder_.filePath(name + ".html");
    ASSERT_TRUE(test::ExtractArticle(book, s.article, html));
    QFile stored(html);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_TRUE(stored.readAll().contains(s.c->mustShow));
    const auto offline = test::ScreenshotByChromium(QUrl::fromLocalFile(html).toString(), profile,
                                                    pictures_ + "/" + name + ".offline.png", s.c->window);
    ASSERT_TRUE(offline.has_value());
    EXPECT_EQ(test::DifferingPixels(s.original, *offline), 0);
  }

  // Only the fonts the page used are stored; the icon is.
  const QString fonts = folder_.filePath("font_range.html");
  ASSERT_FALSE(FileBytes(kTextFont).isEmpty());
  EXPECT_TRUE(StoredWith(fonts, FileBytes(kTextFont)));
  EXPECT_FALSE(StoredWith(fonts, FileBytes(kHangulFont)));
  EXPECT_FALSE(server.Requests().contains("/fonts/hangul.ttf"));
  const QString icon = folder_.filePath("icon.html");
  EXPECT_TRUE(StoredWith(icon, FileBytes(kPages + "icon.png")));
  EXPECT_TRUE(FileBytes(icon).contains("href=\"icon_files/")) << FileBytes(icon).toStdString();
}

}  // namespace
}  // namespace qbx::saver
