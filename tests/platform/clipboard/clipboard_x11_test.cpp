// Reading the X clipboard from another X client that owns the CLIPBOARD selection
// (clipboard_owner), and from this process's own Qt clipboard.
#include "platform/clipboard/clipboard.h"
#include "tests/platform/clipboard/clipboard_owner_process.h"
#include "tests/platform/input/input_test_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>

namespace {

// The whole block of a format, zero byte included; nothing when the format is not there.
std::optional<std::string> Read(UINT format) {
  std::optional<std::string> result;
  if (!OpenClipboard(nullptr)) return result;
  if (IsClipboardFormatAvailable(format)) {
    HANDLE block = GetClipboardData(format);
    if (const void* bytes = GlobalLock(block)) {
      result = std::string(static_cast<const char*>(bytes), GlobalSize(block));
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  return result;
}

// The application comes before the owner process, whose pipes it watches.
struct WithApplication {
  WithApplication() { InputTestApplication(); }
};

class ClipboardX11 : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    ASSERT_TRUE(owner.Started());
    SetClipboardReadTimeout(1000);
  }
  WithApplication application;
  ClipboardOwnerProcess owner{CLIPBOARD_OWNER};
};

TEST_F(ClipboardX11, PlainTextOfAnotherClientIsReadAsZeroTerminatedText) {
  struct Case {
    const char* name;
    std::string sent;  // as the owner is told it
    std::string text;
  } cases[] = {
      {"ascii", "https://example.org/a?b=1", "https://example.org/a?b=1"},
      {"utf-8 as it came", "caf\xC3\xA9 \xE4\xB8\xAD", "caf\xC3\xA9 \xE4\xB8\xAD"},
      {"lines kept", "one\\r\\ntwo\\nthree", "one\r\ntwo\nthree"},
      {"one byte", "x", "x"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(owner.Command("text " + c.sent), "ok") << c.name;
    EXPECT_EQ(Read(CF_TEXT), c.text + '\0') << c.name;
  }
}

TEST_F(ClipboardX11, AnEmptyClipboardOffersNothingAndOpensAndClosesInPairs) {
  // The owner process owns nothing before its first copy; an owner of an earlier test is gone.
  QGuiApplication::clipboard()->clear();
  ASSERT_TRUE(RunEventsUntil([] { return !QGuiApplication::clipboard()->ownsClipboard(); }));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(OpenClipboard(nullptr)) << "already open";
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr) << "closed";
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT)) << "closed";
}

TEST_F(ClipboardX11, ALargeTextComesWholeInPieces) {
  const std::size_t size = 3 * 1024 * 1024 + 17;
  ASSERT_EQ(owner.Command("big " + std::to_string(size)), "ok");
  const std::optional<std::string> text = Read(CF_TEXT);
  ASSERT_TRUE(text.has_value());
  ASSERT_EQ(text->size(), size + 1);
  EXPECT_EQ(text->find_first_not_of('x'), size) << "all bytes, then the zero";
}

TEST_F(ClipboardX11, AnOwnerThatNeverAnswersCostsOneBoundedWaitAndTheNextCopyIsRead) {
  SetClipboardReadTimeout(300);
  ASSERT_EQ(owner.Command("hang"), "ok");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Read(CF_TEXT), std::nullopt);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(waited, std::chrono::seconds(5)) << "a bounded wait, not a hang";
  // An answer that comes late for an earlier request is not taken for a later one.
  ASSERT_EQ(owner.Command("text after the hang"), "ok");
  EXPECT_EQ(Read(CF_TEXT), std::string("after the hang") + '\0');
}

TEST_F(ClipboardX11, AnAnswerThatComesTooLateIsNotTakenForTheNextRead) {
  SetClipboardReadTimeout(300);
  ASSERT_EQ(owner.Command("late 600 first"), "ok");
  EXPECT_EQ(Read(CF_TEXT), std::nullopt) << "not answered in time";
  // The next copy answers late too, after the first copy's answer has come.
  ASSERT_EQ(owner.Command("late 600 second"), "ok");
  SetClipboardReadTimeout(3000);
  EXPECT_EQ(Read(CF_TEXT), std::string("second") + '\0');
}

TEST_F(ClipboardX11, ARegisteredFormatIsTheTypeOfThatNameOrWhatItsTranslatorBuilds) {
  QTemporaryDir dir;
  const std::string page = dir.filePath("page.html").toStdString();
  std::ofstream(page, std::ios::binary) << "<b>bold</b>";
  ASSERT_EQ(owner.Command("html " + page + " http://example.org/dir/page.html"), "ok");

  const UINT html = RegisterClipboardFormat("text/html");
  EXPECT_EQ(Read(html), std::optional<std::string>("<b>bold</b>"));

  const UINT built = RegisterClipboardFormat("Test Built Format");
  SetClipboardFormatTranslator(built, [](const QMimeData& offered) -> std::optional<std::string> {
    if (!offered.hasFormat("text/html")) return std::nullopt;
    return offered.data("chromium/x-source-url").toStdString() + "|" +
           offered.data("text/html").toStdString();
  });
  EXPECT_EQ(Read(built), std::string("http://example.org/dir/page.html|<b>bold</b>") + '\0');

  ASSERT_EQ(owner.Command("text no markup"), "ok");
  EXPECT_EQ(Read(html), std::nullopt);
  EXPECT_EQ(Read(built), std::nullopt) << "the translator refused";
}

TEST_F(ClipboardX11, TextThisProcessCopiedIsReadWithoutAskingItself) {
  QGuiApplication::clipboard()->setText("copied here");
  ASSERT_TRUE(RunEventsUntil([] { return QGuiApplication::clipboard()->ownsClipboard(); }));
  SetClipboardReadTimeout(5000);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Read(CF_TEXT), std::string("copied here") + '\0');
  // Asking the X server would wait for this very thread to answer, until the time-out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

TEST(ClipboardFormats, RegisteredNumbersAreSharedWithoutRegardToCase) {
  const UINT html = RegisterClipboardFormat("HTML Format");
  EXPECT_GE(html, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormat("html format"), html);
  EXPECT_NE(RegisterClipboardFormat("Rich Text Format"), html);
  EXPECT_EQ(RegisterClipboardFormat(""), 0u);
  EXPECT_EQ(RegisterClipboardFormat(nullptr), 0u);
}

}  // namespace
