#include "platform/input/window_move.h"

#include "platform/input/window_places.h"

#include <QCursor>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {

// Follows the pointer from the press on, until the button comes up.
class PointerFollower final : public QObject {
 public:
  PointerFollower(QWidget* window, QPoint pressedAt)
      : QObject(window), window_(window), startPointer_(pressedAt), startWindow_(window->pos()) {
    // The press that began the move holds the pointer for this window until the release.
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseMove) {
      const auto* move = static_cast<QMouseEvent*>(event);
      window_->move(startWindow_ + (move->globalPosition().toPoint() - startPointer_));
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
      deleteLater();
      return true;
    }
    return false;
  }

 private:
  QWidget* window_;
  QPoint startPointer_;
  QPoint startWindow_;
};

}  // namespace

BOOL BeginWindowMove(HWND window) {
  const QPoint pointer = QCursor::pos();
  return BeginWindowMove(window, POINT{pointer.x(), pointer.y()});
}

BOOL BeginWindowMove(HWND window, POINT pressedAt) {
  QWidget* widget = qbx::input::TrackedWidget(HandleNumber(window));
  if (!widget) return FALSE;
  widget = widget->window();
  if (widget->windowHandle() && widget->windowHandle()->startSystemMove()) return TRUE;
  // A move already under way goes on (the follower has no meta-object of its own, so it is told
  // from the window's other children by its type).
  for (const QObject* child : widget->children()) {
    if (dynamic_cast<const PointerFollower*>(child)) return TRUE;
  }
  new PointerFollower(widget, QPoint(pressedAt.x, pressedAt.y));
  return TRUE;
}
