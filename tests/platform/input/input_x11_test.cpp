// The input layer on a real X server (Xvfb) with other X clients: a program of its own that grabs
// keys, owns the clipboard and shows windows (input_test_client), and xdotool for the keyboard
// and the pointer.
#include "input_test_support.h"

#include "platform/input/clipboard_chain.h"
#include "platform/input/hot_keys.h"
#include "platform/input/mouse_capture.h"
#include "platform/input/window_frame.h"
#include "platform/input/window_functions.h"
#include "platform/input/window_move.h"
#include "platform/input/window_opacity.h"
#include "platform/module/module.h"

#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QProcess>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

namespace {

// The unshifted keysym, lower case q. The client compares the first keysym of a keycode with it,
// so the capital's value would find no key there. RegisterHotKey takes 'Q' for the same key.
constexpr unsigned kKeysymQ = 0x71;
// Modifier bits as X counts them, for the client's grab and the pointer query. They are not the
// MOD_ flags that RegisterHotKey takes.
constexpr int kControlMask = 4;
constexpr int kNumLockMask = 16;  // Mod2, where Xvfb's keyboard has NumLock

// Blocks until xdotool has ended and runs no events meanwhile, so what it caused is still waiting
// for the event loop when this returns. The assertion leaves this helper but not the calling test.
void Xdotool(const QStringList& arguments) {
  ASSERT_EQ(QProcess::execute("xdotool", arguments), 0) << arguments.join(' ').toStdString();
}

// A running input_test_client.
class Client {
 public:
  // The client's error output goes to the test's own, which leaves standard output to the answers
  // that ReadLine takes.
  explicit Client(const QStringList& arguments) {
    process_.setProgram(INPUT_TEST_CLIENT);
    process_.setArguments(arguments);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
  }
  // Closing stdin is what ends the client in all its modes, and its key grab, selection and
  // windows go with its connection. The second wait collects a client that had to be killed; for
  // one that has ended it returns at once.
  ~Client() {
    process_.closeWriteChannel();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(5000);
  }
  // Waits by running this program's event loop, so its windows and clipboard stay responsive while
  // the client works. On a timeout the returned text matches no expected answer, and the
  // comparison in the test fails with it.
  std::string ReadLine() {
    const bool ready = RunEventsUntil([&] { return process_.canReadLine(); }, 20000);
    return ready ? process_.readLine().trimmed().toStdString() : std::string("(no answer)");
  }
  // Pairs one command with one answer line, so a line the client prints at its start has to be
  // read first or every later answer is off by one. An "ok" says that the client made its call,
  // not that this program has seen the effect; the tests wait for that separately.
  std::string Command(const std::string& line) {
    process_.write((line + "\n").c_str());
    process_.waitForBytesWritten(5000);
    return ReadLine();
  }
  DWORD Pid() const { return static_cast<DWORD>(process_.processId()); }

 private:
  QProcess process_;
};

// What another program gets when it grabs the key now.
std::string OtherProgramGrabs(int mask, unsigned keysym) {
  // The client lives for this call alone. Its destructor lets go of a successful grab, so asking
  // does not leave the key taken for the next registration.
  Client client({"grab-key", QString::number(mask), QString::number(keysym)});
  return client.ReadLine();
}

// A connection of the tests' own beside Qt's, opened at first use and kept until the program ends.
// It lets them ask the server directly what the input layer has done.
xcb_connection_t* Connection() {
  static xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  return connection;
}

// The pointer query also reports which modifiers are in force, lock keys included. Without a reply
// the mask is 0, which reads as no modifier.
std::uint16_t PointerModifiers() {
  xcb_connection_t* c = Connection();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr);
  const std::uint16_t mask = reply ? reply->mask : 0;
  std::free(reply);
  return mask;
}

// Captures the whole root window, so image coordinates are screen coordinates. A picture that
// can't be loaded comes back as a null image, which callers check before they read pixels.
QImage Screenshot(const QString& name) {
  const QString dir = QStringLiteral(SCREENSHOT_DIR);
  QDir().mkpath(dir);
  const QString path = dir + "/" + name;
  EXPECT_EQ(QProcess::execute("import", {"-window", "root", path}), 0);
  return QImage(path);
}

// An exact match, with no tolerance for blending. qRgb sets alpha to 255, as an opaque screenshot
// has it, and the point must lie inside the image.
bool IsFrameBlue(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(0, 0, 255); }

class InputX11 : public ::testing::Test {
 protected:
  // The application has to exist before a test makes a widget. On another Qt platform the X tools
  // and Qt would not be looking at the same windows, so a failure here keeps the test body from
  // running.
  void SetUp() override {
    InputTestApplication();
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  }
};

TEST_F(InputX11, ACombinationAnotherProgramHoldsFailsAsTakenAndNothingOfItStaysGrabbed) {
  RecordingWindow tile("Tile");
  // Holds plain Ctrl+Q until the end of the test. The same key with NumLock is a different grab to
  // X and stays free.
  Client holder({"grab-key", QString::number(kControlMask), QString::number(kKeysymQ)});
  ASSERT_EQ(holder.ReadLine(), "grabbed");

  EXPECT_FALSE(RegisterHotKey(tile.Handle(), 1, MOD_CONTROL, 'Q'));
  EXPECT_EQ(GetLastError(), ERROR_HOTKEY_ALREADY_REGISTERED);
  // The lock variants grabbed before the refusal were let go again.
  EXPECT_EQ(OtherProgramGrabs(kControlMask | kNumLockMask, kKeysymQ), "grabbed");
  // The refusal is about one combination: the same window can still register another key right
  // after it.
  EXPECT_TRUE(RegisterHotKey(tile.Handle(), 2, MOD_CONTROL, 'W'));
  EXPECT_TRUE(UnregisterHotKey(tile.Handle(), 2));
}

TEST_F(InputX11, AHotKeyWorksWithNumLockAndCapsLockOn) {
  RecordingWindow tile("Tile");
  ASSERT_TRUE(RegisterHotKey(tile.Handle(), 5, MOD_CONTROL | MOD_SHIFT, 'S'));
  struct Case {
    const char* name;
    const char* lockKey;
  };
  // X matches the modifiers of a grab exactly, and a lock key adds its bit. Ctrl+Shift is 4 + 1 =
  // 5, but 21 with NumLock and 7 with CapsLock, so a single grab of 5 would miss the last two
  // cases.
  const Case cases[] = {{"no lock key", nullptr}, {"NumLock", "Num_Lock"}, {"CapsLock", "Caps_Lock"}};
  std::size_t expected = 0;
  for (const Case& c : cases) {
    if (c.lockKey) Xdotool({"key", c.lockKey});
    // Without this check the NumLock case could pass with the lock off and prove nothing.
    if (c.lockKey && std::strcmp(c.lockKey, "Num_Lock") == 0) {
      ASSERT_TRUE(PointerModifiers() & kNumLockMask) << "NumLock did not come on";
    }
    Xdotool({"key", "ctrl+shift+s"});
    ++expected;
    // The count runs on over the cases, so it has to be 1, 2 and then 3.
    EXPECT_TRUE(RunEventsUntil([&] { return tile.CountOf(WM_HOTKEY) == expected; })) << c.name;
    if (c.lockKey) Xdotool({"key", c.lockKey});  // off again
  }
  ASSERT_FALSE(tile.received.empty());
  EXPECT_EQ(tile.received.back().wParam, 5u);
  // The key is in the high word and the modifiers in the low one: 0x53 shifted by 16, with 2 and
  // 4, is 0x530006. The last press was made with CapsLock on, and no trace of the lock may show
  // here.
  EXPECT_EQ(tile.received.back().lParam, static_cast<LPARAM>(('S' << 16) | MOD_CONTROL | MOD_SHIFT));
  EXPECT_TRUE(UnregisterHotKey(tile.Handle(), 5));
  Xdotool({"key", "ctrl+shift+s"});
  // A message that should not come can't be waited for, so the loop runs for a fixed time before
  // the count is compared.
  RunEventsFor(200);
  EXPECT_EQ(tile.CountOf(WM_HOTKEY), expected);
}

TEST_F(InputX11, UnregisteringTheIdThatFailedLeavesTheOtherItemsGrab) {
  RecordingWindow tile("Tile");
  ASSERT_TRUE(RegisterHotKey(tile.Handle(), 1, MOD_CONTROL, 'Q'));
  // The same window asks again under another id. The combination is what counts, so this fails,
  // and id 2 has nothing to unregister.
  ASSERT_FALSE(RegisterHotKey(tile.Handle(), 2, MOD_CONTROL, 'Q'));
  EXPECT_FALSE(UnregisterHotKey(tile.Handle(), 2));

  Xdotool({"key", "ctrl+q"});
  ASSERT_TRUE(RunEventsUntil([&] { return tile.CountOf(WM_HOTKEY) == 1; }));
  EXPECT_EQ(tile.received[0].wParam, 1u);
  // Asks the X server itself: the grab of id 1 must have outlived the failed unregistering of id
  // 2.
  EXPECT_EQ(OtherProgramGrabs(kControlMask, kKeysymQ), "refused");

  EXPECT_TRUE(UnregisterHotKey(tile.Handle(), 1));
  EXPECT_EQ(OtherProgramGrabs(kControlMask, kKeysymQ), "grabbed");
}

TEST_F(InputX11, CopyingABAOnTheXClipboardTellsTheViewerEachTime) {
  RecordingWindow viewer("Viewer");
  std::vector<std::string> seen;  // what the clipboard held at each notice
  viewer.onMessage = [&](UINT message, WPARAM, LPARAM) -> LRESULT {
    if (message == WM_DRAWCLIPBOARD) seen.push_back(QGuiApplication::clipboard()->text().toStdString());
    return 0;
  };
  Client owner({"clipboard"});
  // Reading the text answers at once; the notice of the change comes by its own way. It must have
  // been taken before joining, or it would count as a change after it.
  int notices = 0;
  // The context object of the connection. It is declared after the counter and so destroyed before
  // it, which ends the connection before the captured reference goes stale.
  QObject listening;
  // A change of the mouse selection arrives by the same signal and adds 0.
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, &listening,
                   [&notices](QClipboard::Mode mode) { notices += mode == QClipboard::Clipboard; });
  ASSERT_EQ(owner.Command("copy start"), "ok");
  ASSERT_TRUE(RunEventsUntil([&] {
    return notices > 0 && QGuiApplication::clipboard()->text() == "start";
  }));

  // The chain is empty, so there is no next viewer to return. Joining itself sends one notice,
  // which records "start".
  EXPECT_EQ(SetClipboardViewer(viewer.Handle()), nullptr);
  ASSERT_EQ(seen.size(), 1u);  // at once, on joining

  // The second A repeats an earlier text, yet it is a change of its own and must bring exactly one
  // more notice.
  for (const char* text : {"A", "B", "A"}) {
    const std::size_t before = seen.size();
    ASSERT_EQ(owner.Command(std::string("copy ") + text), "ok");
    ASSERT_TRUE(RunEventsUntil([&] { return seen.size() == before + 1; })) << text;
  }
  // The mouse selection is no clipboard: no notice for it.
  ASSERT_EQ(owner.Command("select not the clipboard"), "ok");
  // This copy marks the end of the selection's turn: one notice on joining, three for A, B, A and
  // one for this make 5. A notice for the selection would reach 5 too early or push the count past
  // it, and the list below would differ.
  ASSERT_EQ(owner.Command("copy B"), "ok");
  ASSERT_TRUE(RunEventsUntil([&] { return seen.size() == 5; }));
  RunEventsFor(200);
  EXPECT_EQ(seen, (std::vector<std::string>{"start", "A", "B", "A", "B"}));
  // Takes the viewer out of the chain while its window still exists.
  EXPECT_TRUE(ChangeClipboardChain(viewer.Handle(), nullptr));
}

TEST_F(InputX11, WindowsOfAnotherProgramByPointParentFocusAndForeground) {
  Client other({"windows"});
  unsigned long frame = 0, page = 0;
  ASSERT_EQ(std::sscanf(other.ReadLine().c_str(), "frame=%lu page=%lu", &frame, &page), 2);
  const HWND otherFrame = HandleFromNumber(frame);
  const HWND otherPage = HandleFromNumber(page);
  // The frame covers (100, 100) to (400, 300) and its page area starts 40 pixels down, at y 140.
  // So (250, 200) is in the page, (250, 120) in the bar and (50, 50) outside. The wait covers the
  // time until the other program's windows are known here.
  ASSERT_TRUE(RunEventsUntil([&] { return WindowFromPoint({250, 200}) == otherPage; }));
  EXPECT_EQ(WindowFromPoint({250, 120}), otherFrame);
  EXPECT_EQ(WindowFromPoint({50, 50}), nullptr);
  EXPECT_EQ(GetParent(otherPage), otherFrame);
  EXPECT_EQ(GetParent(otherFrame), nullptr);

  // A window of this program over part of it is what is under the pointer there.
  RecordingWindow mine("Mine");
  // Frameless, so that the geometry is the whole window: (300, 150) to (500, 350). The point (350,
  // 200) then lies in both windows and (250, 200) in the other program's alone.
  mine.setWindowFlags(Qt::FramelessWindowHint);
  mine.setGeometry(300, 150, 200, 200);
  mine.show();
  ASSERT_TRUE(RunEventsUntil([&] { return WindowFromPoint({350, 200}) == mine.Handle(); }));
  EXPECT_EQ(WindowFromPoint({250, 200}), otherPage);

  // The other program moves its window.
  ASSERT_EQ(other.Command("move 600 600"), "ok");
  // The frame went from (100, 100) to (600, 600), so the old page point (250, 200) is now at (750,
  // 700), and nothing is left at the old place.
  ASSERT_TRUE(RunEventsUntil([&] { return WindowFromPoint({750, 700}) == otherPage; }));
  EXPECT_EQ(WindowFromPoint({250, 200}), nullptr);

  // Its page area has the focus, seen through the foreground window's input.
  ASSERT_EQ(other.Command("activate"), "ok");
  ASSERT_TRUE(RunEventsUntil([&] { return GetForegroundWindow() == otherFrame; }));
  // The focus belongs to the other program's input, so this thread sees none until the two inputs
  // are attached.
  EXPECT_EQ(GetFocus(), nullptr);
  const DWORD foregroundThread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
  // For a window of another program the thread number is its process id, and AttachThreadInput
  // takes it as such.
  EXPECT_EQ(foregroundThread, other.Pid());
  ASSERT_TRUE(AttachThreadInput(foregroundThread, GetCurrentThreadId(), TRUE));
  EXPECT_EQ(GetFocus(), otherPage);
  // Detaching has to hide the other program's focus again.
  ASSERT_TRUE(AttachThreadInput(foregroundThread, GetCurrentThreadId(), FALSE));
  EXPECT_EQ(GetFocus(), nullptr);

  Xdotool({"mousemove", "321", "123"});
  POINT cursor;
  // No events have run since xdotool moved the pointer, so the position can't come from a mouse
  // event delivered here.
  ASSERT_TRUE(GetCursorPos(&cursor));
  EXPECT_EQ(cursor.x, 321);
  EXPECT_EQ(cursor.y, 123);
}

TEST_F(InputX11, TheFrameOverAnotherProgramsWindowIsShownAndGoneAgain) {
  Client other({"windows"});
  unsigned long frame = 0, page = 0;
  ASSERT_EQ(std::sscanf(other.ReadLine().c_str(), "frame=%lu page=%lu", &frame, &page), 2);
  const HWND otherPage = HandleFromNumber(page);
  ASSERT_TRUE(RunEventsUntil([&] { return WindowFromPoint({250, 200}) == otherPage; }));
  // The page area: (100, 140) to (400, 300).
  ASSERT_TRUE(DrawWindowFrame(otherPage));
  RunEventsFor(300);
  const QImage shown = Screenshot("input_frame_shown.png");
  ASSERT_FALSE(shown.isNull());
  // The right and bottom limits are exclusive, so the last column is 399 and the last row 299. The
  // left edge fills x 100 to 105; 106 is already the page and 98 lies outside.
  EXPECT_TRUE(IsFrameBlue(shown, 100, 200));  // left edge
  EXPECT_TRUE(IsFrameBlue(shown, 105, 200));  // 6 pixels wide
  EXPECT_TRUE(IsFrameBlue(shown, 250, 299));  // bottom edge
  EXPECT_TRUE(IsFrameBlue(shown, 399, 141));  // top right corner
  EXPECT_FALSE(IsFrameBlue(shown, 106, 200));
  EXPECT_FALSE(IsFrameBlue(shown, 250, 220));
  EXPECT_FALSE(IsFrameBlue(shown, 98, 200));
  EXPECT_EQ(WindowFromPoint({102, 200}), otherPage);  // the pointer goes through the frame

  // A second call for the same window takes the frame away, and the pixels that were blue must
  // show something else.
  ASSERT_TRUE(DrawWindowFrame(otherPage));
  RunEventsFor(300);
  const QImage gone = Screenshot("input_frame_gone.png");
  ASSERT_FALSE(gone.isNull());
  EXPECT_FALSE(IsFrameBlue(gone, 100, 200));
  EXPECT_FALSE(IsFrameBlue(gone, 250, 299));
}

TEST_F(InputX11, ATileMovesByItsStripWithoutAWindowManager) {
  RecordingWindow tile("Tile");
  tile.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  tile.setGeometry(500, 500, 24, 30);
  tile.show();
  ASSERT_TRUE(RunEventsUntil([&] { return WindowFromPoint({510, 502}) == tile.Handle(); }));
  struct PressMoves final : QObject {
    HWND window;
    bool eventFilter(QObject*, QEvent* event) override {
      // The move starts from the press itself. Returning false from the filter lets the tile still
      // get the event.
      if (event->type() == QEvent::MouseButtonPress) BeginWindowMove(window);
      return false;
    }
  } pressMoves;
  pressMoves.window = tile.Handle();
  tile.installEventFilter(&pressMoves);

  Xdotool({"mousemove", "510", "502"});
  Xdotool({"mousedown", "1"});
  // The press must reach the filter before the pointer moves on, or the move would start from the
  // wrong place.
  RunEventsFor(200);
  Xdotool({"mousemove", "560", "530"});
  RunEventsFor(100);
  Xdotool({"mousemove", "610", "552"});
  RunEventsFor(100);
  Xdotool({"mouseup", "1"});
  // The grip at (510, 502) is (10, 2) into the tile. Letting go at (610, 552) therefore puts its
  // corner at (600, 550).
  ASSERT_TRUE(RunEventsUntil([&] { return tile.pos() == QPoint(600, 550); }))
      << tile.pos().x() << "," << tile.pos().y();
  // Qt's own position can be ahead of what WindowFromPoint finds, so this is waited for as well.
  EXPECT_TRUE(RunEventsUntil([&] { return WindowFromPoint({610, 552}) == tile.Handle(); }));
}

TEST_F(InputX11, TheCaptureFollowsThePointerOntoAnotherProgramsWindow) {
  Client other({"windows"});
  unsigned long frame = 0, page = 0;
  ASSERT_EQ(std::sscanf(other.ReadLine().c_str(), "frame=%lu page=%lu", &frame, &page), 2);
  const HWND otherPage = HandleFromNumber(page);
  RecordingWindow tile("Tile");
  tile.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  tile.setGeometry(700, 100, 24, 30);
  tile.show();
  ASSERT_TRUE(RunEventsUntil([&] {
    return WindowFromPoint({710, 115}) == tile.Handle() && WindowFromPoint({250, 200}) == otherPage;
  }));
  // The gesture: the press takes the capture; moves anywhere come to the tile.
  struct Gesture final : QObject {
    HWND window;
    int presses = 0;
    std::vector<HWND> under;
    bool released = false;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::MouseButtonPress) {
        ++presses;
        SetCapture(window);
      } else if (event->type() == QEvent::MouseMove && GetCapture() == window) {
        // The global position is needed because the pointer is far outside the tile during the
        // drag.
        const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        under.push_back(WindowFromPoint({at.x(), at.y()}));
      } else if (event->type() == QEvent::MouseButtonRelease && GetCapture() == window) {
        ReleaseCapture();
        released = true;
      }
      return false;
    }
  } gesture;
  gesture.window = tile.Handle();
  tile.installEventFilter(&gesture);

  Xdotool({"mousemove", "710", "115"});
  Xdotool({"mousedown", "1"});
  // The capture has to be in place before the pointer leaves the tile, as the later moves count
  // only while the tile holds it.
  ASSERT_TRUE(RunEventsUntil([&] { return GetCapture() == tile.Handle(); }));
  Xdotool({"mousemove", "600", "115"});
  Xdotool({"mousemove", "250", "200"});
  ASSERT_TRUE(RunEventsUntil([&] { return !gesture.under.empty() && gesture.under.back() == otherPage; }));
  Xdotool({"mouseup", "1"});
  ASSERT_TRUE(RunEventsUntil([&] { return gesture.released; }));
  // Taking the capture must not bring the tile a second press.
  EXPECT_EQ(gesture.presses, 1);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputX11, TranslucencyReachesTheXWindow) {
  RecordingWindow tile("Tile");
  tile.setGeometry(10, 10, 24, 30);
  tile.show();
  // The native window is made when the tile is shown, and the opacity can be read only from an X
  // window.
  ASSERT_TRUE(RunEventsUntil([&] { return tile.windowHandle() && tile.windowHandle()->isExposed(); }));
  HMODULE user32 = LoadLibrary(QBX_PROGRAM_DIR "/user32.dll");
  ASSERT_NE(user32, nullptr) << LastLoadErrorText();
  using SetAttributes = BOOL (*)(HWND, COLORREF, BYTE, DWORD);
  // Called through the library's export rather than directly. The pointer type has to match the
  // exported function's signature, since the cast checks nothing.
  auto set = reinterpret_cast<SetAttributes>(GetProcAddress(user32, "SetLayeredWindowAttributes"));
  ASSERT_NE(set, nullptr);
  ASSERT_TRUE(set(tile.Handle(), 0, 168, LWA_ALPHA));
  FreeLibrary(user32);

  xcb_connection_t* c = Connection();
  const char name[] = "_NET_WM_WINDOW_OPACITY";
  // The length leaves out the terminating null, which is no part of an atom's name.
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
  ASSERT_NE(atom, nullptr);
  std::uint32_t opacity = 0;
  ASSERT_TRUE(RunEventsUntil([&] {
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        c, xcb_get_property(c, 0, static_cast<xcb_window_t>(tile.winId()), atom->atom,
                            XCB_ATOM_CARDINAL, 0, 1),
        nullptr);
    // One 32-bit value is 4 bytes. While the property is not set the length is 0 and the wait goes
    // on.
    const bool found = property && xcb_get_property_value_length(property) == 4;
    if (found) std::memcpy(&opacity, xcb_get_property_value(property), 4);
    std::free(property);
    return found;
  }));
  std::free(atom);
  // The byte 168 of 255 is scaled to the full 32-bit range, about 0.659 or 2829625512. The
  // tolerance leaves room for rounding.
  EXPECT_NEAR(opacity / double(0xFFFFFFFFu), 168 / 255.0, 1e-6);
}

}  // namespace
