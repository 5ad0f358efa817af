/*
 * Keeps one overlay widget per framed window in a map that owns them, so inserting an entry shows
 * a frame and erasing it destroys the widget. The rectangle is read once, when the frame is made;
 * the overlay does not follow a window that moves later.
 */
#include "platform/input/window_frame.h"

#include "platform/input/desktop_screen.h"
#include "platform/input/window_functions.h"

#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <map>
#include <memory>

namespace qbx::input {

namespace {

constexpr int kFrameWidth = 6;
const QColor kFrameColour(0x00, 0x00, 0xFF);

class FrameOverlay final : public QWidget {
 public:
  explicit FrameOverlay(const QRect& rect)
      : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                             Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus |
                             Qt::X11BypassWindowManagerHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setGeometry(rect);
    const QRegion outer(0, 0, rect.width(), rect.height());
    // For a 100 by 50 window the hole is 88 by 38 at (6, 6). With a side of 12 pixels or less the
    // hole is empty and the overlay covers the whole rectangle.
    const QRegion inner(kFrameWidth, kFrameWidth, rect.width() - 2 * kFrameWidth,
                        rect.height() - 2 * kFrameWidth);
    setMask(outer.subtracted(inner));  // only the outline covers the window
    show();
    raise();
    Desktop().SetSeeThrough(static_cast<std::uint32_t>(winId()), true);
  }
  // Runs before QWidget's own destructor, while winId() can still be asked.
  ~FrameOverlay() override { Desktop().SetSeeThrough(static_cast<std::uint32_t>(winId()), false); }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kFrameColour); }
};

// Never deleted, so no widget is destroyed at exit after the application object has gone.
std::map<std::uintptr_t, std::unique_ptr<FrameOverlay>>& Frames() {
  static auto* frames = new std::map<std::uintptr_t, std::unique_ptr<FrameOverlay>>;
  return *frames;
}

}  // namespace

}  // namespace qbx::input

BOOL DrawWindowFrame(HWND window) {
  auto& frames = qbx::input::Frames();
  // Comes before the rectangle is asked for, so a frame can be removed even when its window is no
  // longer known.
  if (frames.erase(HandleNumber(window)) > 0) return TRUE;
  RECT rect;
  if (!GetWindowRect(window, &rect) || rect.right <= rect.left || rect.bottom <= rect.top) {
    return FALSE;
  }
  frames[HandleNumber(window)] = std::make_unique<qbx::input::FrameOverlay>(
      QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
  return TRUE;
}

BOOL WindowFrameShown(HWND window) {
  return qbx::input::Frames().count(HandleNumber(window)) > 0 ? TRUE : FALSE;
}
