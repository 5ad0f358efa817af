/*
 * Checks how the parser splits a page into tags and text. Parse runs a page through the library
 * with a RecordingHandler, whose callbacks store the pieces in the order they arrive, and the
 * tests then examine that record. The main rule is that nothing is lost or altered: the pieces
 * joined together equal the page, however broken its markup is. Other tests check the kinds and
 * names given to tags, and where markup characters count as plain text.
 */
#include "tests/outside/tagsift/tagsift_library.h"

#include <gtest/gtest.h>

namespace {

class ParseTextTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(lib.Complete()) << "Tagsift.DLL lacks an export"; }
  // The page is handed over as a C string, so a test page cannot contain a zero byte.
  RecordingHandler Parse(const std::string& page) {
    RecordingHandler handler;
    EXPECT_EQ(lib.ParseText(page.c_str(), &handler.base), 1);
    // Returning the handler by value is fine after parsing: its base points to a static table, and
    // its pieces own their text.
    return handler;
  }
  TagsiftLibrary lib;
};

struct RoundTripCase {
  const char* label;
  const char* page;
};

class ParseTextRoundTrip : public ParseTextTest,
                           public testing::WithParamInterface<RoundTripCase> {};

TEST_P(ParseTextRoundTrip, PiecesRebuildThePageByteForByte) {
  const RecordingHandler handler = Parse(GetParam().page);
  EXPECT_EQ(handler.Joined(), GetParam().page);
  EXPECT_EQ(handler.endCalls, 1);
  // The length reported at the end counts bytes of the whole page. For the empty page it is 0, and
  // the end is still reported once.
  EXPECT_EQ(handler.endLength, static_cast<int>(std::string(GetParam().page).size()));
  // Joining would hide empty pieces, so they are ruled out separately.
  for (const ParsedPiece& piece : handler.pieces) EXPECT_FALSE(piece.text.empty());
}

// The broken pages matter most here: a tag, comment or script still open at the end must come out
// as it stands, and a stray "<" must not swallow or drop text.
INSTANTIATE_TEST_SUITE_P(
    Markup, ParseTextRoundTrip,
    testing::Values(
        RoundTripCase{"Empty", ""},
        RoundTripCase{"TextOnly", "just text, no tags"},
        RoundTripCase{"Document",
                      "<!DOCTYPE html>\r\n<html><head><title>T &amp; t</title></head>\r\n"
                      "<body bgcolor=white><p>Hi<br/></p></body></html>\r\n"},
        RoundTripCase{"QuotedGreaterThanInsideValue", "<img alt=\"a > b\" src='x.png'>after"},
        RoundTripCase{"StrayLessThan", "a < b and c<3 <> <= <1"},
        RoundTripCase{"UnterminatedTagAtEnd", "<p>ok</p><img src=\"x.png"},
        RoundTripCase{"UnterminatedComment", "<p>x</p><!-- never closed <img src=a>"},
        RoundTripCase{"ShortComments", "<!--><!---><!---->x"},
        RoundTripCase{"ScriptWithMarkupInside",
                      "<script>if (a<b && c>d) document.write('<img src=x>');</script><b>"},
        RoundTripCase{"ScriptNotClosedByLongerName", "<script>x='</scripts>'</script>"},
        RoundTripCase{"UnclosedScript", "<script>var s = '<p>';"},
        RoundTripCase{"StyleText", "<style>a > b { background: url(p.png) }</style>"},
        RoundTripCase{"ProcessingInstructionAndCdata", "<?xml version=\"1.0\"?><![CDATA[x<y]]>"},
        RoundTripCase{"HighBytesAndNewlines", "<p title=\"\xC3\xA9t\xC3\xA9\">\xE9\xE8\n\r\t</p>"}),
    [](const auto& info) { return std::string(info.param.label); });

// The name keeps what the kind leaves out: video, audio and bgsound share one kind, and image
// counts as img but is still called "image". End tags share one kind too and carry their name
// without the slash.
TEST_F(ParseTextTest, TagsComeWithKindAndLowerCaseName) {
  const RecordingHandler handler = Parse(
      "<!doctype html><!-- c --><IMG SRC=a.png><Script src=s.js></script><frame src=f>"
      "<style>s</style><iframe src=i></iframe><meta charset=utf-8><embed src=e><body>"
      "<input type=image src=b.png><A HREF=x>x</A><source src=v><link href=c.css>"
      "<video src=m></video><image src=p><track src=t><audio src=u><bgsound src=b><?pi x?>"
      "<table>");
  const std::vector<std::pair<int, std::string>> expected{
      {TAGSIFT_DECLARATION, "!"}, {TAGSIFT_COMMENT, "!--"}, {TAGSIFT_IMG, "img"},
      {TAGSIFT_SCRIPT, "script"}, {TAGSIFT_END_TAG, "script"}, {TAGSIFT_FRAME, "frame"},
      {TAGSIFT_STYLE, "style"},   {TAGSIFT_END_TAG, "style"},  {TAGSIFT_IFRAME, "iframe"},
      {TAGSIFT_END_TAG, "iframe"}, {TAGSIFT_META, "meta"},     {TAGSIFT_EMBED, "embed"},
      {TAGSIFT_BODY, "body"},     {TAGSIFT_INPUT, "input"},   {TAGSIFT_ANCHOR, "a"},
      {TAGSIFT_END_TAG, "a"},     {TAGSIFT_SOURCE, "source"}, {TAGSIFT_LINK, "link"},
      {TAGSIFT_MEDIA, "video"},   {TAGSIFT_END_TAG, "video"}, {TAGSIFT_IMG, "image"},
      {TAGSIFT_SOURCE, "track"},  {TAGSIFT_MEDIA, "audio"},   {TAGSIFT_MEDIA, "bgsound"},
      {TAGSIFT_DECLARATION, "?"}, {TAGSIFT_OTHER, "table"}};
  // Reducing the tags to pairs of kind and name lets a single comparison cover their order and
  // number as well.
  std::vector<std::pair<int, std::string>> actual;
  for (const ParsedPiece& tag : handler.Tags()) actual.emplace_back(tag.kind, tag.name);
  EXPECT_EQ(actual, expected);
}

TEST_F(ParseTextTest, ScriptAndStyleContentIsTextNotTags) {
  const RecordingHandler handler =
      Parse("<script>document.write('<img src=\"x\">')</SCRIPT ><style>p{}</style>");
  // The six pieces are the start tag, content and end tag of the script, then the same for the
  // style. The count must be fatal because the lines below index into the list.
  ASSERT_EQ(handler.pieces.size(), 6u);
  EXPECT_EQ(handler.pieces[1], (ParsedPiece{false, "document.write('<img src=\"x\">')", 0, ""}));
  EXPECT_EQ(handler.pieces[2], (ParsedPiece{true, "</SCRIPT >", TAGSIFT_END_TAG, "script"}));
  EXPECT_EQ(handler.pieces[4], (ParsedPiece{false, "p{}", 0, ""}));
}

// The ">" inside the quoted alt does not end the tag, and the img inside the comment is not
// reported, so two pieces remain.
TEST_F(ParseTextTest, CommentHidesTagsAndQuotedGreaterThanStaysInTag) {
  const RecordingHandler handler = Parse("<!-- <img src=a> --><img alt='1>0' src=b>");
  ASSERT_EQ(handler.pieces.size(), 2u);
  EXPECT_EQ(handler.pieces[0].kind, TAGSIFT_COMMENT);
  EXPECT_EQ(handler.pieces[1].text, "<img alt='1>0' src=b>");
}

// A null page must be refused before any piece reaches the handler.
TEST_F(ParseTextTest, NullArgumentsAreRefused) {
  RecordingHandler handler;
  EXPECT_EQ(lib.ParseText(nullptr, &handler.base), 0);
  EXPECT_EQ(lib.ParseText("<p>", nullptr), 0);
  EXPECT_TRUE(handler.pieces.empty());
}

}  // namespace
