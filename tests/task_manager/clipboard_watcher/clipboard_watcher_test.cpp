// The clipboard watcher in the drop window, over this process's clipboard (no display): what it
// collects, what it skips, and its place in the viewer chain.
#include "tests/task_manager/clipboard_watcher/watcher_fixture.h"

#include "platform/input/clipboard_chain.h"
#include "platform/ui/system_window.h"
#include "platform/windows/window_station.h"
#include "task_manager/clipboard_watcher/clipboard_watcher.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTemporaryDir>
#include <QWidget>

namespace {

void Copy(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
  DropWindowFixture::Drain();
}

void CopyFromPage(const std::string& html, const std::string& text, const std::string& address) {
  auto* mime = new QMimeData;
  mime->setHtml(QString::fromStdString(html));
  mime->setText(QString::fromStdString(text));
  mime->setData("chromium/x-source-url", QByteArray::fromStdString(address));
  QGuiApplication::clipboard()->setMimeData(mime);
  DropWindowFixture::Drain();
}

// A published window that counts the chain messages it is given.
class ChainMember final : public MessageHandler {
 public:
  ChainMember() : handle_(PublishWindow(this, "chain member", "ChainMember")) {}
  ~ChainMember() override { UnpublishWindow(handle_); }
  HWND Handle() const { return handle_; }
  LRESULT HandleMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DRAWCLIPBOARD) ++draws;
    if (message == WM_CHANGECBCHAIN) changes.push_back({wParam, lParam});
    return 0;
  }
  int draws = 0;
  std::vector<std::pair<WPARAM, LPARAM>> changes;

 private:
  HWND handle_;
};

class ClipboardWatcherTest : public WatcherFixture {};

TEST_F(ClipboardWatcherTest, WhatIsOnTheClipboardAtStartIsNotCollectedAndTheFlagsStay) {
  WriteText(settingsFile_, kViewClipboardSection, kCollectTextKey, "7");
  WriteText(settingsFile_, kViewClipboardSection, kCollectLinksKey, "1");
  WriteInt(settingsFile_, kViewClipboardSection, kTextMinSizeKey, 0);
  Copy("http://example.org/there-before");
  Create();
  EXPECT_TRUE(Tasks().empty());
  // Both flags came back, as "0" or "1".
  EXPECT_EQ(ReadText(settingsFile_, kViewClipboardSection, kCollectTextKey), "1");
  EXPECT_EQ(ReadText(settingsFile_, kViewClipboardSection, kCollectLinksKey), "1");
  // It was not examined either: copied again, it is new to the watcher.
  Copy("http://example.org/there-before");
  EXPECT_EQ(Urls(), std::vector<std::string>{"http://example.org/there-before"});
}

TEST_F(ClipboardWatcherTest, CopyingABAcollectsAtwiceAndBonceAndTheSameTextAgainNothing) {
  Collect({.text = true});
  Create();
  Copy("A");
  Copy("B");
  Copy("A");
  Copy("A");
  const std::vector<TaskRecord> tasks = Tasks();
  ASSERT_EQ(tasks.size(), 3u);
  EXPECT_EQ(TextOf(tasks[0]), "A");
  EXPECT_EQ(TextOf(tasks[1]), "B");
  EXPECT_EQ(TextOf(tasks[2]), "A");
}

TEST_F(ClipboardWatcherTest, ALinkBecomesALinkTaskExactlyAsCopiedAndNeverAlsoText) {
  Collect({.text = true, .links = true});
  Create();
  Copy("HTTP://Example.ORG/Some/Page?Q=1");
  Copy("see http://example.org/");  // a word before it: text
  ASSERT_EQ(Tasks().size(), 2u);
  EXPECT_EQ(Tasks()[0].URL, "HTTP://Example.ORG/Some/Page?Q=1");
  EXPECT_EQ(TextOf(Tasks()[1]), "see http://example.org/");
}

TEST_F(ClipboardWatcherTest, TheSettingsAreReadAtEveryChange) {
  Collect({});
  Create();
  Copy("http://example.org/while-off");
  EXPECT_TRUE(Tasks().empty());
  Collect({.links = true});  // links only
  // Not examined while both flags were off, so it counts as new now.
  Copy("http://example.org/while-off");
  Collect({});
  Copy("http://example.org/off-again");
  EXPECT_EQ(Urls(), std::vector<std::string>{"http://example.org/while-off"});
}

TEST_F(ClipboardWatcherTest, ShortTextWaitsForTheLeastSizeAndIsThenTheLastText) {
  Collect({.text = true, .minSize = 200});
  Create();
  const std::string address = "http://example.org/abcdefghijk";
  Copy(address);
  EXPECT_TRUE(Tasks().empty());
  Collect({.text = true});
  Copy(address);  // examined before, though nothing came of it
  EXPECT_TRUE(Tasks().empty());
  Copy(address + "/more");
  ASSERT_EQ(Tasks().size(), 1u);
  EXPECT_EQ(TextOf(Tasks()[0]), address + "/more");
}

TEST_F(ClipboardWatcherTest, CopyFromAPageIsAnHtmlTaskWithItsAddressEvenWhenOnlyALink) {
  Collect({.text = true, .links = true});
  Create();
  CopyFromPage("<a href=\"http://example.org/x\">http://example.org/x</a>", "http://example.org/x",
               "http://example.org/dir/page.html");
  const std::vector<TaskRecord> tasks = Tasks();
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0].URL.rfind("file://", 0), 0u) << "never a link task";
  EXPECT_EQ(tasks[0].SourceURL, "http://example.org/dir/page.html");
  const std::string page = PageOf(tasks[0]);
  EXPECT_NE(page.find("<base href=\"http://example.org/dir/\">"), std::string::npos) << page;
  EXPECT_NE(page.find("<a href=\"http://example.org/x\">http://example.org/x</a>"),
            std::string::npos);
}

TEST_F(ClipboardWatcherTest, ChangesArePassedOnAndTheChainIsMendedWhenTheNextViewerLeaves) {
  ChainMember earlier;  // joined before Taskdock: the drop window's next viewer
  ASSERT_EQ(SetClipboardViewer(earlier.Handle()), nullptr);
  ASSERT_EQ(earlier.draws, 1);
  Collect({.text = true});
  Create();
  // The join's own notice comes before the drop window knows its next viewer.
  EXPECT_EQ(earlier.draws, 1);
  Copy("passed on");
  EXPECT_EQ(earlier.draws, 2);

  // Another window leaving is passed on too, with the same parameters.
  ChainMember stranger;
  ChangeClipboardChain(stranger.Handle(), nullptr);
  ASSERT_EQ(earlier.changes.size(), 1u);
  EXPECT_EQ(earlier.changes[0].first, reinterpret_cast<WPARAM>(stranger.Handle()));

  // The next viewer leaving: the drop window takes the one after it (none), and is not told by
  // it again.
  ChangeClipboardChain(earlier.Handle(), nullptr);
  Copy("not passed on");
  EXPECT_EQ(earlier.draws, 2);
  EXPECT_EQ(Tasks().size(), 2u) << "the watcher goes on collecting";

  // The drop window leaves the chain when it goes.
  const HWND drop = drop_->Handle();
  EXPECT_EQ(GetClipboardViewer(), drop);
  mainWindow_.reset();
  EXPECT_EQ(GetClipboardViewer(), nullptr);
}

TEST(ClipboardWatcher, AFailedTaskStillMakesTheContentTheLastText) {
  QTemporaryDir dir;
  const std::string settings = dir.filePath("QuillboxExpress.ini").toStdString();
  WriteInt(settings, kViewClipboardSection, kCollectLinksKey, 1);
  int handed = 0;
  QWidget window;
  SystemWindow published(window, "watcher", "Watcher");
  auto watcher = AttachClipboardWatcher(published, settings, [&handed](const TaskRecord&) {
    ++handed;
    return 0;
  });
  Copy("http://example.org/refused");
  Copy("http://example.org/refused");
  EXPECT_EQ(handed, 1) << "not retried";
  EXPECT_EQ(watcher->LastText(), "http://example.org/refused");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
