/*
 * Exercises the window station inside a single process, with the test acting as both owner and
 * sender of messages. A window is published with a recording handler, messages are posted or sent
 * to it, and the handler's record is compared with what should have arrived. Posted messages wait
 * until the owning thread runs PumpOneMessage or the Qt event loop, whereas a send from that
 * thread reaches the handler at once. The tests share one application object and one thread, so
 * the fixture empties the queue before each of them.
 */
#include "platform/windows/window_station.h"

#include "tests/platform/windows/event_loop_support.h"
#include "tests/platform/windows/recording_handler.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <thread>

namespace {

constexpr UINT kFirst = WM_USER + 1;
constexpr UINT kSecond = WM_USER + 2;
constexpr UINT kThird = WM_USER + 3;

// Ties a window to its handler for one scope. The destructor unpublishes before the handler is
// destroyed, so no message can reach a dead handler. Tests that unpublish by hand therefore
// unpublish the same handle a second time here.
class PublishedWindow {
 public:
  explicit PublishedWindow(const std::string& text, const std::string& className = "TestClass")
      : handle(PublishWindow(&handler, text, className)) {}
  ~PublishedWindow() { UnpublishWindow(handle); }
  // Must stay declared before handle: members are initialised in this order, and handle's
  // initialiser passes the handler's address to PublishWindow.
  RecordingHandler handler;
  HWND handle;
};

// Serves whatever earlier tests left in the queue until the pump reports nothing more. A quit
// request would stay behind, since the pump does not take it.
void DrainPosted() {
  while (PumpOneMessage()) {
  }
}

class WindowStationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    DrainPosted();
  }
};

TEST_F(WindowStationTest, PublishedWindowsHaveDistinctHandlesTextsAndClasses) {
  PublishedWindow a("First window", "ClassA");
  PublishedWindow b("Second window", "ClassB");
  ASSERT_NE(a.handle, nullptr);
  ASSERT_NE(b.handle, nullptr);
  EXPECT_NE(a.handle, b.handle);
  EXPECT_NE(a.handle, HWND_BROADCAST);
  EXPECT_EQ(GetWindowText(a.handle), "First window");
  EXPECT_EQ(GetClassName(b.handle), "ClassB");
  EXPECT_TRUE(IsWindow(a.handle));
  DWORD pid = 0;
  // The return value is the thread's id. On Linux the main thread's id equals the process id, so
  // both results are compared with getpid().
  EXPECT_EQ(GetWindowThreadProcessId(a.handle, &pid), static_cast<DWORD>(::getpid()));
  EXPECT_EQ(pid, static_cast<DWORD>(::getpid()));
}

TEST_F(WindowStationTest, FindWindowMatchesTextAndClassWithoutCase) {
  PublishedWindow window("QuillboxExpress_Taskdock_Window", "DropWindow");
  struct Case {
    const char* name;
    const char* className;
    const char* text;
    bool found;
  };
  // A null class or text leaves that side open, and when both are given both must match. The whole
  // text counts, so a prefix finds nothing, and an empty text is not a wildcard.
  const Case cases[] = {
      {"text only", nullptr, "QuillboxExpress_Taskdock_Window", true},
      {"text in other case", nullptr, "quillboxexpress_taskdock_window", true},
      {"class only", "dropwindow", nullptr, true},
      {"both", "DropWindow", "QuillboxExpress_Taskdock_Window", true},
      {"right text, wrong class", "Other", "QuillboxExpress_Taskdock_Window", false},
      {"prefix of the text", nullptr, "QuillboxExpress", false},
      {"empty text", nullptr, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindWindow(c.className, c.text), c.found ? window.handle : nullptr);
  }
}

TEST_F(WindowStationTest, SetWindowTextChangesWhatFindWindowFinds) {
  PublishedWindow window("before");
  ASSERT_TRUE(SetWindowText(window.handle, "after"));
  EXPECT_EQ(FindWindow(nullptr, "before"), nullptr);
  EXPECT_EQ(FindWindow(nullptr, "after"), window.handle);
  EXPECT_EQ(GetWindowText(window.handle), "after");
}

TEST_F(WindowStationTest, UnpublishedWindowIsGoneAndItsPendingMessagesAreDropped) {
  // Held by pointer so that the handler outlives the window and its count can still be read after
  // the handle is gone.
  auto window = std::make_unique<PublishedWindow>("short-lived");
  const HWND handle = window->handle;
  ASSERT_TRUE(PostMessage(handle, kFirst, 1, 2));
  UnpublishWindow(handle);
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(FindWindow(nullptr, "short-lived"), nullptr);
  EXPECT_FALSE(PostMessage(handle, kFirst, 1, 2));
  EXPECT_EQ(SendMessage(handle, kFirst, 1, 2), 0);
  // The first post was accepted before the window went away; running events gives it the chance to
  // arrive wrongly.
  RunEventsFor(50);
  EXPECT_EQ(window->handler.Count(), 0u);
}

TEST_F(WindowStationTest, SendRunsAtOnceWhilePostsWaitForTheQueueInTheirOrder) {
  PublishedWindow window("order");
  window.handler.answer = [](HWND, UINT message, WPARAM, LPARAM) {
    return static_cast<LRESULT>(message) * 10;
  };
  ASSERT_TRUE(PostMessage(window.handle, kFirst, 1, -1));
  EXPECT_EQ(SendMessage(window.handle, kSecond, 2, -2), static_cast<LRESULT>(kSecond) * 10);
  ASSERT_TRUE(PostMessage(window.handle, kThird, 3, -3));
  // The loop has not run since the posts, so only the sent message has been handled, although
  // kFirst was posted before it.
  EXPECT_EQ(window.handler.Received(), (std::vector<ReceivedMessage>{{kSecond, 2, -2}}));

  ASSERT_TRUE(RunEventsUntil([&] { return window.handler.Count() == 3; }));
  EXPECT_EQ(window.handler.Received(),
            (std::vector<ReceivedMessage>{{kSecond, 2, -2}, {kFirst, 1, -1}, {kThird, 3, -3}}));
}

// One message per call; a quit request is never taken by the pump, so the messages behind it
// are still served one by one and the thread's loop ends on it afterwards.
TEST_F(WindowStationTest, PumpOneMessageTakesExactlyOneAndLeavesQuitForTheLoop) {
  PublishedWindow window("pump");
  EXPECT_FALSE(PumpOneMessage());
  ASSERT_TRUE(PostMessage(window.handle, kFirst, 0, 0));
  // The 42 in wParam is the exit code that the event loop must return at the end of this test.
  ASSERT_TRUE(PostMessage(window.handle, WM_QUIT, 42, 0));
  ASSERT_TRUE(PostMessage(window.handle, kSecond, 0, 0));

  EXPECT_TRUE(PumpOneMessage());
  EXPECT_EQ(window.handler.Received(), (std::vector<ReceivedMessage>{{kFirst, 0, 0}}));
  EXPECT_TRUE(PumpOneMessage());  // past the quit request, which stays
  EXPECT_EQ(window.handler.Received(),
            (std::vector<ReceivedMessage>{{kFirst, 0, 0}, {kSecond, 0, 0}}));
  EXPECT_FALSE(PumpOneMessage());
  EXPECT_FALSE(PumpOneMessage());  // asked again: still not taken
  EXPECT_EQ(window.handler.Count(), 2u);

  // A loop that never ends on its own: only the kept quit request can end it in time.
  QTimer giveUp;
  // If the quit request were lost, exec() would end after 20 seconds with -1 and the test would
  // fail instead of hanging.
  giveUp.setSingleShot(true);
  QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
  giveUp.start(20000);
  EXPECT_EQ(QCoreApplication::exec(), 42);
  EXPECT_EQ(window.handler.Count(), 2u) << "the quit request is not dispatched to the window";
}

TEST_F(WindowStationTest, PostsFromAnotherThreadArriveInOrderOnThePublishingThread) {
  PublishedWindow window("threads");
  std::vector<std::thread::id> handlerThreads;
  window.handler.answer = [&](HWND, UINT, WPARAM, LPARAM) {
    handlerThreads.push_back(std::this_thread::get_id());
    return 0;
  };
  constexpr int kCount = 200;
  std::thread poster([&] {
    for (int i = 0; i < kCount; ++i) PostMessage(window.handle, kFirst, i, -i);
  });
  // This thread serves the messages while the poster is still adding them; the handler must run
  // here, not on the thread that posts.
  ASSERT_TRUE(RunEventsUntil([&] { return window.handler.Count() == kCount; }));
  poster.join();
  const auto received = window.handler.Received();
  for (int i = 0; i < kCount; ++i) {
    // Both numbers carry the index, so a lost, doubled or swapped message shows up at its
    // position: message 3 must be 3 and -3.
    ASSERT_EQ(received[i], (ReceivedMessage{kFirst, static_cast<WPARAM>(i), -i})) << i;
  }
  for (const auto& id : handlerThreads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(WindowStationTest, SendFromAnotherThreadRunsOnTheOwnerAndReturnsTheResult) {
  PublishedWindow window("sent across threads");
  std::thread::id ranOn;
  window.handler.answer = [&](HWND, UINT, WPARAM wParam, LPARAM lParam) {
    ranOn = std::this_thread::get_id();
    return static_cast<LRESULT>(wParam) + lParam;
  };
  LRESULT result = 0;
  bool done = false;
  std::thread sender([&] {
    result = SendMessage(window.handle, kFirst, 40, 2);
    done = true;
  });
  // The sender is blocked until the handler has answered, and the handler runs on this thread, so
  // the loop must run before the join. Joining first would leave both threads waiting.
  ASSERT_TRUE(RunEventsUntil([&] { return done; }));
  sender.join();
  // The handler adds 40 and 2.
  EXPECT_EQ(result, 42);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(WindowStationTest, TimerDeliversItsIdUntilKilled) {
  PublishedWindow window("timer");
  // SetTimer gives back the id it was passed. The same id then comes as wParam of each WM_TIMER,
  // with lParam 0.
  ASSERT_EQ(SetTimer(window.handle, 257, 15), 257u);
  ASSERT_TRUE(RunEventsUntil([&] { return window.handler.Count() >= 3; }));
  for (const auto& m : window.handler.Received()) {
    EXPECT_EQ(m, (ReceivedMessage{WM_TIMER, 257, 0}));
  }
  ASSERT_TRUE(KillTimer(window.handle, 257));
  // Counted after the kill, so ticks handled earlier do not matter. The 100 ms that follow would
  // have room for about six more ticks of 15 ms.
  const std::size_t afterKill = window.handler.Count();
  RunEventsFor(100);
  EXPECT_EQ(window.handler.Count(), afterKill);
  // The timer is already gone, so killing it again reports false.
  EXPECT_FALSE(KillTimer(window.handle, 257));
}

TEST_F(WindowStationTest, TwoTimersOfOneWindowAreToldApartByTheirIds) {
  PublishedWindow window("two timers");
  ASSERT_EQ(SetTimer(window.handle, 1, 10), 1u);
  ASSERT_EQ(SetTimer(window.handle, 2, 10), 2u);
  auto seen = [&](WPARAM id) {
    for (const auto& m : window.handler.Received()) {
      if (m.message == WM_TIMER && m.wParam == id) return true;
    }
    return false;
  };
  // Waits for at least one tick of each id, with no demand on their order or number.
  EXPECT_TRUE(RunEventsUntil([&] { return seen(1) && seen(2); }));
  EXPECT_EQ(SetTimer(HandleFromNumber(0x7FFFFFFE), 1, 10), 0u);  // not a window of ours
}

TEST_F(WindowStationTest, UnpublishingStopsTheWindowsTimers) {
  auto window = std::make_unique<PublishedWindow>("timer then gone");
  ASSERT_NE(SetTimer(window->handle, 5, 10), 0u);
  ASSERT_TRUE(RunEventsUntil([&] { return window->handler.Count() >= 1; }));
  // No KillTimer is called: unpublishing alone must end the timer. The 60 ms afterwards cover
  // about six periods of 10 ms.
  UnpublishWindow(window->handle);
  const std::size_t count = window->handler.Count();
  RunEventsFor(60);
  EXPECT_EQ(window->handler.Count(), count);
}

TEST_F(WindowStationTest, BroadcastReachesEveryWindow) {
  PublishedWindow a("broadcast a");
  PublishedWindow b("broadcast b");
  ASSERT_TRUE(PostMessage(HWND_BROADCAST, kFirst, 9, 9));
  // Each handler must hold exactly one message; a window served twice before the other got its
  // copy would never satisfy this.
  EXPECT_TRUE(RunEventsUntil([&] { return a.handler.Count() == 1 && b.handler.Count() == 1; }));
}

TEST_F(WindowStationTest, RegisteredMessagesAreStableDistinctAndCaseBlind) {
  const UINT taskbar = RegisterWindowMessage("TaskbarCreated");
  // Registered numbers lie from 0xC000 to 0xFFFF, apart from the WM_USER range that the tests use
  // for their own messages.
  EXPECT_GE(taskbar, 0xC000u);
  EXPECT_LE(taskbar, 0xFFFFu);
  EXPECT_EQ(RegisterWindowMessage("TaskbarCreated"), taskbar);
  EXPECT_EQ(RegisterWindowMessage("taskbarcreated"), taskbar);
  const UINT other = RegisterWindowMessage("AnotherMessageName");
  EXPECT_GE(other, 0xC000u);
  EXPECT_NE(other, taskbar);
  // An empty or null name gets 0, which lies outside that range and so cannot be mistaken for a
  // registered number.
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
  EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
}

}  // namespace
