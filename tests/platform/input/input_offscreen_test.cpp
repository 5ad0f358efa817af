// The input layer in a process without a display: hot keys pressed on the headless desktop,
// the viewer chain over Qt's clipboard, the window functions over this process's own windows.
#include "input_test_support.h"

#include "platform/input/clipboard_chain.h"
#include "platform/input/hot_key_press.h"
#include "platform/input/hot_keys.h"
#include "platform/input/mouse_capture.h"
#include "platform/input/window_frame.h"
#include "platform/input/window_functions.h"
#include "platform/input/window_move.h"
#include "platform/input/window_opacity.h"
#include "platform/module/module.h"
#include "platform/ui/system_window.h"

#include <QClipboard>
#include <QCursor>
#include <QMouseEvent>
#include <QTimer>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

class InputOffscreen : public ::testing::Test {
 protected:
  // Runs before each test body, because Qt cannot construct a QWidget until the application object
  // exists.
  void SetUp() override { InputTestApplication(); }
};

TEST_F(InputOffscreen, AHotKeyPressReachesTheWindowThatRegisteredIt) {
  RecordingWindow tile("Tile");
  RecordingWindow other("Other");
  ASSERT_TRUE(RegisterHotKey(tile.Handle(), 1, MOD_CONTROL | MOD_SHIFT, 'S'));
  ASSERT_TRUE(RegisterHotKey(other.Handle(), 7, MOD_ALT, 0x7B));
  // Another window and another id do not help: a combination has one holder in the whole process.
  EXPECT_FALSE(RegisterHotKey(other.Handle(), 8, MOD_CONTROL | MOD_SHIFT, 'S'));
  EXPECT_EQ(GetLastError(), ERROR_HOTKEY_ALREADY_REGISTERED);

  ASSERT_TRUE(qbx::input::PressHeadlessHotKey(MOD_ALT, 0x7B));
  ASSERT_TRUE(qbx::input::PressHeadlessHotKey(MOD_CONTROL | MOD_SHIFT, 'S'));
  // A true result does not mean that a window was told. The modifiers must match exactly, so
  // Ctrl+S does not set off the tile's Ctrl+Shift+S.
  ASSERT_TRUE(qbx::input::PressHeadlessHotKey(MOD_CONTROL, 'S'));  // held by nobody
  ASSERT_TRUE(RunEventsUntil([&] { return tile.CountOf(WM_HOTKEY) == 1 && other.CountOf(WM_HOTKEY) == 1; }));
  // The wait above ends as soon as both messages are in; running on gives a stray one from the
  // Ctrl+S press time to arrive before the totals are checked.
  RunEventsFor(50);
  ASSERT_EQ(tile.received.size(), 1u);
  EXPECT_EQ(tile.received[0].wParam, 1u);
  // The key is in the high word and the modifiers in the low one: 'S' is 0x53, control 2 and shift
  // 4, which makes 0x530006.
  EXPECT_EQ(tile.received[0].lParam, static_cast<LPARAM>(('S' << 16) | MOD_CONTROL | MOD_SHIFT));
  ASSERT_EQ(other.received.size(), 1u);
  EXPECT_EQ(other.received[0].wParam, 7u);

  EXPECT_TRUE(UnregisterHotKey(tile.Handle(), 1));
  EXPECT_TRUE(UnregisterHotKey(other.Handle(), 7));
  qbx::input::PressHeadlessHotKey(MOD_ALT, 0x7B);
  RunEventsFor(50);
  EXPECT_EQ(other.CountOf(WM_HOTKEY), 1u);
}

TEST_F(InputOffscreen, TheViewerChainIsToldAtOnceAndAtEveryClipboardChange) {
  RecordingWindow first("First");
  RecordingWindow second("Second");
  // Each viewer passes the notice on, as a viewer must.
  HWND firstNext = nullptr;
  // Both start as null because the first WM_DRAWCLIPBOARD arrives while SetClipboardViewer is
  // still running, before its result is assigned. A handler called then passes nothing on, which
  // is why first still stands at one notice after second has joined.
  HWND secondNext = nullptr;
  first.onMessage = [&](UINT message, WPARAM, LPARAM) -> LRESULT {
    if (message == WM_DRAWCLIPBOARD && firstNext) SendMessage(firstNext, message, 0, 0);
    return 0;
  };
  second.onMessage = [&](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_DRAWCLIPBOARD && secondNext) SendMessage(secondNext, message, 0, 0);
    // wParam is the window that leaves and lParam the one after it. A viewer whose successor
    // leaves links to the one beyond; here secondNext goes from first's handle to null.
    if (message == WM_CHANGECBCHAIN) {
      if (reinterpret_cast<HWND>(wParam) == secondNext) secondNext = reinterpret_cast<HWND>(lParam);
    }
    return 0;
  };

  firstNext = SetClipboardViewer(first.Handle());
  EXPECT_EQ(firstNext, nullptr);
  EXPECT_EQ(first.CountOf(WM_DRAWCLIPBOARD), 1u);  // before SetClipboardViewer returned
  secondNext = SetClipboardViewer(second.Handle());
  EXPECT_EQ(secondNext, first.Handle());
  EXPECT_EQ(second.CountOf(WM_DRAWCLIPBOARD), 1u);

  QGuiApplication::clipboard()->setText("copied");
  // The latest viewer is the head, so the change comes to second, and first hears of it through
  // second's SendMessage. Waiting for first therefore covers the whole chain.
  ASSERT_TRUE(RunEventsUntil([&] { return first.CountOf(WM_DRAWCLIPBOARD) == 2; }));
  EXPECT_EQ(second.CountOf(WM_DRAWCLIPBOARD), 2u);

  // The first viewer leaves; the head is told and drops it.
  EXPECT_TRUE(ChangeClipboardChain(first.Handle(), nullptr));
  EXPECT_EQ(second.CountOf(WM_CHANGECBCHAIN), 1u);
  EXPECT_EQ(secondNext, nullptr);
  QGuiApplication::clipboard()->setText("again");
  ASSERT_TRUE(RunEventsUntil([&] { return second.CountOf(WM_DRAWCLIPBOARD) == 3; }));
  // Still two, because second no longer has a successor to pass the notice to.
  EXPECT_EQ(first.CountOf(WM_DRAWCLIPBOARD), 2u);

  // The handlers refer to firstNext and secondNext, which are destroyed before the windows, so
  // second too leaves the chain while they still exist.
  EXPECT_TRUE(ChangeClipboardChain(second.Handle(), nullptr));
  EXPECT_EQ(GetClipboardViewer(), nullptr);
}

TEST_F(InputOffscreen, WindowsOfThisProcessByPointParentAndFocus) {
  RecordingWindow frame("Frame");
  frame.setGeometry(100, 100, 400, 300);
  auto* page = new RecordingWindow("Internet Explorer_Server", &frame);
  // Relative to the frame, so the page starts at (100, 140) on the screen and leaves the frame's
  // top 40 rows uncovered.
  page->setGeometry(0, 40, 400, 260);
  auto* unpublished = new QWidget(page);  // a control of the page without a window of its own
  unpublished->setGeometry(10, 10, 50, 20);
  unpublished->setFocusPolicy(Qt::StrongFocus);
  frame.show();
  frame.activateWindow();
  unpublished->setFocus();
  // The focus is on the inner control, which has no handle, so the nearest enclosing widget that
  // has one is reported.
  ASSERT_TRUE(RunEventsUntil([&] { return GetFocus() == page->Handle(); }));

  // Row 120 lies in the frame's uncovered strip and row 160 in the page. The control covers (110,
  // 150) up to (160, 170), so (115, 155) is over it, and (50, 50) is outside the frame.
  EXPECT_EQ(WindowFromPoint({150, 120}), frame.Handle());
  EXPECT_EQ(WindowFromPoint({150, 160}), page->Handle());
  EXPECT_EQ(WindowFromPoint({115, 155}), page->Handle());  // over the unpublished control
  EXPECT_EQ(WindowFromPoint({50, 50}), nullptr);
  EXPECT_EQ(GetParent(page->Handle()), frame.Handle());
  EXPECT_EQ(GetParent(frame.Handle()), nullptr);
  EXPECT_EQ(GetForegroundWindow(), frame.Handle());
  RECT rect;
  ASSERT_TRUE(GetWindowRect(page->Handle(), &rect));
  EXPECT_EQ(rect.left, 100);
  EXPECT_EQ(rect.top, 140);
  // The right and bottom edges are one past the last pixel: 100 + 400 and 140 + 260.
  // QRect::right() would give 499 for the same window.
  EXPECT_EQ(rect.right, 500);
  EXPECT_EQ(rect.bottom, 400);

  frame.hide();
  ASSERT_TRUE(RunEventsUntil([&] { return WindowFromPoint({150, 160}) == nullptr; }));
}

TEST_F(InputOffscreen, TheWindowsOfTheSystemWindowBaseArePlacedWithoutMore) {
  // Plain widgets that hold a SystemWindow member and do nothing else to be found by the window
  // functions.
  struct Frame final : QWidget {
    SystemWindow window{*this, "Frame", "CMainFrame"};
  } frame;
  struct Page final : QWidget {
    explicit Page(QWidget* parent) : QWidget(parent) {}
    SystemWindow window{*this, "", "Internet Explorer_Server"};
  };
  auto* page = new Page(&frame);
  frame.setGeometry(600, 100, 200, 200);
  page->setGeometry(0, 20, 200, 180);
  frame.show();
  // The page starts at row 120 of the screen, so (700, 150) is over it and also over the frame
  // beneath.
  ASSERT_TRUE(RunEventsUntil([&] { return WindowFromPoint({700, 150}) == page->window.Handle(); }));
  EXPECT_EQ(GetParent(page->window.Handle()), frame.window.Handle());
  // The widget stays visible and keeps its place; it merely stops counting as a window, so the
  // same point falls through to the frame at once.
  page->window.Unpublish();
  EXPECT_EQ(WindowFromPoint({700, 150}), frame.window.Handle());
}

TEST_F(InputOffscreen, CaptureFrameAndOpacity) {
  RecordingWindow tile("Tile");
  tile.setGeometry(10, 10, 24, 30);
  RecordingWindow target("Internet Explorer_Server");
  target.setGeometry(200, 200, 300, 200);
  tile.show();
  target.show();

  // The result is the window that held the capture before, here none. The capture is carried by
  // Qt's mouse grab, so the two are checked side by side.
  EXPECT_EQ(SetCapture(tile.Handle()), nullptr);
  EXPECT_EQ(GetCapture(), tile.Handle());
  EXPECT_EQ(QWidget::mouseGrabber(), &tile);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

  EXPECT_TRUE(DrawWindowFrame(target.Handle()));
  EXPECT_TRUE(WindowFrameShown(target.Handle()));
  EXPECT_EQ(WindowFromPoint({202, 202}), target.Handle());  // the frame lets the pointer through
  // The same call toggles: the first one showed the frame and this one takes it away, still
  // returning true.
  EXPECT_TRUE(DrawWindowFrame(target.Handle()));
  EXPECT_FALSE(WindowFrameShown(target.Handle()));
  EXPECT_FALSE(DrawWindowFrame(reinterpret_cast<HWND>(0x7FFFFF00)));

  // The translucency function, looked up by name as its callers do.
  HMODULE user32 = LoadLibrary(QBX_PROGRAM_DIR "/user32.dll");
  ASSERT_NE(user32, nullptr) << LastLoadErrorText();
  using SetAttributes = BOOL (*)(HWND, COLORREF, BYTE, DWORD);
  // GetProcAddress gives an untyped pointer, so the alias must match the function's real
  // signature; the compiler cannot check it.
  auto set = reinterpret_cast<SetAttributes>(GetProcAddress(user32, "SetLayeredWindowAttributes"));
  ASSERT_NE(set, nullptr);
  // A window whose alpha was never set reads as 255, fully opaque, the same as after setting 255
  // below.
  EXPECT_EQ(WindowAlpha(tile.Handle()), 255);
  EXPECT_TRUE(set(tile.Handle(), 0, 168, LWA_ALPHA));
  EXPECT_EQ(WindowAlpha(tile.Handle()), 168);
  EXPECT_TRUE(set(tile.Handle(), 0, 255, LWA_ALPHA));
  EXPECT_EQ(WindowAlpha(tile.Handle()), 255);
  EXPECT_FALSE(set(tile.Handle(), 0xFF00FF, 0, LWA_COLORKEY));
  // Comes last because the pointer in set leads into the library and must not be called once it is
  // released.
  FreeLibrary(user32);
}

// Without a window manager the window follows the pointer from the press's point, even when
// the pointer has gone on before the press is handled and the window has other child objects.
TEST_F(InputOffscreen, AMoveFollowsThePointerFromThePressPoint) {
  RecordingWindow tile("Tile");
  // Without a title bar or border pos() is the corner of the window's own area, so the positions
  // below follow from the pointer alone.
  tile.setWindowFlags(Qt::FramelessWindowHint);
  tile.setGeometry(500, 500, 24, 30);
  new QTimer(&tile);  // a child object that is no move under way
  tile.show();
  const auto moveTo = [&tile](QPoint global) {
    SendMouse(tile, QEvent::MouseMove, global, Qt::NoButton, Qt::LeftButton);
  };
  QCursor::setPos(530, 520);  // where the pointer is by now
  // The press point is (10, 2) from the tile's corner, and that offset is kept: a pointer at (560,
  // 530) puts the tile at (550, 528). Measured from the cursor's present place, the offset would
  // be (30, 20) and the tile would land at (530, 510).
  ASSERT_TRUE(BeginWindowMove(tile.Handle(), POINT{510, 502}));
  moveTo({560, 530});
  EXPECT_EQ(tile.pos(), QPoint(550, 528));
  moveTo({610, 552});
  EXPECT_EQ(tile.pos(), QPoint(600, 550));
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(12, 3), QPointF(610, 552), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&tile, &release);
  // No event loop runs in this test, so objects handed to deleteLater would otherwise linger; this
  // destroys them before the next mouse move.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Were the move still under way, this would take the tile to (690, 698).
  moveTo({700, 700});
  EXPECT_EQ(tile.pos(), QPoint(600, 550)) << "the move ends with the release";
}

}  // namespace
