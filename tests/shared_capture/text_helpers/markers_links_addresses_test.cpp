/*
 * Table-driven checks of five text functions: inserting after a marker, reading an address from a
 * header in front of HTML, recognising a link, cutting an address to its base and decoding UTF-8.
 * Each table is a struct of inputs and expected results, a fixture parameterised on it, one test
 * body that runs per row, and an instantiation that names each run after the row's label. Null
 * input needs its own handling only where the result carries an out-parameter or must be freed. No
 * state is shared between rows.
 */
#include "shared_capture/text_helpers/text_helpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Googletest wants a std::string from the name generator, and the labels it gets must be unique
// within their table and hold only letters, digits and underscores.
std::string Label(const char* label) { return label; }

struct InsertCase {
  const char* label;
  const char* text;
  const char* insertion;
  const char* marker;
  const char* expected;
};

class InsertAfterMarkerTest : public testing::TestWithParam<InsertCase> {};

TEST_P(InsertAfterMarkerTest, PlacesInsertion) {
  const InsertCase& c = GetParam();
  const std::unique_ptr<char[]> result = InsertAfterMarker(c.text, c.insertion, c.marker);
  // Stops the row here on null, because the next line reads through the pointer.
  ASSERT_NE(result, nullptr);
  EXPECT_STREQ(result.get(), c.expected);
}

// Text goes right behind the first match, found without regard to case. In the first row "<head>"
// starts at offset 6 and is 6 long, so X lands at offset 12 and the second "<head>" stays as it
// was. Without a match the insertion goes to offset 0. "<header>" is no match because the marker's
// closing '>' is compared too.
INSTANTIATE_TEST_SUITE_P(
    Cases, InsertAfterMarkerTest,
    testing::Values(
        InsertCase{"OnlyAfterFirstOfTwoHeads", "<html><head>a</head><head>b", "X", "<head>",
                   "<html><head>Xa</head><head>b"},
        InsertCase{"MarkerInOtherCase", "<HTML><HeAd><title>", "X", "<head>",
                   "<HTML><HeAd>X<title>"},
        InsertCase{"MarkerAbsentGoesInFront", "<p>x</p>", "X", "<head>", "X<p>x</p>"},
        InsertCase{"MarkerAtVeryEnd", "<html><head>", "X", "<head>", "<html><head>X"},
        InsertCase{"EmptyText", "", "X", "<head>", "X"},
        InsertCase{"EmptyInsertion", "<head>a", "", "<head>", "<head>a"},
        InsertCase{"HeaderLikeMarkerNotMatchedByPrefix", "<header>a<head>b", "X", "<head>",
                   "<header>a<head>Xb"}),
    [](const auto& info) { return Label(info.param.label); });

struct SourceUrlCase {
  const char* label;
  const char* data;
  const char* url;  // expected source address ("untouched" when none is set)
  int htmlAt;       // offset of the returned '<', -1 for none
};

class ReadSourceUrlTest : public testing::TestWithParam<SourceUrlCase> {};

TEST_P(ReadSourceUrlTest, ReadsAddressAndFirstAngleBracket) {
  const SourceUrlCase& c = GetParam();
  // A start value that no row's data contains tells an address set to "" (EmptyValue) from one
  // never set (NoHeaderAtAll).
  std::string url = "untouched";
  const char* html = ReadSourceUrl(c.data, url);
  EXPECT_EQ(url, c.url);
  if (c.htmlAt < 0) {
    EXPECT_EQ(html, nullptr);
  } else {
    // Compares pointers, not text: the result has to point into the caller's own buffer, so it is
    // usable only as long as that buffer lives.
    EXPECT_EQ(html, c.data + c.htmlAt);
  }
}

// Offsets count from the start of the data: "Version:0.9\r\n" is 13 characters and the address
// line with its line end 22, so '<' is at 35. A carriage return is dropped only when a line feed
// follows. The '<' search does not skip the header: in AngleBracketInsideHeaderCounts it stops at
// 19, inside the address, while the address itself still runs to the end of its line.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadSourceUrlTest,
    testing::Values(
        SourceUrlCase{"CarriageReturnDropped", "Version:0.9\r\nSourceURL:http://a/b\r\n<html>",
                      "http://a/b", 35},
        SourceUrlCase{"LineFeedOnly", "SourceURL:http://a/b\n<p>", "http://a/b", 21},
        SourceUrlCase{"NoLineFeedRunsToEnd", "SourceURL:http://a/b", "http://a/b", -1},
        SourceUrlCase{"NoLineFeedRunsToEndAndKeepsCarriageReturn", "SourceURL:http://a/b\r",
                      "http://a/b\r", -1},
        SourceUrlCase{"LeadingBlanksStay", "SourceURL:  http://a/\r\n<b>", "  http://a/", 23},
        SourceUrlCase{"EmptyValue", "SourceURL:\r\n<b>", "", 12},
        SourceUrlCase{"NameIsCaseSensitive", "sourceurl:http://a/\r\n<b>", "untouched", 21},
        SourceUrlCase{"NoHeaderAtAll", "<p>x</p>", "untouched", 0},
        SourceUrlCase{"AngleBracketInsideHeaderCounts", "SourceURL:http://a/<x\r\n<p>",
                      "http://a/<x", 19},
        SourceUrlCase{"Empty", "", "untouched", -1}),
    [](const auto& info) { return Label(info.param.label); });

// Null data must leave the caller's string alone as well as return null.
TEST(ReadSourceUrl, NullDataGivesNothing) {
  std::string url = "untouched";
  EXPECT_EQ(ReadSourceUrl(nullptr, url), nullptr);
  EXPECT_EQ(url, "untouched");
}

struct LinkCase {
  const char* label;
  const char* text;
  // Compared exactly, so a yes has to be 1 and not just some nonzero value.
  int isLink;
};

class IsLinkTest : public testing::TestWithParam<LinkCase> {};

TEST_P(IsLinkTest, Decides) { EXPECT_EQ(IsLink(GetParam().text), GetParam().isLink); }

// The scheme has to stand at the very first character, in either case, and nothing needs to follow
// it. A carriage return or line feed anywhere makes the text no link, even when both lines would
// be links by themselves.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsLinkTest,
    testing::Values(LinkCase{"Http", "http://host/a", 1},
                    LinkCase{"HttpInCapitals", "HTTP://host/a", 1},
                    LinkCase{"Https", "https://host", 1},
                    LinkCase{"FileInCapitals", "FILE://C:/a.htm", 1},
                    LinkCase{"SchemeAlone", "http://", 1},
                    LinkCase{"LeadingBlank", " http://host/a", 0},
                    LinkCase{"WordInFront", "see http://host/a", 0},
                    LinkCase{"TrailingLineFeed", "http://host/a\n", 0},
                    LinkCase{"CarriageReturnInside", "http://host/a\rb", 0},
                    LinkCase{"TwoLines", "http://a/\nhttp://b/", 0},
                    LinkCase{"OtherScheme", "ftp://host/a", 0},
                    LinkCase{"MissingSlash", "http:/host", 0},
                    LinkCase{"Empty", "", 0},
                    LinkCase{"Null", nullptr, 0}),
    [](const auto& info) { return Label(info.param.label); });

struct BaseCase {
  const char* label;
  const char* address;
  const char* base;
};

class BaseAddressTest : public testing::TestWithParam<BaseCase> {};

TEST_P(BaseAddressTest, CutsAfterLastSlash) {
  EXPECT_EQ(BaseAddress(GetParam().address), GetParam().base);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BaseAddressTest,
    testing::Values(BaseCase{"PageWithQuery", "http://host/dir/page.htm?x=1", "http://host/dir/"},
                    BaseCase{"SlashInQueryIgnored", "http://host/a.htm?next=/b/c", "http://host/"},
                    BaseCase{"FolderAddress", "http://host/dir/", "http://host/dir/"},
                    BaseCase{"HostOnlyKeepsScheme", "http://host", "http://"},
                    BaseCase{"NoSlashUnchanged", "page.htm", "page.htm"},
                    BaseCase{"NoSlashWithQueryCut", "page.htm?a", "page.htm"},
                    BaseCase{"FragmentIsNotCut", "http://h/a#x/y", "http://h/a#x/"},
                    BaseCase{"Empty", "", ""}),
    [](const auto& info) { return Label(info.param.label); });

struct Utf8Case {
  const char* label;
  const char* utf8;
  std::u16string decoded;
};

class DecodeUtf8Test : public testing::TestWithParam<Utf8Case> {};

// The decoded string belongs to the caller, who frees it with SysFreeString. Its length is taken
// from SysStringLen rather than from a search for the terminator, and the unit just behind that
// length is checked to be zero, so both ways of reading it agree.
TEST_P(DecodeUtf8Test, Decodes) {
  BSTR text = DecodeUtf8(GetParam().utf8);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text, SysStringLen(text)), GetParam().decoded);
  EXPECT_EQ(text[SysStringLen(text)], u'\0');
  SysFreeString(text);
}

// Lengths are in UTF-16 units: the four bytes of U+1F600 give two units, 0xD83D and 0xDE00. The
// literal "a\xFF" "b" is split because a hex escape would otherwise take the b as a further digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeUtf8Test,
    testing::Values(Utf8Case{"Ascii", "<p>a</p>", u"<p>a</p>"},
                    Utf8Case{"TwoAndThreeByteSequences", "caf\xC3\xA9 \xE4\xB8\xAD", u"caf\u00E9 \u4E2D"},
                    Utf8Case{"FourByteSequenceIsSurrogatePair", "\xF0\x9F\x98\x80", u"\U0001F600"},
                    Utf8Case{"InvalidByteBecomesReplacement", "a\xFF" "b", u"a\uFFFDb"}),
    [](const auto& info) { return Label(info.param.label); });

// Empty and null input both give null, so a caller cannot tell them apart by the result and has to
// expect null for an empty text.
TEST(DecodeUtf8, NoCharactersGiveNothing) {
  EXPECT_EQ(DecodeUtf8(""), nullptr);
  EXPECT_EQ(DecodeUtf8(nullptr), nullptr);
}

}  // namespace
