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
  QByteArray Written(const std::string& markup, std::vector<PageResource> resources) {
    book::ArticleContent article{"t", "http://site.test/a/page.html", "utf-8", markup,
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
