#include "outside/quillbox_api/article_extractor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ArticleExtractorTest : public testing::Test {
 protected:
  // Writes `markup` of a page at http://site.test/a/page.html with the resources given and
  // returns the written page.
  QByteArray Written(const std::string& markup, std::vector<PageResource> resources,
                     const std::string& charset = "utf-8") {
    book::ArticleContent article{"t", "http://site.test/a/page.html", charset, markup,
                                 std::move(resources)};
    const QString html = folder_.filePath("page.html");
    EXPECT_TRUE(book::WriteArticleFiles(article, html.toStdString()));
    return ReadAll(html);
  }

  QTemporaryDir folder_;
};

const PageResource kImage{"http://site.test/a/img.png?size=20&v=2", "image/png", "png"};

TEST_F(ArticleExtractorTest, AttributeReferencesAreDecodedBeforeTheyAreMatched) {
  const QByteArray page = Written(
      "<img id=a src=\"img.png?size=20&amp;v=2\"><img id=b src='img.png?size=20&#38;v=2'>"
      "<img id=c src=img.png?size=20&#x26;v=2><img id=d src=\"img.png?size=20&v=2\">",
      {kImage});
  EXPECT_FALSE(page.contains("img.png?")) << page.toStdString();
  EXPECT_EQ(page.count("src=\"page_files/img.png\""), 2) << page.toStdString();
  EXPECT_TRUE(page.contains("src='page_files/img.png'")) << page.toStdString();
  EXPECT_TRUE(page.contains("src=page_files/img.png>")) << page.toStdString();
  EXPECT_EQ(ReadAll(folder_.filePath("page_files/img.png")), "png");
}

TEST_F(ArticleExtractorTest, StyleReferencesMatchEscapedInAttributesAndRawInStyleText) {
  const PageResource sheet{"http://site.test/a/s.css", "text/css",
                           "p { background: url(img.png?size=20&v=2) }"};
  const QByteArray page = Written(
      "<style>div { background: url('img.png?size=20&v=2') }</style>"
      "<p style=\"background: url(&quot;img.png?size=20&amp;v=2&quot;)\">x</p>"
      "<link rel=stylesheet href=\"s.css\">",
      {kImage, sheet});
  EXPECT_FALSE(page.contains("img.png?")) << page.toStdString();
  EXPECT_TRUE(page.contains("url('page_files/img.png')")) << page.toStdString();
  EXPECT_TRUE(page.contains("url(&quot;page_files/img.png&quot;)")) << page.toStdString();
  // Inside the folder a sheet names its siblings; CSS text has no character references.
  EXPECT_EQ(ReadAll(folder_.filePath("page_files/s.css")), "p { background: url(img.png) }");
}

struct StoredCharsetCase {
  const char* name;
  std::string charset;  // recorded beside the page
  std::string markup;
  const char* text;     // what the written page must hold, in UTF-8
};

class StoredCharset : public ArticleExtractorTest,
                      public testing::WithParamInterface<StoredCharsetCase> {};

// Books written before pages were stored as UTF-8 hold some in the charset they came in, with
// that charset beside them; the page written from them is UTF-8 and says so once, first.
TEST_P(StoredCharset, PageIsWrittenAsUtf8ThatSaysSo) {
  const StoredCharsetCase& c = GetParam();
  const QByteArray page = Written(c.markup, {}, c.charset);
  EXPECT_TRUE(page.startsWith("<html><head><meta charset=\"utf-8\">")) << page.toStdString();
  EXPECT_TRUE(page.contains(c.text)) << page.toStdString();
  EXPECT_EQ(page.toLower().count("charset="), page.toLower().count("charset=\"utf-8\"") +
                                                   page.toLower().count("charset=utf-8"))
      << page.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredCharset,
    testing::Values(
        StoredCharsetCase{"Windows1251", "windows-1251",
                          "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                          "charset=windows-1251\"><title>\xCF\xF0\xE8\xE2\xE5\xF2</title>",
                          "<title>Привет</title>"},
        StoredCharsetCase{"Utf16WithoutMark", "UTF-16LE",
                          std::string("<\0h\0t\0m\0l\0>\0<\0h\0e\0a\0d\0>\0<\0p\0>\0\x2F\x04\0\0", 36),
                          "<p>Я"},
        // Converted on the way in but recorded under the page's own charset: kept as it is.
        StoredCharsetCase{"AlreadyUtf8UnderAnotherName", "windows-1251",
                          "<html><head><meta charset=\"windows-1251\"><p>Привет",
                          "<p>Привет"},
        StoredCharsetCase{"Utf8", "UTF-8", "<html><head><p>Привет", "<p>Привет"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArticleExtractorTest, StyleElementTextIsWrittenBackUnescaped) {
  // Nothing in a style element is unescaped by a reader, so "&" of a fragment stays as it is.
  const QByteArray page =
      Written("<style>div { background: url(img.png?size=20&v=2#a&b) }</style>", {kImage});
  EXPECT_TRUE(page.contains("url(page_files/img.png#a&b)")) << page.toStdString();
}

TEST_F(ArticleExtractorTest, ReferenceThatOnlyLooksEscapedIsNotMatched) {
  // "&amp;" in CSS text is five characters of the address, not an ampersand.
  const PageResource sheet{"http://site.test/a/s.css", "text/css",
                           "p { background: url(img.png?size=20&amp;v=2) }"};
  Written("<link rel=stylesheet href=s.css>", {kImage, sheet});
  EXPECT_EQ(ReadAll(folder_.filePath("page_files/s.css")), sheet.bytes.c_str());
}

TEST_F(ArticleExtractorTest, FragmentWrittenBackEscaped) {
  const QByteArray page = Written("<a href='img.png?size=20&amp;v=2#x&apos;y'>i</a>", {kImage});
  EXPECT_TRUE(page.contains("href='page_files/img.png#x")) << page.toStdString();
  const qsizetype at = page.indexOf("href='") + 6;
  const QByteArray value = page.mid(at, page.indexOf('\'', at) - at);
  EXPECT_FALSE(value.contains('"')) << value.toStdString();
  EXPECT_TRUE(page.contains(">i</a>")) << "the attribute's quote was broken: " << page.toStdString();
}

}  // namespace
