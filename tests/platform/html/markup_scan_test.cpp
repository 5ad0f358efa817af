/*
 * Scans short literal documents and checks the elements found, which come back in the order of
 * their start tags, so an index in the checks is a position in that order. An element carries
 * offsets into the source string, so its content is compared by cutting that same string. The last
 * test covers the plain text taken from markup.
 */
#include "platform/html/markup_scan.h"

#include <gtest/gtest.h>

namespace {

std::string Inner(const std::string& markup, const ScannedElement& e) {
  return markup.substr(e.innerBegin, e.innerEnd - e.innerBegin);
}

TEST(MarkupScan, FindsElementsWithAttributesAndNestedContent) {
  const std::string markup =
      "<!DOCTYPE html><html><body class=x><div id='a'><div>in</div>out</div>"
      "<img SRC=pic.gif width=\"12\" height=7/><p>para</p></body></html>";
  std::vector<ScannedElement> elements = ScanElements(markup);
  // Asserted rather than expected, because the indexes below would run past the end of a shorter
  // vector. The doctype adds no element.
  ASSERT_EQ(elements.size(), 6u);
  EXPECT_EQ(elements[0].tagName, "HTML");
  EXPECT_EQ(elements[1].tagName, "BODY");
  EXPECT_EQ(*elements[1].Attribute("class"), "x");
  EXPECT_EQ(elements[2].tagName, "DIV");
  EXPECT_EQ(Inner(markup, elements[2]), "<div>in</div>out");  // nesting of the same tag
  EXPECT_EQ(Inner(markup, elements[3]), "in");
  EXPECT_EQ(elements[4].tagName, "IMG");
  EXPECT_EQ(*elements[4].Attribute("src"), "pic.gif");  // names in lower case
  EXPECT_EQ(*elements[4].Attribute("width"), "12");
  EXPECT_EQ(elements[4].innerBegin, elements[4].outerEnd);  // void element
  EXPECT_EQ(Inner(markup, elements[5]), "para");
}

TEST(MarkupScan, SkipsCommentsAndScriptText) {
  const std::string markup =
      "<body><!-- <img src=a> --><script>if (a<b) document.write('<img src=b>')</script>"
      "<img src=c></body>";
  std::vector<ScannedElement> elements = ScanElements(markup);
  // BODY, SCRIPT and the last IMG; an img read out of the comment or the quoted string would raise
  // the count.
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_EQ(elements[1].tagName, "SCRIPT");
  EXPECT_EQ(*elements[2].Attribute("src"), "c");
}

TEST(MarkupScan, UnclosedElementRunsToTheEnd) {
  const std::string markup = "<p>one<b>two";
  std::vector<ScannedElement> elements = ScanElements(markup);
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(Inner(markup, elements[0]), "one<b>two");
  EXPECT_EQ(Inner(markup, elements[1]), "two");
}

TEST(MarkupScan, TextDropsTagsScriptsAndDecodesEntities) {
  // Nothing takes the place of a dropped tag, so "b" and "c" meet in the result.
  EXPECT_EQ(TextOfMarkup("<p>a &amp; b</p><script>x()</script><style>p{}</style>c&lt;d"),
            "a & bc<d");
}

}  // namespace
