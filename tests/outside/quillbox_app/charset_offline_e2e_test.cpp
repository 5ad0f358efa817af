// End to end, for pages in other charsets: each page is served from 127.0.0.1, fetched by the
// real Fetchling.exe, stored by the real ArticleSaver into a real book, extracted with the book
// library (bookctl extract) and read offline in headless Chromium. The title and text Chromium
// shows must be those it shows for the page on the server, and the book must hold the page as
// UTF-8 text that says so.
#include "outside/quillbox_api/book_file.h"
#include "platform/html/character_references.h"
#include "platform/profile/profile.h"
#include "shared_capture/code_pages/code_pages.h"
#include "shared_capture/settings/settings.h"
#include "tests/outside/quillbox_app/saver_test_support.h"
#include "tests/platform/html/capture/fixture_site.h"
#include "tests/platform/html/capture/web_test_support.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qbx::saver {
namespace {

const QString kProgramFolder = QString(QBX_PROGRAM_DIR) + "/";

// Runs the event loop (the server answers from this thread) while a process works.
bool RunToEnd(QProcess& process, int limitMs) {
  QDeadlineTimer deadline(limitMs);
  while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  if (process.state() == QProcess::NotRunning) return true;
  process.kill();
  process.waitForFinished(5000);
  return false;
}

// What a browser shows of a page: its title and the text of its body.
struct Shown {
  QString title;
  QString text;
  QString dom;
};

QString ShownText(QString markup) {
  static const QRegularExpression kHidden(R"(<(style|script)\b.*?</\1>)",
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression kTag("<[^>]*>");
  markup.remove(kHidden).replace(kTag, " ");
  return QString::fromStdString(DecodeCharacterReferences(markup.toStdString())).simplified();
}

// The document as headless Chromium builds it from `url` (--dump-dom writes it in UTF-8).
std::optional<Shown> ShownByChromium(const QString& url, const QString& profileFolder) {
  QStringList arguments{"--headless", "--disable-gpu", "--no-first-run",
                        "--user-data-dir=" + profileFolder, "--dump-dom", url};
  if (::geteuid() == 0) arguments.prepend("--no-sandbox");  // its sandbox refuses to run as root
  QProcess chromium;
  chromium.start("chromium", arguments);
  if (!chromium.waitForStarted(10000) || !RunToEnd(chromium, 60000) ||
      chromium.exitStatus() != QProcess::NormalExit || chromium.exitCode() != 0) {
    return std::nullopt;
  }
  Shown shown;
  shown.dom = QString::fromUtf8(chromium.readAllStandardOutput());
  static const QRegularExpression kTitle(R"(<title>(.*?)</title>)",
                                         QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression kBody(R"(<body[^>]*>(.*)</body>)",
                                        QRegularExpression::DotMatchesEverythingOption);
  shown.title = ShownText(kTitle.match(shown.dom).captured(1));
  shown.text = ShownText(kBody.match(shown.dom).captured(1));
  return shown;
}

QByteArray InCodePage(const QString& text, UINT codePage) {
  return QByteArray::fromStdString(Utf8ToCodePage(text.toStdString(), codePage).value());
}

QByteArray Utf16LeWithMark(const QString& text) {
  QByteArray bytes("\xFF\xFE", 2);
  for (QChar c : text) {
    bytes.append(static_cast<char>(c.unicode() & 0xFF));
    bytes.append(static_cast<char>(c.unicode() >> 8));
  }
  return bytes;
}

// A page with a style element, a title and text in its charset, declared by `meta`.
QString Page(const QString& meta, const QString& title, const QString& text) {
  return "<!DOCTYPE html>\n<html><head>" + meta + "<title>" + title +
         "</title><style>p.note { color: #336; font-family: \"" + title +
         "\", serif; }</style></head><body><h1>" + title + "</h1><p class=\"note\">" + text +
         "</p><p>&#x263A; &amp; &lt;ok&gt;</p></body></html>";
}

struct CharsetCase {
  const char* name;
  QByteArray contentType;  // as the server sends it
  QByteArray bytes;
  QString title;  // what a browser shows; empty when that is not the point of the case
  QString text;
};

std::vector<CharsetCase> Cases() {
  const QString ru = QString::fromUtf8("Заголовок статьи");
  const QString ruText = QString::fromUtf8("Съешь же ещё этих мягких французских булок.");
  const QString ja = QString::fromUtf8("日本語の記事");
  const QString jaText = QString::fromUtf8("いろはにほへと、ちりぬるを。カタカナも漢字も。");
  const QString ko = QString::fromUtf8("한국어 기사");
  const QString koText = QString::fromUtf8("다람쥐 헌 쳇바퀴에 타고파.");
  const QString mixed = QString::fromUtf8("Ελληνικά, русский, 日本語, 한국어");
  return {
      // With a style sheet of its own that counts on the page's charset.
      {"Windows1251ByMeta", "text/html",
       InCodePage(Page("<meta charset=\"windows-1251\"><link rel=\"stylesheet\" href=\"ru.css\">", ru,
                       ruText),
                  1251),
       ru, ruText},
      {"ShiftJisByHttpEquiv", "text/html",
       InCodePage(Page("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">",
                       ja, jaText),
                  932),
       ja, jaText},
      {"EucKrByMeta", "text/html", InCodePage(Page("<meta charset=\"euc-kr\">", ko, koText), 949), ko,
       koText},
      {"Utf16WithMark", "text/html", Utf16LeWithMark(Page("", mixed, jaText + " " + ruText)), mixed,
       jaText + " " + ruText},
      // The server's charset wins over a meta that says otherwise.
      {"WrongMetaUnderTheServersCharset", "text/html; charset=windows-1251",
       InCodePage(Page("<meta charset=\"utf-8\">", ru, ruText), 1251), ru, ruText},
      // A meta that does not match the bytes, with nothing to overrule it: the browser reads the
      // bytes as the meta says, and the stored page must show the same.
      {"WrongMetaAlone", "text/html",
       Page("<meta charset=\"windows-1251\">", ko, ruText).toUtf8(), QString(), QString()},
  };
}

class CharsetOffline : public testing::Test {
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
  }

  // Fetches `url` into `book` with Fetchling and the real saver; answers the new article's ID, 0
  // unless exactly one article was added.
  std::int32_t Fetch(const std::string& url, const std::string& book, std::int32_t folderId) {
    const std::size_t before = test::Articles(book).size();
    const std::string request = DataFolder() + "ForSaving.ini";
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"DownloadURL", url}, {"Title", ""}, {"BookFileName", book}, {"SourceURL", ""},
             {"Finished", "0"}, {"ProfileName", "Default"}, {"FolderID", std::to_string(folderId)}})
      if (!WritePrivateProfileString("Common", key.c_str(), value.c_str(), request.c_str())) return 0;
    QProcess fetchling;
    fetchling.setStandardOutputFile(folder_.filePath("fetchling.log"), QIODevice::Append);
    fetchling.setStandardErrorFile(folder_.filePath("fetchling.log"), QIODevice::Append);
    fetchling.start(kProgramFolder + "Fetchling.exe", {});
    if (!fetchling.waitForStarted(10000) || !RunToEnd(fetchling, 90000)) return 0;
    const auto articles = test::Articles(book);
    return articles.size() == before + 1 ? articles.back().id : 0;
  }

  QTemporaryDir folder_;
};

TEST_F(CharsetOffline, StoredPageShowsOfflineAsTheOriginal) {
  const std::vector<CharsetCase> cases = Cases();
  QHash<QString, capture::test::SiteFile> site;
  for (const CharsetCase& c : cases) site.insert(QString("/") + c.name + ".html", {c.contentType, c.bytes});
  const QString sheetText = QString::fromUtf8("h1::after { content: \" Жук\"; }");
  site.insert("/ru.css", {"text/css", InCodePage(sheetText, 1251)});
  capture::test::FixtureServer server(site);
  ASSERT_TRUE(server.Start());
  const std::string book = folder_.filePath("charsets.book").toStdString();
  const std::int32_t target = test::MakeBookWithFolder(book, "Charsets");
  ASSERT_NE(target, 0);
  const QString profile = folder_.filePath("chromium");

  // The original as Chromium shows it, then its stored copy, while the server still runs.
  struct Saved {
    const CharsetCase* page;
    Shown original;
    std::int32_t article;
  };
  std::vector<Saved> saved;
  for (const CharsetCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString url = server.Url(QString("/") + c.name + ".html");
    const std::optional<Shown> original = ShownByChromium(url, profile);
    ASSERT_TRUE(original.has_value());
    if (!c.title.isEmpty()) {
      // The case is what it claims: a browser reads these bytes as this text.
      EXPECT_EQ(original->title, c.title);
      EXPECT_TRUE(original->text.contains(c.text)) << original->text.toStdString();
    }
    const std::int32_t article = Fetch(url.toStdString(), book, target);
    ASSERT_NE(article, 0) << "nothing was saved";
    saved.push_back({&c, *original, article});
  }
  server.Stop();

  auto file = book::BookFile::Open(book, book::OpenMode::kExistingOnly);
  ASSERT_TRUE(file);
  for (const Saved& s : saved) {
    SCOPED_TRACE(s.page->name);
    // The book holds the text as the browser decoded it, in UTF-8, and says so.
    const auto article = file->LoadArticle(s.article);
    ASSERT_TRUE(article);
    EXPECT_EQ(QString::fromStdString(article->title), s.original.title);
    EXPECT_EQ(QString::fromUtf8(article->charset.c_str()).toLower(), "utf-8");
    const QByteArray markup = QByteArray::fromStdString(article->markup);
    EXPECT_TRUE(CodePageToUtf8(article->markup, CP_UTF8).has_value()) << "markup is not UTF-8";
    static const QRegularExpression kDeclared(R"(charset\s*=\s*["']?([A-Za-z0-9_:.-]+))",
                                              QRegularExpression::CaseInsensitiveOption);
    for (auto it = kDeclared.globalMatch(QString::fromUtf8(markup)); it.hasNext();)
      EXPECT_EQ(it.next().captured(1).toLower(), "utf-8") << "a declaration that is not true";
    EXPECT_TRUE(ShownText(QString::fromUtf8(markup)).contains(s.original.text))
        << ShownText(QString::fromUtf8(markup)).toStdString();

    // Extracted by the book library, read offline: the same title and text as the original.
    const QString html = folder_.filePath(QString("%1.html").arg(s.page->name));
    QProcess bookctl;
    bookctl.start(kProgramFolder + "bookctl",
                  {"extract", QString::fromStdString(book), QString::number(s.article), html});
    ASSERT_TRUE(bookctl.waitForFinished(30000));
    ASSERT_EQ(bookctl.exitCode(), 0) << bookctl.readAllStandardError().toStdString();
    const std::optional<Shown> offline = ShownByChromium(QUrl::fromLocalFile(html).toString(), profile);
    ASSERT_TRUE(offline.has_value());
    EXPECT_EQ(offline->title, s.original.title);
    EXPECT_EQ(offline->text, s.original.text);
    if (QString(s.page->name) == "Windows1251ByMeta") {
      // The sheet is read by the stored page in UTF-8 as well.
      const QDir files(folder_.filePath(QString("%1_files").arg(s.page->name)));
      const QStringList sheets = files.entryList({"*.css"});
      ASSERT_EQ(sheets.size(), 1) << files.entryList().join(' ').toStdString();
      QFile sheet(files.filePath(sheets.front()));
      ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
      const QByteArray bytes = sheet.readAll();
      EXPECT_TRUE(bytes.contains(QString::fromUtf8("Жук").toUtf8())) << bytes.toStdString();
      EXPECT_FALSE(bytes.toLower().contains("windows-1251")) << bytes.toStdString();
    }
    if (!s.original.dom.contains(QChar(0xFFFD))) {
      EXPECT_FALSE(offline->dom.contains(QChar(0xFFFD))) << offline->dom.toStdString();
    }
  }
}

}  // namespace
}  // namespace qbx::saver
