/*
 * Checks conversion between UTF-16 and code page bytes on two levels: the functions with Win32
 * signatures, which answer a count and use 0 for failure, and the string helpers, which answer an
 * empty optional instead. A table of known texts and bytes runs through both levels in both
 * directions. The remaining tests cover the edges: text a page cannot hold, short buffers, size
 * queries, terminators, invalid bytes, unknown pages and empty input.
 */
#include "shared_capture/code_pages/code_pages.h"
#include "shared_capture/text_helpers/text_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Label(const char* label) { return label; }

struct EncodingCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters and
  // digits only, as GoogleTest requires.
  const char* label;
  UINT codePage;
  std::u16string text;
  std::string bytes;
};

class CodePageRoundTrip : public testing::TestWithParam<EncodingCase> {};

TEST_P(CodePageRoundTrip, EncodesAndDecodesTheSameBytes) {
  const EncodingCase& c = GetParam();
  char buffer[64] = {};
  // Starts as TRUE so that the check for FALSE below proves the call wrote the flag.
  BOOL usedDefault = TRUE;
  const int size = WideCharToMultiByte(c.codePage, 0, c.text.data(), int(c.text.size()), buffer,
                                       sizeof buffer, nullptr, &usedDefault);
  // A failed call gives an empty string here and shows up as a mismatch. Without the guard a
  // negative count would turn into a huge length.
  EXPECT_EQ(std::string(buffer, size > 0 ? size : 0), c.bytes);
  EXPECT_EQ(usedDefault, FALSE);

  WCHAR wide[64] = {};
  const int units =
      MultiByteToWideChar(c.codePage, 0, c.bytes.data(), int(c.bytes.size()), wide, 64);
  EXPECT_EQ(std::u16string(wide, units > 0 ? units : 0), c.text);

  // UTF-8 is the common form for the helpers, so the expected text is first encoded to it and then
  // used as the result of one helper and the input of the other.
  const std::optional<std::string> utf8 = EncodeCodePage(c.text, CP_UTF8);
  ASSERT_TRUE(utf8.has_value());
  EXPECT_EQ(CodePageToUtf8(c.bytes, c.codePage), utf8);
  EXPECT_EQ(Utf8ToCodePage(*utf8, c.codePage), c.bytes);
}

// The bytes are fixed by hand, so an error made alike in both directions is still noticed. In the
// UTF-7 row U+00E9 is the bits 00000000 11101001, which split into the sixes 0, 14 and 36 and give
// the letters AOk. The ISO-2022-JP row must end with the escape sequence that returns to ASCII.
INSTANTIATE_TEST_SUITE_P(
    Pages, CodePageRoundTrip,
    testing::Values(
        EncodingCase{"Big5", 950, u"\u4E2D\u6587", "\xA4\xA4\xA4\xE5"},
        EncodingCase{"ShiftJis", 932, u"\u65E5\u672C", "\x93\xFA\x96\x7B"},
        EncodingCase{"Gbk", 936, u"\u4E2D", "\xD6\xD0"},
        EncodingCase{"Korean", 949, u"\uD55C", "\xC7\xD1"},
        EncodingCase{"EucJp", 51932, u"\u65E5", "\xC6\xFC"},
        EncodingCase{"Iso2022JpEndsInAscii", 50220, u"\u65E5", "\x1B$BF|\x1B(B"},
        EncodingCase{"Cyrillic1251", 1251, u"\u0416", "\xC6"},
        EncodingCase{"Koi8r", 20866, u"\u0416", "\xF6"},
        EncodingCase{"Dos866", 866, u"\u0416", "\x86"},
        EncodingCase{"Latin1252", 1252, u"caf\u00E9 \u20AC", "caf\xE9 \x80"},
        EncodingCase{"Latin2", 28592, u"\u0142", "\xB3"},
        EncodingCase{"Hebrew", 1255, u"\u05D0", "\xE0"},
        EncodingCase{"Thai", 874, u"\u0E01", "\xA1"},
        EncodingCase{"Greek", 1253, u"\u03A9", "\xD9"},
        EncodingCase{"Utf7", 65000, u"\u00E9", "+AOk-"},
        EncodingCase{"Utf8", 65001, u"\u4E2D", "\xE4\xB8\xAD"},
        EncodingCase{"SystemCodePageIsUtf8", CP_ACP, u"\u00E9", "\xC3\xA9"}),
    [](const auto& info) { return Label(info.param.label); });

TEST(CodePages, EveryCodePageOfTheCharsetTableConverts) {
  for (const CharsetRow& row : CharsetTable()) {
    EXPECT_NE(IconvNameOfCodePage(row.codePage), nullptr) << row.name;
    const std::optional<std::string> bytes = EncodeCodePage(u"Ab1", row.codePage);
    // Must stop the test here, because the next line reads the optional's value.
    ASSERT_TRUE(bytes.has_value()) << row.name;
    EXPECT_EQ(DecodeCodePage(*bytes, row.codePage), u"Ab1") << row.name;
  }
}

TEST(CodePages, TextTheCodePageCannotHoldGivesZeroWithoutDefaultCharacter) {
  const std::u16string text = u"price \u4E2D";
  char buffer[32];
  BOOL usedDefault = TRUE;
  EXPECT_EQ(WideCharToMultiByte(1252, 0, text.data(), int(text.size()), buffer, sizeof buffer,
                                nullptr, &usedDefault),
            0);
  EXPECT_EQ(usedDefault, FALSE);
  // The size query fails in the same way, so a caller that measures first learns of the problem
  // before it allocates. The six characters that would fit do not give a partial count.
  EXPECT_EQ(WideCharToMultiByte(1252, 0, text.data(), int(text.size()), nullptr, 0, nullptr,
                                nullptr),
            0);
  // Asking for a default character is refused rather than honoured silently.
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"a", 1, buffer, sizeof buffer, "?", nullptr), 0);
}

TEST(CodePages, SizeQueryBufferTooSmallAndTerminatingZero) {
  const std::u16string text = u"\u4E2D\u6587";
  EXPECT_EQ(WideCharToMultiByte(950, 0, text.data(), 2, nullptr, 0, nullptr, nullptr), 4);
  char small[3];
  // Three bytes hold the first character and half of the second. The answer is 0, not the 2 bytes
  // that would have fitted.
  EXPECT_EQ(WideCharToMultiByte(950, 0, text.data(), 2, small, sizeof small, nullptr, nullptr), 0);
  // Length -1 converts up to and including the terminating zero.
  char buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
  // Two characters of two bytes each plus the terminating zero make 5.
  EXPECT_EQ(WideCharToMultiByte(950, 0, text.c_str(), -1, buffer, sizeof buffer, nullptr, nullptr), 5);
  EXPECT_EQ(buffer[4], '\0');
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, nullptr, 0), 3);
}

TEST(CodePages, InvalidBytesReplacedUnlessAskedToFail) {
  WCHAR wide[8] = {};
  // The byte FF cannot occur in UTF-8, so it becomes one replacement character and the count is
  // still 2.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xFF", 2, wide, 8), 2);
  EXPECT_EQ(wide[1], u'\uFFFD');
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", 2, wide, 8), 0);
  // A double-byte lead byte cut off at the end.
  EXPECT_EQ(MultiByteToWideChar(950, MB_ERR_INVALID_CHARS, "a\xA4", 2, wide, 8), 0);
}

TEST(CodePages, ByteConversionsFailInsteadOfReplacing) {
  EXPECT_EQ(CodePageToUtf8("a\xA4", 950), std::nullopt);         // cut-off double-byte character
  EXPECT_EQ(CodePageToUtf8("a\xFF", CP_UTF8), std::nullopt);     // not UTF-8
  EXPECT_EQ(Utf8ToCodePage("\xE4\xB8\xAD", 1252), std::nullopt);  // no such letter in 1252
  EXPECT_EQ(Utf8ToCodePage("a\xFF", 1251), std::nullopt);        // input is not UTF-8
  EXPECT_EQ(CodePageToUtf8("a", 12345), std::nullopt);
  EXPECT_EQ(Utf8ToCodePage("a", 12345), std::nullopt);
  // Empty input is a success with an empty result, which callers can tell apart from the failures
  // above.
  EXPECT_EQ(CodePageToUtf8("", 1251), "");
}

TEST(CodePages, UnknownCodePageAndEmptyInputGiveZero) {
  WCHAR wide[8];
  char bytes[8];
  EXPECT_EQ(MultiByteToWideChar(12345, 0, "a", 1, wide, 8), 0);
  EXPECT_EQ(WideCharToMultiByte(12345, 0, u"a", 1, bytes, 8, nullptr, nullptr), 0);
  // A length of zero also answers 0, so on this level an empty text looks just like a failure and
  // callers have to handle it beforehand.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", 0, wide, 8), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 0, bytes, 8, nullptr, nullptr), 0);
}

}  // namespace
