// The clipboard watcher of the drop window over a real X clipboard: another X client owns the
// CLIPBOARD selection (clipboard_owner), or Chromium after Ctrl+C.
#include "tests/platform/clipboard/clipboard_owner_process.h"
#include "tests/task_manager/clipboard_watcher/watcher_fixture.h"

#include "platform/clipboard/clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

// Watches the UI thread: the longest time between two turns of a 50 ms timer.
class UiPulse {
 public:
  UiPulse() {
    clock_.start();
    timer_.setInterval(50);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      longestMs_ = std::max(longestMs_, clock_.restart());
    });
    timer_.start();
  }
  qint64 LongestMs() const { return longestMs_; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 longestMs_ = 0;
};

class ClipboardWatcherX11 : public WatcherFixture {
 protected:
  void SetUp() override {
    WatcherFixture::SetUp();
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    ASSERT_TRUE(owner.Started());
    SetClipboardReadTimeout(1000);
  }

  bool WaitForTasks(std::size_t count, int deadlineMs = 20000) {
    return RunEventsUntil([&] { return Tasks().size() >= count; }, deadlineMs);
  }

  ClipboardOwnerProcess owner{CLIPBOARD_OWNER};
};

TEST_F(ClipboardWatcherX11, StartContentIsSkippedThenABAcollectsAtwiceAndBonce) {
  Collect({.text = true});
  // The notice of the copy made before start must have reached this process before the window
  // joins the chain; a late one would count as a change after joining.
  int notices = 0;
  QObject listening;
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, &listening,
                   [&notices](QClipboard::Mode mode) { notices += mode == QClipboard::Clipboard; });
  ASSERT_EQ(owner.Command("text there before Taskdock"), "ok");
  ASSERT_TRUE(RunEventsUntil([&] { return notices > 0; }, 20000));
  Create();
  RunEventsFor(300);
  EXPECT_TRUE(Tasks().empty());
  for (const char* text : {"text A", "text B", "text A"}) {
    ASSERT_EQ(owner.Command(text), "ok");
    RunEventsFor(200);
  }
  ASSERT_TRUE(WaitForTasks(3));
  RunEventsFor(300);
  const std::vector<TaskRecord> tasks = Tasks();
  ASSERT_EQ(tasks.size(), 3u);
  EXPECT_EQ(TextOf(tasks[0]), "A");
  EXPECT_EQ(TextOf(tasks[1]), "B");
  EXPECT_EQ(TextOf(tasks[2]), "A");
}

TEST_F(ClipboardWatcherX11, LinksCopiedAsPlainTextAreLinkTasksExactlyAsCopied) {
  Collect({.text = true, .links = true});
  Create();
  const std::vector<std::string> links = {"HTTP://Example.ORG/Upper/Case", "https://example.org/a?b=1&c=2",
                                          "file:///tmp/some%20page.html"};
  for (const std::string& link : links) {
    ASSERT_EQ(owner.Command("text " + link), "ok");
    RunEventsFor(200);
  }
  ASSERT_TRUE(WaitForTasks(links.size()));
  EXPECT_EQ(Urls(), links);
}

// What "none lost" can mean on X: only the selection's current owner can be read, so a copy that
// another replaces before anyone asked for it is gone for every reader. The paced burst has the
// owner wait until its text was read before the next copy (as fast as the watcher reads): each
// of the 1,000 copies must become its task, in order. The flood copies without waiting: what is
// read must come in order without repeats, and the last copy must be among it.
TEST_F(ClipboardWatcherX11, AThousandCopiesInABurstLoseNoneAndNeverStopTheUi) {
  Collect({.text = true});
  Create();
  UiPulse pulse;
  ASSERT_EQ(owner.Command("burst 1000 paced-", 300000), "served 1000");
  RecordProperty("paced_pause_ms", static_cast<int>(pulse.LongestMs()));
  ASSERT_TRUE(WaitForTasks(1000));
  RunEventsFor(300);
  const std::vector<TaskRecord> tasks = Tasks();
  ASSERT_EQ(tasks.size(), 1000u);
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    ASSERT_EQ(TextOf(tasks[i]), "paced-" + std::to_string(i + 1)) << i;
  }
  EXPECT_LT(pulse.LongestMs(), 3000) << "the UI thread kept turning";

  ASSERT_EQ(owner.Command("flood 1000 flood-", 300000), "ok");
  ASSERT_TRUE(RunEventsUntil([&] { return TextOf(Tasks().back()) == "flood-1000"; }, 30000));
  RunEventsFor(300);
  const std::vector<TaskRecord> all = Tasks();
  int previous = 0;
  for (std::size_t i = 1000; i < all.size(); ++i) {
    const std::string text = TextOf(all[i]);
    ASSERT_EQ(text.rfind("flood-", 0), 0u) << text;
    const int number = std::stoi(text.substr(6));
    EXPECT_GT(number, previous) << "in order, no repeats";
    previous = number;
  }
  EXPECT_EQ(previous, 1000);
  EXPECT_LT(pulse.LongestMs(), 3000);
  RecordProperty("flood_copies_read", static_cast<int>(all.size() - 1000));
  RecordProperty("longest_ui_pause_ms", static_cast<int>(pulse.LongestMs()));
}

TEST_F(ClipboardWatcherX11, AnOwnerThatNeverAnswersCostsOneBoundedWaitAndNothingElse) {
  Collect({.text = true});
  Create();
  UiPulse pulse;
  ASSERT_EQ(owner.Command("hang"), "ok");
  RunEventsFor(2000);
  EXPECT_TRUE(Tasks().empty());
  ASSERT_EQ(owner.Command("text after the hang"), "ok");
  ASSERT_TRUE(WaitForTasks(1));
  EXPECT_EQ(TextOf(Tasks()[0]), "after the hang");
  EXPECT_LT(pulse.LongestMs(), 5000) << "one read waits a second at most";
}

// Chromium, given Ctrl+A and Ctrl+C on a page whose text is a single address: its copy offers
// that address as plain text too, but "HTML Format" comes first.
TEST_F(ClipboardWatcherX11, HtmlCopiedFromChromiumIsAnHtmlTaskNeverALinkTask) {
  const QString chromium = QStandardPaths::findExecutable("chromium");
  const QString xdotool = QStandardPaths::findExecutable("xdotool");
  ASSERT_FALSE(chromium.isEmpty()) << "chromium (scripts/setup)";
  ASSERT_FALSE(xdotool.isEmpty()) << "xdotool (scripts/setup)";
  Collect({.text = true, .links = true});
  Create();

  const std::string page = Path("only-a-link.html");
  std::ofstream(page, std::ios::binary)
      << "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Link page</title></head>"
         "<body><p>https://example.org/only/a/link</p></body></html>";
  QProcess browser;
  QStringList arguments = {"--user-data-dir=" + QString::fromStdString(Path("profile")),
                           "--no-first-run", "--disable-gpu", "--window-size=800,600",
                           "--window-position=0,0", QString::fromStdString("file://" + page)};
  if (::geteuid() == 0) arguments.prepend("--no-sandbox");
  browser.start(chromium, arguments);
  ASSERT_TRUE(browser.waitForStarted());

  auto xdo = [&](const QStringList& args) {
    QProcess p;
    p.start(xdotool, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  };
  QString window;
  ASSERT_TRUE(RunEventsUntil(
      [&] {
        window = xdo({"search", "--onlyvisible", "--name", "Link page"}).section('\n', 0, 0);
        return !window.isEmpty();
      },
      90000))
      << "Chromium showed the page";
  RunEventsFor(2000);  // the page painted and ready for keys
  ASSERT_TRUE(RunEventsUntil(
      [&] {
        xdo({"windowfocus", "--sync", window});
        xdo({"mousemove", "--window", window, "300", "200", "click", "1"});
        xdo({"key", "--window", window, "ctrl+a"});
        xdo({"key", "--window", window, "ctrl+c"});
        RunEventsFor(1000);
        return !Tasks().empty();
      },
      60000))
      << "the copy became a task";
  RunEventsFor(500);
  browser.kill();
  browser.waitForFinished(5000);

  const std::vector<TaskRecord> tasks = Tasks();
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0].URL.rfind("file://", 0), 0u) << "an HTML page, not the link";
  EXPECT_NE(tasks[0].URL, "https://example.org/only/a/link");
  EXPECT_EQ(tasks[0].SourceURL, "file://" + page);
  const std::string saved = PageOf(tasks[0]);
  EXPECT_NE(saved.find("https://example.org/only/a/link"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<base href=\"file://"), std::string::npos) << saved;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
