/*
 * Checks that character references in markup are decoded to UTF-8 exactly once, and that escaping
 * a value is undone by that decoding. The table drives the decoder directly. The later tests go
 * through the element scanner as well, which has to find an attribute's end in the raw markup and
 * hand out the decoded value.
 */
#include "platform/html/character_references.h"
#include "platform/html/markup_scan.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
  const char* name;
  const char* text;
  const char* decoded;
};

class DecodeCharacterReferencesTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeCharacterReferencesTest, Decodes) {
  EXPECT_EQ(DecodeCharacterReferences(GetParam().text), GetParam().decoded);
}

// Expected texts are UTF-8 bytes: `&#x20AC;` gives E2 82 AC. A well-formed number that is no
// character (zero, the surrogate D800, anything above 10FFFF) gives EF BF BD, the replacement
// character, while text that is not a known, complete reference stays as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeCharacterReferencesTest,
    testing::Values(
        DecodeCase{"Named", "a&amp;b&lt;c&gt;d&quot;e&apos;f", "a&b<c>d\"e'f"},
        DecodeCase{"NoBreakSpace", "a&nbsp;b", "a\xC2\xA0" "b"},
        DecodeCase{"Decimal", "q?a=1&#38;b=&#50;", "q?a=1&b=2"},
        DecodeCase{"HexBothCases", "&#x26;&#X3c;&#x20AC;", "&<\xE2\x82\xAC"},
        DecodeCase{"BeyondBasicPlane", "&#x1F600;", "\xF0\x9F\x98\x80"},
        DecodeCase{"LeadingZeros", "&#x000026;", "&"},
        // Decoded once: an escaped reference reads as the reference's text.
        DecodeCase{"EscapedReferenceOnce", "&amp;lt;", "&lt;"},
        DecodeCase{"UnknownNameKept", "&bogus;&copy", "&bogus;&copy"},
        DecodeCase{"NoSemicolonKept", "a&amp b", "a&amp b"},
        DecodeCase{"LoneAmpersand", "a & b &", "a & b &"},
        DecodeCase{"NotDigitsKept", "&#;&#x;&#12a;&#xG1;", "&#;&#x;&#12a;&#xG1;"},
        DecodeCase{"NoCharacterIsReplacement", "&#0;&#xD800;&#x110000;&#9999999;",
                   "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        DecodeCase{"TooLongIsNoReference", "&#x00000000026;", "&#x00000000026;"}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

TEST(EscapeAttributeValue, ReadsBackTheSameInEitherQuotes) {
  // The value already contains `&amp;`: unless its ampersand is escaped too, it would read back as
  // a bare `&`.
  const std::string value = "a&b<c>\"d'e &amp;";
  const std::string escaped = EscapeAttributeValue(value);
  EXPECT_EQ(escaped.find_first_of("<>\"'"), std::string::npos) << escaped;
  EXPECT_EQ(DecodeCharacterReferences(escaped), value);
  for (const char* quoted : {"<a href=\"", "<a href='"}) {
    // Index 8 of either opening is its quote character, so the value is closed by the quote that
    // opened it.
    const std::string markup = quoted + escaped + quoted[8] + "></a>";
    const auto elements = ScanElements(markup);
    ASSERT_EQ(elements.size(), 1u) << markup;
    EXPECT_EQ(*elements[0].Attribute("href"), value) << markup;
  }
}

TEST(MarkupScan, AttributeValuesAreDecodedInEveryQuoting) {
  // Double quotes, single quotes and no quotes in one tag, with an unknown reference last, which
  // must come through unchanged.
  const auto elements =
      ScanElements("<img src=\"p.png?a=1&amp;b=2\" alt='&lt;x&gt;' title=t&#38;u data-raw=\"&zz;\">");
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(*elements[0].Attribute("src"), "p.png?a=1&b=2");
  EXPECT_EQ(*elements[0].Attribute("alt"), "<x>");
  EXPECT_EQ(*elements[0].Attribute("title"), "t&u");
  EXPECT_EQ(*elements[0].Attribute("data-raw"), "&zz;");
}

}  // namespace
