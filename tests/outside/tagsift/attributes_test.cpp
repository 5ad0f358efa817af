/*
 * Checks reading, rewriting and removing attributes in the text of a single tag. GetValue copies a
 * decoded value into a separate buffer, while SetValue and DeleteValue edit the caller's tag in
 * place. SetValue therefore takes the size of the tag's buffer and must refuse a result that would
 * overflow it. The rewriting cases read each new value back through GetValue, so escaping and
 * decoding are tested as a pair.
 */
#include "tests/outside/tagsift/tagsift_library.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class AttributeTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(lib.Complete()); }
  TagsiftLibrary lib;
};

// The result tells an attribute without a value (1 and an empty text) from one that is missing (0
// and an empty text).
struct GetValueCase {
  const char* label;
  const char* tag;
  const char* name;
  int result;
  const char* value;
};

class GetValueTest : public AttributeTest, public testing::WithParamInterface<GetValueCase> {};

TEST_P(GetValueTest, ReadsValue) {
  // Starting with text shows that the call clears the buffer when it finds no attribute.
  char value[TAGSIFT_BUFFER_SIZE] = "junk";
  EXPECT_EQ(lib.GetValue(GetParam().tag, GetParam().name, value), GetParam().result);
  EXPECT_STREQ(value, GetParam().value);
}

// Names match in either case but only as a whole, so srcset does not answer for SRC, and "src=x"
// inside a quoted alt is not an attribute. In the character reference case &#50; and &#x33; decode
// to 2 and 3, giving "b=23", while the unknown &bogus; stays as written.
INSTANTIATE_TEST_SUITE_P(
    Tags, GetValueTest,
    testing::Values(
        GetValueCase{"DoubleQuoted", "<img src=\"a b.png\">", "SRC", 1, "a b.png"},
        GetValueCase{"SingleQuoted", "<img src='a\"b.png'>", "src", 1, "a\"b.png"},
        GetValueCase{"Unquoted", "<img src=a.png alt=x>", "SRC", 1, "a.png"},
        GetValueCase{"UnquotedBeforeSelfClose", "<img src=a.png />", "SRC", 1, "a.png"},
        GetValueCase{"NameInCapitals", "<IMG SRC=\"A.PNG\">", "src", 1, "A.PNG"},
        GetValueCase{"BlanksAroundEquals", "<img src = \"a.png\" >", "SRC", 1, "a.png"},
        GetValueCase{"NewlinesBetweenAttributes", "<img\nalt=x\r\n\tsrc=a.png>", "SRC", 1, "a.png"},
        GetValueCase{"FirstOfRepeatedWins", "<img src=first src=second>", "SRC", 1, "first"},
        GetValueCase{"WithoutValue", "<input disabled src=x>", "disabled", 1, ""},
        GetValueCase{"EmptyQuoted", "<img src=\"\">", "SRC", 1, ""},
        GetValueCase{"Missing", "<img alt=\"src=x\">", "SRC", 0, ""},
        GetValueCase{"NotAPrefixMatch", "<img srcset=a.png>", "SRC", 0, ""},
        GetValueCase{"CharacterReferences", "<a href=\"q?a=1&amp;b=&#50;&#x33;&lt;&bogus;\">",
                     "HREF", 1, "q?a=1&b=23<&bogus;"},
        GetValueCase{"QuoteInsideOtherQuotes", "<a title='say \"hi\"' href=x>", "href", 1, "x"},
        GetValueCase{"UnterminatedQuoteHidesLaterAttributes", "<img alt=\"x src=a>", "SRC", 0, ""}),
    [](const auto& info) { return std::string(info.param.label); });

// The value has as many characters as the buffer, which leaves no room for the terminator. The
// call must report 0 and an empty text, not a shortened value.
TEST_F(AttributeTest, ValueThatDoesNotFitIsNotReported) {
  const std::string tag = "<img src=\"" + std::string(TAGSIFT_BUFFER_SIZE, 'a') + "\">";
  char value[TAGSIFT_BUFFER_SIZE];
  EXPECT_EQ(lib.GetValue(tag.c_str(), "SRC", value), 0);
  EXPECT_STREQ(value, "");
}

struct SetValueCase {
  const char* label;
  const char* tag;
  const char* name;
  const char* value;
  const char* result;
};

class SetValueTest : public AttributeTest, public testing::WithParamInterface<SetValueCase> {};

TEST_P(SetValueTest, RewritesTagAndReadsBack) {
  // The tag grows in place, so it needs a writable buffer with room to spare; a string literal
  // could not be passed.
  char tag[1024];
  std::strcpy(tag, GetParam().tag);
  ASSERT_EQ(lib.SetValue(tag, GetParam().name, GetParam().value, sizeof tag), 1);
  EXPECT_STREQ(tag, GetParam().result);
  char value[TAGSIFT_BUFFER_SIZE];
  EXPECT_EQ(lib.GetValue(tag, GetParam().name, value), 1);
  EXPECT_STREQ(value, GetParam().value);
}

// Existing quotes keep their kind, and an unquoted value gains double quotes. Just the characters
// that would break the value are escaped: a\"b&c becomes a&quot;b&amp;c, and an apostrophe inside
// single quotes becomes &#39;. A missing attribute is added at the end under the name as the
// caller spelled it, before the slash of a self-closing tag.
INSTANTIATE_TEST_SUITE_P(
    Tags, SetValueTest,
    testing::Values(
        SetValueCase{"DoubleQuotedKeepsRest", "<img alt=x src=\"a.png\" width=3>", "SRC",
                     "/p/b.png", "<img alt=x src=\"/p/b.png\" width=3>"},
        SetValueCase{"SingleQuoteKept", "<IMG SRC='a.png'>", "src", "b.png", "<IMG SRC='b.png'>"},
        SetValueCase{"UnquotedBecomesQuoted", "<img src=a.png>", "SRC", "/x y/b.png",
                     "<img src=\"/x y/b.png\">"},
        SetValueCase{"OnlyFirstOfRepeated", "<img src=a src=b>", "SRC", "c", "<img src=\"c\" src=b>"},
        SetValueCase{"WithoutValueGetsOne", "<a href>", "HREF", "x.htm", "<a href=\"x.htm\">"},
        SetValueCase{"EmptyValueBeforeEnd", "<a href=>", "HREF", "x.htm", "<a href=\"x.htm\">"},
        SetValueCase{"MissingIsAdded", "<img alt=x>", "SRC", "b.png", "<img alt=x SRC=\"b.png\">"},
        SetValueCase{"AddedBeforeSelfClose", "<img/>", "SRC", "b.png", "<img SRC=\"b.png\" />"},
        SetValueCase{"QuotesAndAmpersandEscaped", "<a href=\"x\">", "HREF", "a\"b&c",
                     "<a href=\"a&quot;b&amp;c\">"},
        SetValueCase{"ApostropheInSingleQuotes", "<a href='x'>", "HREF", "it's",
                     "<a href='it&#39;s'>"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(AttributeTest, SetValueThatWouldNotFitLeavesTagAlone) {
  // The new path alone has 37 characters, more than the 32 bytes of the buffer, so the old tag
  // must remain whole.
  char tag[32] = "<img src=a.png>";
  EXPECT_EQ(lib.SetValue(tag, "SRC", "/a/very/long/path/that/cannot/fit.png", sizeof tag), 0);
  EXPECT_STREQ(tag, "<img src=a.png>");
  // Exactly filling the buffer with its terminator is allowed.
  char exact[19] = "<img src=a.png>";
  // The result has 18 characters, which with the terminator make exactly the 19 bytes available;
  // one byte less and the call would have to refuse.
  EXPECT_EQ(lib.SetValue(exact, "SRC", "bb.png", sizeof exact), 1);
  EXPECT_STREQ(exact, "<img src=\"bb.png\">");
}

// The steps build on one another, as each deletion changes the tag that the next call reads.
// GetEvent gives the name of the event attribute, not its script.
TEST_F(AttributeTest, DeleteValueAndGetEvent) {
  char tag[128] = "<img onload=\"go()\" src='a.png' alt=x>";
  char event[TAGSIFT_BUFFER_SIZE];
  EXPECT_EQ(lib.GetEvent(tag, event), 1);
  EXPECT_STREQ(event, "onload");
  EXPECT_EQ(lib.DeleteValue(tag, "SRC"), 1);
  // One of the two blanks around the attribute goes with it, so its neighbours stay separated by a
  // single blank.
  EXPECT_STREQ(tag, "<img onload=\"go()\" alt=x>");
  // A second deletion finds nothing and reports 0.
  EXPECT_EQ(lib.DeleteValue(tag, "SRC"), 0);
  EXPECT_EQ(lib.DeleteValue(tag, "onload"), 1);
  EXPECT_STREQ(tag, "<img alt=x>");
  EXPECT_EQ(lib.GetEvent(tag, event), 0);
  EXPECT_STREQ(event, "");
}

}  // namespace
