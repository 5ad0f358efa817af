// What a clipboard change becomes, for content other than the last one examined.
#include "task_manager/clipboard_watcher/clipboard_content.h"
#include "task_manager/clipboard_watcher/view_clipboard_settings.h"

#include <gtest/gtest.h>

namespace {

using Kind = ClipboardContent::Kind;

// The rows fix the order of the choice. The content kind comes first: HTML is taken only when text
// is collected, and never becomes a link. Plain text that is an address and nothing else is a link
// if links are collected. Whatever is left is text, if text is collected and the content has at
// least textMinSize bytes.
TEST(ClipboardDecision, FirstMatchWins) {
  // The length matters: the rows below set the least size to 30 and 31 to test both sides of the
  // limit.
  const std::string address30 = "http://example.org/abcdefghijk";  // 30 bytes
  ASSERT_EQ(address30.size(), 30u);
  struct Case {
    const char* name;
    // For kHtmlFormat the text includes the header, which counts towards the size: 150 header
    // bytes, 3 for the tag and 50 of text make 203, enough for a least size of 200, while the 53
    // after the header would not be.
    ClipboardContent content;
    // A textMinSize of -1 must compare as a signed number; as an unsigned one it would be huge and
    // turn away every text.
    ViewClipboardSettings settings;  // collectLinks, collectText, textMinSize
    Collected expected;
  } cases[] = {
      {"link in capitals", {"HTTP://EXAMPLE.ORG/A", Kind::kText}, {true, false, 200}, Collected::kLink},
      {"https and file links", {"file://C:/a.htm", Kind::kText}, {true, false, 200}, Collected::kLink},
      {"a word before the address", {"see http://example.org/", Kind::kText}, {true, false, 200},
       Collected::kNothing},
      {"address and a line break", {"http://example.org/\n", Kind::kText}, {true, false, 200},
       Collected::kNothing},
      {"leading blank", {" http://example.org/", Kind::kText}, {true, false, 200}, Collected::kNothing},
      {"both on: a link, never text", {address30, Kind::kText}, {true, true, 0}, Collected::kLink},
      {"text only: short address ignored", {address30, Kind::kText}, {false, true, 200},
       Collected::kNothing},
      {"text only: size 0 takes it as text", {address30, Kind::kText}, {false, true, 0},
       Collected::kText},
      {"exactly the least size", {address30, Kind::kText}, {false, true, 30}, Collected::kText},
      {"one byte short", {address30, Kind::kText}, {false, true, 31}, Collected::kNothing},
      {"size -1 takes everything", {"x", Kind::kText}, {false, true, -1}, Collected::kText},
      {"HTML that is only a link", {"Version:0.9\r\n<a href=x>http://e.org/</a>", Kind::kHtmlFormat},
       {true, true, 0}, Collected::kHtml},
      {"HTML with links only on", {"<b>http://e.org/</b>", Kind::kHtmlFormat}, {true, false, 0},
       Collected::kNothing},
      {"HTML counts its header", {std::string(150, 'h') + "<p>" + std::string(50, 'x'), Kind::kHtmlFormat},
       {false, true, 200}, Collected::kHtml},
      {"both off", {"http://example.org/", Kind::kText}, {false, false, 0}, Collected::kNothing},
  };
  for (const Case& c : cases) {
    // Not fatal, so one run reports every row that fails, each by its name.
    EXPECT_EQ(DecideCollection(c.content, c.settings), c.expected) << c.name;
  }
}

}  // namespace
