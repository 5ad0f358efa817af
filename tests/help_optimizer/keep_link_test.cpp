#include "tests/help_optimizer/helpslim_fixture.h"

#include <gmock/gmock.h>
#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>

namespace helpslim_test {
namespace {

using testing::ElementsAre;

// A download folder of three pages fetched from one site.
struct Download {
  fs::path root = FreshFolder("download");
  std::string rootText = root.string() + "/";
  fs::path index = root / "index.htm";
  fs::path page2 = root / "sub" / "page2.htm";
  fs::path other = root / "other.htm";
  std::string List() const {
    return index.string() + "=http://site/index.htm\n" + page2.string() +
           "=http://site/sub/page2.htm\n" + other.string() + "=http://site/Other.htm";
  }
};

TEST(KeepLink, LinksToListedAddressesPointAtTheirFilesBelowTheRoot) {
  Download d;
  WriteFile(d.index,
            "<a href=\"http://site/sub/page2.htm\">2</a> <a href='HTTP://SITE/OTHER.HTM'>o</a> "
            "<a href=\"http://elsewhere/x.htm\">x</a> <a name=top>t</a> "
            "<img src=\"http://site/sub/page2.htm\"><link href=\"other.htm\">");
  WriteFile(d.page2, "<A HREF=\"../index.htm#top\">home</A><a href=page3.htm>3</a>");
  WriteFile(d.other, "<p>no links</p>");
  HelpslimLibrary helpslim;
  EXPECT_THAT(helpslim.KeepLink(d.rootText, d.List()),
              ElementsAre("Keeping hyperlink: page2.htm", "Keeping hyperlink: other.htm",
                          "Keeping hyperlink: index.htm"));
  EXPECT_EQ(ReadFile(d.index),
            "<a href=\"sub/page2.htm\">2</a> <a href='other.htm'>o</a> "
            "<a href=\"http://elsewhere/x.htm\">x</a> <a name=top>t</a> "
            "<img src=\"http://site/sub/page2.htm\"><link href=\"other.htm\">");
  // Resolved against the file's own web address; the fragment is part of the absolute form, so
  // "#top" names no listed address.
  EXPECT_EQ(ReadFile(d.page2), "<A HREF=\"../index.htm#top\">home</A><a href=page3.htm>3</a>");
  EXPECT_EQ(ReadFile(d.other), "<p>no links</p>");
}

TEST(KeepLink, FileListedTwiceIsProcessedOnceAndTakesLinksToBothAddresses) {
  Download d;
  WriteFile(d.index, "<a href=\"http://site/home\">1</a><a href=\"http://site/index.htm\">2</a>");
  const std::string list = d.index.string() + "=http://site/index.htm\n" +
                           d.index.string() + "=http://site/home\n";
  HelpslimLibrary helpslim;
  EXPECT_THAT(helpslim.KeepLink(d.rootText, list), ElementsAre("Keeping hyperlink: index.htm"));
  EXPECT_EQ(ReadFile(d.index), "<a href=\"index.htm\">1</a><a href=\"index.htm\">2</a>");
}

TEST(KeepLink, ListWithCarriageReturnsStillMatches) {
  // The carriage return stays part of the listed address; the parser ignores blanks around an
  // address, so a list written with CR LF line ends works like one with LF.
  Download d;
  WriteFile(d.index, "<a href=\"http://site/sub/page2.htm\">2</a>");
  WriteFile(d.page2, "<a href=\"../index.htm\">home</a>");
  const std::string list = d.index.string() + "=http://site/index.htm\r\n" + d.page2.string() +
                           "=http://site/sub/page2.htm\r\n";
  HelpslimLibrary helpslim;
  helpslim.KeepLink(d.rootText, list);
  EXPECT_EQ(ReadFile(d.index), "<a href=\"sub/page2.htm\">2</a>");
  EXPECT_EQ(ReadFile(d.page2), "<a href=\"index.htm\">home</a>");
}

TEST(KeepLink, LineWithoutEqualsEndsTheList) {
  Download d;
  const std::string page = "<a href=\"http://site/index.htm\">i</a><a href=\"http://site/Other.htm\">o</a>";
  WriteFile(d.page2, page);
  WriteFile(d.other, page);
  const std::string list = d.index.string() + "=http://site/index.htm\n" + d.page2.string() +
                           "=http://site/sub/page2.htm\nno equals here\n" + d.other.string() +
                           "=http://site/Other.htm\n";
  HelpslimLibrary helpslim;
  EXPECT_THAT(helpslim.KeepLink(d.rootText, list),
              ElementsAre("Keeping hyperlink: page2.htm", "Keeping hyperlink: index.htm"));
  EXPECT_EQ(ReadFile(d.page2),
            "<a href=\"index.htm\">i</a><a href=\"http://site/Other.htm\">o</a>");
  EXPECT_EQ(ReadFile(d.other), page);
}

TEST(KeepLink, RootLengthIsDroppedEvenFromFilesOutsideTheRoot) {
  Download d;
  const fs::path elsewhere = FreshFolder("elsewhere") / "far" / "page.htm";
  WriteFile(d.index, "<a href=\"http://site/far.htm\">f</a>");
  const std::string list = d.index.string() + "=http://site/index.htm\n" + elsewhere.string() +
                           "=http://site/far.htm\n";
  HelpslimLibrary helpslim;
  helpslim.KeepLink(d.rootText, list);
  const std::string expected = elsewhere.string().substr(d.rootText.size());
  EXPECT_EQ(ReadFile(d.index), "<a href=\"" + expected + "\">f</a>");
  // A root text as long as the file path leaves nothing, so the link stays.
  WriteFile(d.index, "<a href=\"http://site/index.htm\">self</a>");
  helpslim.KeepLink(d.index.string(), list);
  EXPECT_EQ(ReadFile(d.index), "<a href=\"http://site/index.htm\">self</a>");
}

// The address index is searched by halving; with many listed files every one of them, first,
// last and those in between, must be found, whatever letter case the link is written in.
TEST(KeepLink, EveryAddressOfALongListIsFound) {
  Download d;
  std::string list, page, expected;
  for (int i = 0; i < 37; ++i) {
    const std::string name = "p" + std::to_string(100 + i) + ".htm";
    list += (d.root / "pages" / name).string() + "=http://site/pages/" + name + "\n";
    std::string link = "http://site/pages/" + name;
    if (i % 2 == 1) std::transform(link.begin(), link.end(), link.begin(), ::toupper);
    page += "<a href=\"" + link + "\">" + std::to_string(i) + "</a>";
    expected += "<a href=\"pages/" + name + "\">" + std::to_string(i) + "</a>";
  }
  page += "<a href=\"http://site/pages/p099.htm\">before</a><a href=\"http://site/pages/p2.htm\">after</a>";
  expected += "<a href=\"http://site/pages/p099.htm\">before</a><a href=\"http://site/pages/p2.htm\">after</a>";
  WriteFile(d.index, page);
  list += d.index.string() + "=http://site/index.htm\n";
  HelpslimLibrary helpslim;
  helpslim.KeepLink(d.rootText, list, false);
  EXPECT_EQ(ReadFile(d.index), expected);
}

TEST(KeepLink, WithoutTheParserFilesKeepTheirBytesAndReportsStay) {
  Download d;
  const std::string page = "<a href=\"http://site/sub/page2.htm\">2</a>";
  WriteFile(d.index, page);
  HelpslimLibrary helpslim(Libraries::WithoutTagsift);
  EXPECT_THAT(helpslim.KeepLink(d.rootText, d.List()),
              ElementsAre("Keeping hyperlink: page2.htm", "Keeping hyperlink: other.htm",
                          "Keeping hyperlink: index.htm"));
  EXPECT_EQ(ReadFile(d.index), page);
  // An empty list and a null progress callback do nothing at all.
  EXPECT_TRUE(helpslim.KeepLink(d.rootText, "").empty());
  HelpslimLibrary withParser;
  EXPECT_TRUE(withParser.KeepLink(d.rootText, d.List(), false).empty());
  EXPECT_EQ(ReadFile(d.index), "<a href=\"sub/page2.htm\">2</a>");
}

}  // namespace
}  // namespace helpslim_test
