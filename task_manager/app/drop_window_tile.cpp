// The tile as the user handles it: its painting, the cursor over its top strip and the rest,
// moving it by the strip, the target gesture from it onto a browser page, the clicks, and its
// opacity, which follows the keyboard focus.
#include "task_manager/app/drop_window.h"

#include "platform/input/mouse_capture.h"
#include "platform/input/window_move.h"
#include "platform/input/window_opacity.h"
#include "platform/module/module.h"
#include "resources/taskdock/taskdock_resources.h"
#include "task_manager/app/taskdock_messages.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int kTopStripHeight = 6;  // client rows 0 to 5: the handle for moving the tile
constexpr BYTE kOpacityWithoutFocus = 168;
constexpr BYTE kOpacityWithFocus = 255;

bool InTopStrip(const QPointF& point) { return point.y() >= 0 && point.y() < kTopStripHeight; }

// The translucency function is looked up by name at each change, so a system without it leaves
// the tile opaque and nothing else happens.
void SetTileOpacity(HWND window, BYTE opacity) {
  HMODULE user32 = LoadLibrary("user32.dll");
  if (!user32) return;
  using SetLayeredWindowAttributesFn = BOOL (*)(HWND, COLORREF, BYTE, DWORD);
  if (auto set = reinterpret_cast<SetLayeredWindowAttributesFn>(
          GetProcAddress(user32, "SetLayeredWindowAttributes"))) {
    set(window, 0, opacity, LWA_ALPHA);
  }
  FreeLibrary(user32);
}

}  // namespace

void DropWindow::paintEvent(QPaintEvent*) {
  if (background_.isNull())
    background_ = taskdock_resources::Bitmap(taskdock_resources::kBitmapDropWindow);
  QPainter painter(this);
  if (!background_.isNull()) painter.drawPixmap(0, 0, background_);
  // The drag cursor's image rests on the tile while no target gesture holds the mouse; for the
  // 24 x 30 tile it lands at (-4, 2) and is partly cut off, as intended.
  if (!dragCursorImage_.isNull() && GetCapture() != Handle()) {
    const int x = (width() - dragCursorImage_.width()) / 2;
    const int y = kTopStripHeight + (height() - kTopStripHeight - dragCursorImage_.height()) / 2;
    painter.drawPixmap(x, y, dragCursorImage_);
  }
}

void DropWindow::mousePressEvent(QMouseEvent* event) {
  // A click gives the tile the focus, as the system does for the window clicked.
  if (!isActiveWindow()) activateWindow();
  if (event->button() == Qt::RightButton) {
    if (services_.showTrayMenu) services_.showTrayMenu(event->globalPosition().toPoint());
    return;
  }
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  if (InTopStrip(event->position())) {
    const QPoint at = event->globalPosition().toPoint();
    BeginWindowMove(Handle(), POINT{at.x(), at.y()});
    return;
  }
  gesture_->Begin();
  setCursor(dragCursor_);
  update();  // the image of the drag cursor leaves the tile while the gesture runs
}

void DropWindow::mouseMoveEvent(QMouseEvent* event) {
  if (gesture_->Running()) {
    const QPoint at = event->globalPosition().toPoint();
    gesture_->Track(POINT{at.x(), at.y()});
    return;
  }
  setCursor(InTopStrip(event->position()) ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

void DropWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !gesture_->Running()) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  const HWND target = gesture_->End();
  setCursor(Qt::ArrowCursor);
  update();
  // The save may wait for the browser's answer and show a box: it runs once the release is
  // handled, so the frame is gone from the screen and the tile repainted while it works.
  if (target && services_.savePageOfWindow) {
    QTimer::singleShot(0, this, [this, target] { services_.savePageOfWindow(target); });
  }
}

void DropWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    OnCommand(kCommandOpenMainApplication);
    return;
  }
  QWidget::mouseDoubleClickEvent(event);
}

void DropWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange)
    SetTileOpacity(Handle(), isActiveWindow() ? kOpacityWithFocus : kOpacityWithoutFocus);
  QWidget::changeEvent(event);
}
