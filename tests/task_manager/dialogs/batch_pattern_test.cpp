/*
 * Exercises the helpers that turn an address pattern with the marker "(*)" into a list of
 * addresses. The first test covers putting a value in place of the marker, the second the
 * conversions between typed text, numbers and letters, and the last the number and letter ranges
 * that join the two.
 */
#include "task_manager/dialogs/batch_pattern.h"

#include <gtest/gtest.h>

namespace {

using namespace batch;

TEST(BatchPattern, InsertsTheValueAtEveryMarkerAndLeavesAllElse) {
  EXPECT_EQ(InsertValue("x/file(*).htm", "001"), "x/file001.htm");
  EXPECT_EQ(InsertValue("x/(*)/(*).htm", "b"), "x/b/b.htm");
  EXPECT_EQ(InsertValue("x/a%20b(*)%d%s.htm", "5"), "x/a%20b5%d%s.htm");
  // The first "(*" is followed by "(" and so is no marker; only the inner "(*)" is replaced, which
  // leaves "(*" before the 7 and ")" after it.
  EXPECT_EQ(InsertValue("x/(*(*)).htm", "7"), "x/(*7).htm");
  EXPECT_EQ(InsertValue("x/page.htm", "1"), "x/page.htm");
  EXPECT_FALSE(HasMarker("x/(* ).htm"));
  EXPECT_TRUE(HasMarker("(*)"));
}

TEST(BatchPattern, NumbersTextsAndLetters) {
  struct NumberCase {
    long long value;
    int digits;
    std::string text;
  };
  // The width is capped at 64 characters, so asking for 1000 digits of 7 gives 63 zeros and the 7.
  const std::string widest = std::string(63, '0') + "7";
  // The minus sign counts towards the width: -5 in 3 places is "-05". A number longer than the
  // width is kept whole, as 1234 in 2 places.
  for (const NumberCase& c : {NumberCase{1, 3, "001"}, NumberCase{1, 0, "1"}, NumberCase{1, 1, "1"},
                              NumberCase{1234, 2, "1234"}, NumberCase{-5, 3, "-05"},
                              NumberCase{-5, 1, "-5"}, NumberCase{0, 5, "00000"},
                              NumberCase{7, 1000, widest}}) {
    EXPECT_EQ(NumberText(c.value, c.digits), c.text) << c.value << " " << c.digits;
  }
  struct IntCase {
    const char* text;
    int value;
  };
  // Leading blanks and a sign are accepted, reading stops at the first character that is no digit,
  // and values out of range stop at the int limits.
  for (const IntCase& c : {IntCase{"", 0}, IntCase{"  42abc", 42}, IntCase{"-3", -3},
                           IntCase{"+8", 8}, IntCase{"x9", 0}, IntCase{"10001", 10001},
                           IntCase{"99999999999", 2147483647}, IntCase{"-99999999999", -2147483647 - 1}}) {
    EXPECT_EQ(ToInt(c.text), c.value) << c.text;
  }
  EXPECT_EQ(DigitsOf("3"), 3);
  EXPECT_EQ(DigitsOf("-2"), 0);
  EXPECT_EQ(DigitsOf("4x"), 4);
  EXPECT_EQ(DigitsOf("100000000"), kMaxDigits);
  EXPECT_EQ(LetterOf("a"), 'a');
  EXPECT_EQ(LetterOf("Z"), 'Z');
  EXPECT_FALSE(LetterOf("1"));
  EXPECT_FALSE(LetterOf("ab"));
  // These two bytes are one UTF-8 character outside ASCII: no letter for a range, yet one
  // character for IsOneCharacter.
  EXPECT_FALSE(LetterOf("\xC3\xA9"));
  EXPECT_TRUE(IsOneCharacter("\xC3\xA9"));
  EXPECT_TRUE(IsOneCharacter("1"));
  EXPECT_FALSE(IsOneCharacter("ab"));
  EXPECT_FALSE(IsOneCharacter(""));
  EXPECT_EQ(Preview("a", "b"), "a\r\n...\r\nb");
}

TEST(BatchPattern, RangesIncludeBothEndsAndNothingWhenReversed) {
  using Addresses = std::vector<std::string>;
  EXPECT_EQ(NumberAddresses("x/(*)", 9, 11, 2), (Addresses{"x/09", "x/10", "x/11"}));
  EXPECT_EQ(NumberAddresses("x/(*)", 3, 2, 1), Addresses{});
  // The range ends at the largest int, so a loop counter of that type would overflow when stepping
  // past the end.
  EXPECT_EQ(NumberAddresses("x/(*)", 2147483646, 2147483647, 1),
            (Addresses{"x/2147483646", "x/2147483647"}));
  // Letters run by character code, so a range from upper to lower case also takes in the six signs
  // between "Z" and "a".
  EXPECT_EQ(LetterAddresses("x/(*)", 'Y', 'b'),
            (Addresses{"x/Y", "x/Z", "x/[", "x/\\", "x/]", "x/^", "x/_", "x/`", "x/a", "x/b"}));
  EXPECT_EQ(LetterAddresses("x/(*)", 'c', 'a'), Addresses{});
}

}  // namespace
