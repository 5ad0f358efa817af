/*
 * Checks the charset table, the lookup of a code page by charset name, the reading of a declared
 * charset out of a page, and the search without case. The table test goes over the rows
 * themselves, while the lookup and the page reader are run on rows of inputs with their expected
 * results. A name read from a page can be in any case, which is why the lookup has to ignore case.
 */
#include "shared_capture/text_helpers/text_helpers.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace {

TEST(CharsetTable, HasEightyNineLowerCaseNamesThatDifferEvenWithoutCase) {
  const auto table = CharsetTable();
  EXPECT_EQ(table.size(), 89u);
  std::set<std::string> folded;
  for (const CharsetRow& row : table) {
    std::string name(row.name);
    // The cast is needed because std::isupper is undefined for negative values other than EOF, and
    // char may be signed.
    for (char c : name) EXPECT_FALSE(std::isupper(static_cast<unsigned char>(c))) << name;
    // No row may use 0, since the lookup returns 0 for a name that is not in the table.
    EXPECT_NE(row.codePage, 0u) << name;
    folded.insert(name);
  }
  // A set drops repeats, so equal sizes mean no name occurs twice. With capitals ruled out above,
  // that also holds when case is ignored.
  EXPECT_EQ(folded.size(), table.size());
}

struct CodePageCase {
  const char* label;
  const char* charset;
  unsigned codePage;
};

class CodePageOfCharsetTest : public testing::TestWithParam<CodePageCase> {};

TEST_P(CodePageOfCharsetTest, MapsNameWithoutCase) {
  EXPECT_EQ(CodePageOfCharset(GetParam().charset), GetParam().codePage);
}

// Whole names are compared: neither "utf" nor "utf-8 " with its blank finds the row of "utf-8".
// Similar names may lead to different pages, as "euc-jp" gives 932 and "x-euc-jp" 51932, so
// aliases cannot be merged by their look.
INSTANTIATE_TEST_SUITE_P(
    Names, CodePageOfCharsetTest,
    testing::Values(CodePageCase{"Utf8InCapitals", "UTF-8", 65001},
                    CodePageCase{"ShiftJisMixedCase", "Shift_JIS", 932},
                    CodePageCase{"EucJpIsNotItsOwnPage", "euc-jp", 932},
                    CodePageCase{"XEucJp", "x-euc-jp", 51932},
                    CodePageCase{"Latin1AliasIs1252", "ISO-8859-1", 1252},
                    CodePageCase{"UsAsciiIs1252", "us-ascii", 1252},
                    CodePageCase{"LongestName", "extended_unix_code_packed_format_for_japanese", 51932},
                    CodePageCase{"Koi8r", "KOI8-R", 20866},
                    CodePageCase{"Iso2022JpAliasesDiffer", "csiso2022jp", 50221},
                    CodePageCase{"NotInTable", "iso-8859-15", 0},
                    CodePageCase{"PrefixOfARowIsNoMatch", "utf", 0},
                    CodePageCase{"TrailingBlankIsNoMatch", "utf-8 ", 0},
                    CodePageCase{"Empty", "", 0},
                    CodePageCase{"Null", nullptr, 0}),
    [](const auto& info) { return std::string(info.param.label); });

struct ReadCharsetCase {
  const char* label;
  const char* html;
  int result;
  const char* name;
};

class ReadCharsetTest : public testing::TestWithParam<ReadCharsetCase> {};

TEST_P(ReadCharsetTest, FindsDeclaredName) {
  // Shows whether the name was written at all: a result of 0 has to leave it as it is, while a
  // result of 1 may set it to "".
  std::string name = "untouched";
  EXPECT_EQ(ReadCharset(GetParam().html, name), GetParam().result);
  EXPECT_EQ(name, GetParam().name);
}

// The name runs from behind "charset=" to the first quote or '>', whichever comes sooner, and
// keeps its case. A quote directly behind the '=' therefore ends it at once and gives "". In
// "<p>charset=utf-8" the only '>' stands in front of the marker, so nothing ends the name.
INSTANTIATE_TEST_SUITE_P(
    Pages, ReadCharsetTest,
    testing::Values(
        ReadCharsetCase{"MetaContentEndsAtQuote",
                        R"(<meta http-equiv="Content-Type" content="text/html; charset=windows-1251">)",
                        1, "windows-1251"},
        ReadCharsetCase{"EndsAtAngleBracket", "<meta charset=utf-8><p>x</p>", 1, "utf-8"},
        ReadCharsetCase{"MarkerInCapitals", "<META CHARSET=Shift_JIS>", 1, "Shift_JIS"},
        ReadCharsetCase{"QuoteRightAfterEqualsGivesEmptyName", R"(<meta charset="utf-8">)", 1, ""},
        ReadCharsetCase{"QuoteBeforeAngleBracketWins", "charset=koi8-r\">", 1, "koi8-r"},
        ReadCharsetCase{"NothingEndsTheName", "<p>charset=utf-8", 0, "untouched"},
        ReadCharsetCase{"NoMarker", "<html><body>plain</body></html>", 0, "untouched"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(FindNoCase, FindsMarkerWrittenInCapitalsInAnyCase) {
  const char* lower = "<html><head><title>t</title></head>";
  EXPECT_EQ(FindNoCase(lower, "<HEAD>"), lower + 6);
  const char* mixed = "xx<HeAd>yy<head>";
  EXPECT_EQ(FindNoCase(mixed, "<HEAD>"), mixed + 2);
}

// An empty marker matches at the start of the text, whereas null on either side gives null.
TEST(FindNoCase, AbsentTooLongEmptyAndNull) {
  const char* text = "abc";
  EXPECT_EQ(FindNoCase(text, "abcd"), nullptr);
  EXPECT_EQ(FindNoCase(text, "x"), nullptr);
  EXPECT_EQ(FindNoCase(text, "C"), text + 2);
  EXPECT_EQ(FindNoCase(text, ""), text);
  EXPECT_EQ(FindNoCase(nullptr, "a"), nullptr);
  EXPECT_EQ(FindNoCase(text, nullptr), nullptr);
}

}  // namespace
