// The target gesture over windows of this process: the capture it holds, the frame that follows
// the content window under the pointer, and its end, on the headless desktop.
#include "shared_capture/target_gesture/target_gesture.h"

#include "platform/input/mouse_capture.h"
#include "platform/input/window_frame.h"
#include "platform/input/window_functions.h"
#include "tests/platform/input/input_test_support.h"

#include <gtest/gtest.h>

namespace {

constexpr char kContent[] = "Internet Explorer_Server";

class TargetGestureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InputTestApplication();
    tile.setGeometry(10, 10, 24, 30);
    // A browser frame with its page area, and a second browser's page area beside it.
    browser.setGeometry(100, 100, 400, 300);
    page = new RecordingWindow(kContent, &browser);
    page->setGeometry(0, 40, 400, 260);
    other.setGeometry(600, 100, 300, 300);
    for (QWidget* window : {static_cast<QWidget*>(&tile), static_cast<QWidget*>(&browser),
                            static_cast<QWidget*>(&other)}) {
      window->show();
    }
    ASSERT_TRUE(RunEventsUntil([&] { return WindowFromPoint({700, 200}) == other.Handle(); }));
    ASSERT_TRUE(RunEventsUntil([&] { return WindowFromPoint({200, 200}) == page->Handle(); }));
  }
  void TearDown() override { ReleaseCapture(); }

  RecordingWindow tile{"Tile"};
  RecordingWindow browser{"CMainFrame"};
  RecordingWindow* page = nullptr;
  RecordingWindow other{kContent};
};

TEST(BrowserContentWindow, IsTheClassNameExactlyWithItsCase) {
  InputTestApplication();
  struct Case {
    const char* className;
    bool content;
  };
  for (const Case& c : {Case{"Internet Explorer_Server", true},
                        Case{"internet explorer_server", false},
                        Case{"Internet Explorer_Server ", false},
                        Case{"Internet Explorer", false},
                        Case{"Shell DocObject View", false}}) {
    RecordingWindow window(c.className);
    EXPECT_EQ(IsBrowserContentWindow(window.Handle()), c.content) << c.className;
  }
  EXPECT_FALSE(IsBrowserContentWindow(nullptr));
}

TEST_F(TargetGestureTest, FramesOnlyTheContentWindowUnderThePointerAndEndsWithIt) {
  TargetGesture gesture(tile.Handle());
  gesture.Begin();
  EXPECT_TRUE(gesture.Running());
  EXPECT_EQ(GetCapture(), tile.Handle());

  gesture.Track({200, 120});  // the browser's frame, above its page area: no target
  EXPECT_EQ(gesture.Highlighted(), nullptr);
  EXPECT_FALSE(WindowFrameShown(page->Handle()));

  gesture.Track({200, 200});
  EXPECT_EQ(gesture.Highlighted(), page->Handle());
  EXPECT_TRUE(WindowFrameShown(page->Handle()));
  gesture.Track({210, 210});  // moving inside the same page leaves its frame on
  EXPECT_TRUE(WindowFrameShown(page->Handle()));

  gesture.Track({700, 200});  // straight onto the other browser's page: the frame moves
  EXPECT_EQ(gesture.Highlighted(), other.Handle());
  EXPECT_FALSE(WindowFrameShown(page->Handle()));
  EXPECT_TRUE(WindowFrameShown(other.Handle()));

  EXPECT_EQ(gesture.End(), other.Handle());
  EXPECT_FALSE(WindowFrameShown(other.Handle()));
  EXPECT_EQ(gesture.Highlighted(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(gesture.Running());
}

// Where the gesture ends without a target: over the desktop, over a browser's frame, and after
// leaving a page it had framed.
TEST_F(TargetGestureTest, EndingOverAnythingButAPageAreaAnswersNoneAndLeavesNoFrame) {
  for (const POINT end : {POINT{50, 600}, POINT{200, 120}}) {
    TargetGesture gesture(tile.Handle());
    gesture.Begin();
    gesture.Track({200, 200});
    ASSERT_TRUE(WindowFrameShown(page->Handle()));
    gesture.Track(end);
    EXPECT_FALSE(WindowFrameShown(page->Handle())) << end.x << "," << end.y;
    EXPECT_EQ(gesture.End(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

TEST_F(TargetGestureTest, WithoutTheCaptureNothingIsTrackedOrAnswered) {
  TargetGesture gesture(tile.Handle());
  gesture.Track({200, 200});  // never begun
  EXPECT_FALSE(WindowFrameShown(page->Handle()));
  EXPECT_EQ(gesture.End(), nullptr);

  // A capture taken away in the middle: the frame still goes, and no window is answered.
  gesture.Begin();
  gesture.Track({200, 200});
  ASSERT_TRUE(WindowFrameShown(page->Handle()));
  SetCapture(other.Handle());
  EXPECT_FALSE(gesture.Running());
  gesture.Track({700, 200});
  EXPECT_TRUE(WindowFrameShown(page->Handle())) << "a move after the loss changes nothing";
  EXPECT_EQ(gesture.End(), nullptr);
  EXPECT_FALSE(WindowFrameShown(page->Handle()));
  EXPECT_EQ(GetCapture(), other.Handle()) << "the other window's capture is not released";
}

TEST_F(TargetGestureTest, AGestureThatGoesWithItsOwnerLeavesNoFrameAndNoCapture) {
  {
    TargetGesture gesture(tile.Handle());
    gesture.Begin();
    gesture.Track({200, 200});
    ASSERT_TRUE(WindowFrameShown(page->Handle()));
  }
  EXPECT_FALSE(WindowFrameShown(page->Handle()));
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
