// Without a display the clipboard is Qt's of this process.
#include "platform/clipboard/clipboard.h"
#include "tests/platform/input/input_test_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

TEST(ClipboardOffscreen, TextAndRegisteredTypesComeFromTheProcessClipboard) {
  InputTestApplication();
  // On a real display the clipboard would be shared with other programs, so the test stops here.
  ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
  auto* mime = new QMimeData;
  mime->setText("plain words");
  mime->setHtml("<i>marked</i>");
  // The clipboard takes ownership of the mime data, which is why it is never deleted here.
  QGuiApplication::clipboard()->setMimeData(mime);

  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  HANDLE text = GetClipboardData(CF_TEXT);
  // 11 characters plus the closing zero that CF_TEXT carries.
  ASSERT_EQ(GlobalSize(text), 12u);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(text)), "plain words");
  const UINT html = RegisterClipboardFormat("text/html");
  ASSERT_TRUE(IsClipboardFormatAvailable(html));
  HANDLE markup = GetClipboardData(html);
  // Built from pointer and size because this type comes without a closing zero: the block holds
  // exactly the 13 bytes of the markup.
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(markup)), GlobalSize(markup)),
            "<i>marked</i>");
  EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormat("image/png")));
  EXPECT_TRUE(CloseClipboard());

  // Cleared while closed, then opened again, so the check sees the new state and not the earlier
  // text.
  QGuiApplication::clipboard()->clear();
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(CloseClipboard());
}

TEST(ClipboardOffscreen, TextEndsAtItsFirstZeroByte) {
  InputTestApplication();
  auto* mime = new QMimeData;
  // The explicit length of 12 (6 + 1 + 5) keeps the bytes after the zero, which a plain C string
  // would lose.
  mime->setData("text/plain", QByteArray("before\0after", 12));
  QGuiApplication::clipboard()->setMimeData(mime);
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE text = GetClipboardData(CF_TEXT);
  // "before" has 6 characters, plus the closing zero; "after" is dropped.
  EXPECT_EQ(GlobalSize(text), 7u);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(text)), "before");
  CloseClipboard();
}

}  // namespace
