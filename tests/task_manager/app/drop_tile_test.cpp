// The tile under the mouse, in-process: the target gesture from it onto a content window, moving
// it by its top strip, its cursors and its opacity where the translucency function is missing.
#include "tests/task_manager/app/drop_window_fixture.h"

#include "platform/input/mouse_capture.h"
#include "platform/input/window_frame.h"
#include "platform/input/window_functions.h"
#include "platform/input/window_opacity.h"
#include "platform/profile/profile.h"
#include "resources/taskdock/taskdock_resources.h"
#include "tests/platform/input/input_test_support.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>

namespace {

// The screen position that SetUp writes to the settings as Left and Top; change both together.
constexpr QPoint kTilePlace(20, 20);

// Puts the tile on screen beside two windows, a page area and one that is none. Their centres,
// (400, 375) and (700, 375), are the drop points of the tests. Mouse events are sent straight to
// the tile, and windows whose page should be saved are collected in saved_.
class DropTileTest : public DropWindowFixture {
 protected:
  // The position is written before any tile is created, since the tile takes its place from the
  // settings. Showing a window takes effect only later, so both waits are needed before a gesture
  // can find the windows by point.
  void SetUp() override {
    DropWindowFixture::SetUp();
    WritePrivateProfileString("DragAndDropWnd", "Left", "20", settingsFile_.c_str());
    WritePrivateProfileString("DragAndDropWnd", "Top", "20", settingsFile_.c_str());
    page_.setGeometry(300, 300, 200, 150);
    frame_.setGeometry(600, 300, 200, 150);
    page_.show();
    frame_.show();
    ASSERT_TRUE(RunEventsUntil([&] { return WindowFromPoint({400, 375}) == page_.Handle(); }));
    ASSERT_TRUE(RunEventsUntil([&] { return WindowFromPoint({700, 375}) == frame_.Handle(); }));
  }
  void TearDown() override {
    // Comes first so that a test stopped in mid-gesture does not keep the mouse captured while its
    // windows go away.
    ReleaseCapture();
    DropWindowFixture::TearDown();
  }

  // Returns only once the tile has reached its place, because the points used later are converted
  // from its position.
  DropWindow& CreateTile() {
    DropWindow::Services services;
    services.savePageOfWindow = [this](HWND window) { saved_.push_back(window); };
    DropWindow& tile = Create(std::move(services));
    EXPECT_TRUE(RunEventsUntil([&] { return tile.pos() == kTilePlace; }));
    return tile;
  }

  // Mouse events as the window system gives them: points on the tile, or anywhere on the screen
  // while the tile holds the mouse.
  void Send(QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held) {
    // Goes to the tile even when the point is over another window, as it would while the tile
    // holds the mouse.
    SendMouse(*drop_, type, global, button, held);
  }
  void Press(QPoint onTile) {
    // The real pointer is moved too, so code that asks for the cursor position sees the same point
    // as the event.
    QCursor::setPos(drop_->mapToGlobal(onTile));
    Send(QEvent::MouseButtonPress, drop_->mapToGlobal(onTile), Qt::LeftButton, Qt::LeftButton);
  }
  void DragTo(QPoint global) {
    QCursor::setPos(global);
    Send(QEvent::MouseMove, global, Qt::NoButton, Qt::LeftButton);
  }
  void ReleaseAt(QPoint global) {
    // The held buttons are those left after the event, hence none on a release.
    Send(QEvent::MouseButtonRelease, global, Qt::LeftButton, Qt::NoButton);
  }

  // Samples one pixel instead of the whole picture: (16, 16) of the cursor image should appear at
  // (12, 18) of the tile, a shift of -4 across and 2 down.
  bool DragCursorImageShown() {
    const QImage tile = drop_->grab().toImage();
    const QImage cursor = taskdock_resources::CursorImage(taskdock_resources::kCursorDrag).toImage();
    return tile.pixel(12, 18) == cursor.pixel(16, 16);
  }

  // The class name given here decides how the tile sees the window: a gesture ending on the first
  // saves it, one ending on the second does not.
  RecordingWindow page_{"Internet Explorer_Server"};
  RecordingWindow frame_{"IEFrame"};
  std::vector<HWND> saved_;
};

TEST_F(DropTileTest, AGestureOntoAPageAreaFramesItAndSavesItOnceTheReleaseIsHandled) {
  CreateTile();
  // Confirms the image is there at first, so that its absence after the press means something.
  ASSERT_TRUE(DragCursorImageShown());
  Press({12, 20});
  EXPECT_EQ(GetCapture(), drop_->Handle());
  EXPECT_EQ(drop_->cursor().shape(), Qt::BitmapCursor);  // cursor 1006
  EXPECT_FALSE(DragCursorImageShown()) << "the image leaves the tile while the gesture runs";

  DragTo({400, 375});
  EXPECT_TRUE(WindowFrameShown(page_.Handle()));
  ReleaseAt({400, 375});
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(WindowFrameShown(page_.Handle()));
  EXPECT_EQ(drop_->cursor().shape(), Qt::ArrowCursor);
  EXPECT_TRUE(DragCursorImageShown());
  EXPECT_TRUE(saved_.empty()) << "the save waits until the release is handled";
  // Runs the waiting events, among them the deferred save.
  Drain();
  EXPECT_EQ(saved_, std::vector<HWND>{page_.Handle()});
}

struct EndCase {
  const char* name;
  QPoint end;
};

class DropTileEnd : public DropTileTest, public testing::WithParamInterface<EndCase> {};

// Each row first passes over the page area and makes sure its frame is shown, so the final checks
// prove that a frame was taken away and not just never drawn.
TEST_P(DropTileEnd, ReleasingAnywhereButAPageAreaSavesNothingAndLeavesNoFrame) {
  CreateTile();
  Press({12, 20});
  DragTo({400, 375});
  ASSERT_TRUE(WindowFrameShown(page_.Handle()));
  DragTo(GetParam().end);
  ReleaseAt(GetParam().end);
  Drain();
  EXPECT_TRUE(saved_.empty());
  EXPECT_FALSE(WindowFrameShown(page_.Handle()));
  EXPECT_FALSE(WindowFrameShown(frame_.Handle()));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(DragCursorImageShown());
}

INSTANTIATE_TEST_SUITE_P(Ends, DropTileEnd,
                         testing::Values(EndCase{"Desktop", {1000, 900}},
                                         EndCase{"WindowThatIsNoPageArea", {700, 375}},
                                         EndCase{"TheTileItself", kTilePlace + QPoint(12, 20)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a window manager (as here) the tile follows the pointer itself until the release.
TEST_F(DropTileTest, TheTopStripMovesTheTileAndStartsNoGesture) {
  // A press in row 3 is in the top strip, so the mouse is not captured for a gesture. The tile
  // keeps the pointer at the point where it was gripped: with the pointer at (400, 375) and the
  // grip at (12, 3), it ends at (388, 372).
  CreateTile();
  Press({12, 3});
  EXPECT_EQ(GetCapture(), nullptr);
  DragTo(kTilePlace + QPoint(12 + 50, 3 + 40));
  EXPECT_EQ(drop_->pos(), kTilePlace + QPoint(50, 40));
  DragTo({400, 375});  // over a page area: the tile follows, and nothing is framed
  EXPECT_FALSE(WindowFrameShown(page_.Handle()));
  ReleaseAt({400, 375});
  Drain();
  const QPoint moved = drop_->pos();
  EXPECT_EQ(moved, QPoint(400 - 12, 375 - 3));
  EXPECT_TRUE(saved_.empty());
  EXPECT_TRUE(DragCursorImageShown());
  Send(QEvent::MouseMove, {900, 900}, Qt::NoButton, Qt::NoButton);  // after the release: stays
  EXPECT_EQ(drop_->pos(), moved);
}

TEST_F(DropTileTest, TheCursorIsSizeAllOverTheTopStripAndTheArrowElsewhere) {
  CreateTile();
  struct Case {
    int row;
    Qt::CursorShape shape;
  };
  // The strip covers rows 0 to 5 and row 6 is the first below it. The last row goes back into the
  // strip, to show that the cursor also changes back from the arrow.
  for (const Case& c : {Case{0, Qt::SizeAllCursor}, Case{5, Qt::SizeAllCursor},
                        Case{6, Qt::ArrowCursor}, Case{29, Qt::ArrowCursor},
                        Case{2, Qt::SizeAllCursor}}) {
    Send(QEvent::MouseMove, drop_->mapToGlobal(QPoint(12, c.row)), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(drop_->cursor().shape(), c.shape) << "row " << c.row;
  }
}

// The tests' program folder has no "user32.dll": losing and getting the focus change nothing.
TEST_F(DropTileTest, WithoutTheTranslucencyFunctionTheTileStaysOpaque) {
  CreateTile();
  drop_->activateWindow();
  // Activation is asynchronous; without this wait the tile might never have had the focus that it
  // is to lose next.
  ASSERT_TRUE(RunEventsUntil([&] { return drop_->isActiveWindow(); }));
  page_.activateWindow();
  ASSERT_TRUE(RunEventsUntil([&] { return !drop_->isActiveWindow(); }));
  // 255 is full opacity.
  EXPECT_EQ(WindowAlpha(drop_->Handle()), 255);
}

}  // namespace
