/*
 * Checks the text layout that carries HTML on the clipboard: a header with byte offsets and a
 * source address, followed by the markup. Built data is read back with the offset and address
 * readers, so writer and readers are held to the same layout. Two further groups cover turning raw
 * clipboard bytes and source addresses into UTF-8. Expected values are byte strings, and those
 * containing zeros use the s suffix so that they are not cut short.
 */
#include "shared_capture/html_clipboard/html_format.h"
#include "shared_capture/text_helpers/text_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

struct BuildCase {
  const char* label;
  std::string html;
  std::string sourceUrl;
  std::string expectedFragment;
  std::string expectedSourceUrl;  // what the SourceURL reader finds; "none" for no line
};

class BuildHtmlFormatTest : public testing::TestWithParam<BuildCase> {};

// The header's offsets must point at the HTML and at the fragment of the data built, and the
// first '<' of the data (where readers of this layout take the HTML from) must be the HTML's.
TEST_P(BuildHtmlFormatTest, OffsetsPointAtHtmlAndFragment) {
  const BuildCase& c = GetParam();
  const std::string data = BuildHtmlFormat(c.html, c.sourceUrl);
  const HtmlFormatOffsets offsets = ReadHtmlFormatOffsets(data);
  ASSERT_GE(offsets.startHtml, 0);
  EXPECT_EQ(offsets.endHtml, static_cast<long long>(data.size()));
  // The order is checked first because a negative length would turn into a huge one in substr.
  ASSERT_LE(offsets.startFragment, offsets.endFragment);
  EXPECT_EQ(data.substr(offsets.startFragment, offsets.endFragment - offsets.startFragment),
            c.expectedFragment);
  // The start marker is 20 bytes long and the end marker 18; the fragment offsets must lie
  // directly after the first and directly before the second, so the markers are not part of the
  // fragment.
  EXPECT_EQ(data.substr(offsets.startFragment - 20, 20), "<!--StartFragment-->");
  EXPECT_EQ(data.substr(offsets.endFragment, 18), "<!--EndFragment-->");
  // Searching backwards from position 0 can only match at the very start, so this is a test for a
  // prefix.
  EXPECT_EQ(data.rfind("Version:0.9\r\n", 0), 0u);

  // The preset value survives if no address line is found, which keeps a missing line apart from a
  // line with an empty address.
  std::string source = "none";
  const char* html = ReadSourceUrl(data.c_str(), source);
  ASSERT_NE(html, nullptr);
  EXPECT_EQ(html - data.c_str(), offsets.startHtml);
  EXPECT_EQ(source, c.expectedSourceUrl);
}

// Offsets count bytes, not characters: the multibyte case has 6 characters in 9 bytes. An address
// is cut at its first line break, so it cannot bring in a second StartHTML line. Its angle
// brackets are percent-encoded because a '<' in the header would be taken for the start of the
// HTML.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildHtmlFormatTest,
    testing::Values(
        BuildCase{"FragmentIsWrapped", "<b>bold</b> text", "http://h/d/p.html", "<b>bold</b> text",
                  "http://h/d/p.html"},
        BuildCase{"WholeDocumentMarksBodyContent",
                  "<html><head><title>t</title></head><BODY class=x><p>a</p></body></html>",
                  "http://h/", "<p>a</p>", "http://h/"},
        BuildCase{"MultibyteTextCountsBytes", "caf\xC3\xA9 \xE4\xB8\xAD", "http://h/",
                  "caf\xC3\xA9 \xE4\xB8\xAD", "http://h/"},
        BuildCase{"NoSourceStillHasItsLine", "<p>SourceURL:http://x/</p>", "",
                  "<p>SourceURL:http://x/</p>", ""},
        BuildCase{"LineBreakInSourceCannotAddHeaderLines", "<p>x</p>",
                  "http://h/a\r\nStartHTML:0000000000", "<p>x</p>", "http://h/a"},
        BuildCase{"AngleBracketsAndQuoteInSourceEncoded", "<p>x</p>", "http://h/<a>\"",
                  "<p>x</p>", "http://h/%3Ca%3E%22"},
        BuildCase{"ZeroBytesDropped", "<p>a\0b</p>"s, "http://h/", "<p>ab</p>", "http://h/"},
        BuildCase{"TextWithoutMarkup", "plain", "http://h/", "plain", "http://h/"},
        BuildCase{"TextBeforeBodyIsAFragment", "see <body>x</body>", "http://h/",
                  "see <body>x</body>", "http://h/"},
        BuildCase{"BlanksBeforeDocumentGo", " \r\n<html><body>x</body></html>", "http://h/", "x",
                  "http://h/"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ReadHtmlFormatOffsets, MissingOrBrokenLinesGiveMinusOne) {
  const HtmlFormatOffsets offsets =
      ReadHtmlFormatOffsets("Version:0.9\r\nStartHTML:12x\r\nEndHTML:\r\nStartFragment:7\r\n<p>");
  // "12x" is rejected as a whole and not read as 12, and a line without digits counts as missing;
  // the plain 7 shows that padding with zeros is not required.
  EXPECT_EQ(offsets.startHtml, -1);
  EXPECT_EQ(offsets.endHtml, -1);
  EXPECT_EQ(offsets.startFragment, 7);
  EXPECT_EQ(offsets.endFragment, -1);
  // A line after the HTML has begun is not header.
  EXPECT_EQ(ReadHtmlFormatOffsets("<p>\r\nStartHTML:5\r\n").startHtml, -1);
}

struct BytesCase {
  const char* label;
  std::string bytes;
  std::string utf8;
};

class HtmlBytesToUtf8Test : public testing::TestWithParam<BytesCase> {};

TEST_P(HtmlBytesToUtf8Test, DecodesByByteOrderMark) {
  EXPECT_EQ(HtmlBytesToUtf8(GetParam().bytes), GetParam().utf8);
}

// The mark decides the byte order and is not part of the result: E9 00 after FF FE is U+00E9,
// written C3 A9, and 4E 2D after FE FF is U+4E2D, written E4 B8 AD. A last byte without its
// partner is dropped, as are zeros at the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlBytesToUtf8Test,
    testing::Values(BytesCase{"PlainUtf8", "<b>\xC3\xA9</b>", "<b>\xC3\xA9</b>"},
                    BytesCase{"Utf8Mark", "\xEF\xBB\xBF<b>", "<b>"},
                    BytesCase{"Utf16LittleEndian", "\xFF\xFE<\0b\0>\0\xE9\0"s, "<b>\xC3\xA9"},
                    BytesCase{"Utf16BigEndian", "\xFE\xFF\0<\0b\0>\x4E\x2D"s, "<b>\xE4\xB8\xAD"},
                    BytesCase{"Utf16TrailingZeroUnit", "\xFF\xFE<\0\0\0"s, "<"},
                    BytesCase{"Utf16OddByteIgnored", "\xFF\xFE<\0b"s, "<"},
                    BytesCase{"TrailingZerosGo", "<b>\0\0"s, "<b>"},
                    BytesCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.label); });


struct AddressCase {
  const char* label;
  std::string bytes;
  // Permits UTF-16 but does not demand it: with true, plain UTF-8 bytes must still be read
  // correctly.
  bool mayBeUtf16;
  std::string address;
};

class SourceAddressTest : public testing::TestWithParam<AddressCase> {};

TEST_P(SourceAddressTest, TakesFirstLine) {
  EXPECT_EQ(SourceAddressToUtf8(GetParam().bytes, GetParam().mayBeUtf16), GetParam().address);
}

// Only the first line is the address; in the two-line UTF-16 case the unit 0A 00 ends it and the
// title's "T" is left out.
INSTANTIATE_TEST_SUITE_P(
    Cases, SourceAddressTest,
    testing::Values(
        AddressCase{"ChromiumPlain", "http://127.0.0.1:8000/a/p.html", false,
                    "http://127.0.0.1:8000/a/p.html"},
        AddressCase{"ChromiumTrailingZero", "http://h/p\0"s, false, "http://h/p"},
        AddressCase{"FirefoxUtf16WithTitleLine", "h\0t\0t\0p\0:\0/\0/\0h\0/\0\n\0T\0"s, true,
                    "http://h/"},
        AddressCase{"FirefoxUtf16Mark", "\xFF\xFEh\0:\0/\0"s, true, "h:/"},
        AddressCase{"FirefoxAsUtf8", "http://h/x\r\ntitle", true, "http://h/x"},
        AddressCase{"Empty", "", true, ""}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
