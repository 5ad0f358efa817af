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
  explicit PointerFollower(QWidget* window)
      : QObject(window), window_(window), startPointer_(QCursor::pos()), startWindow_(window->pos()) {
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
  QWidget* widget = qbx::input::TrackedWidget(HandleNumber(window));
  if (!widget) return FALSE;
  widget = widget->window();
  if (widget->windowHandle() && widget->windowHandle()->startSystemMove()) return TRUE;
  if (widget->findChild<PointerFollower*>(QString(), Qt::FindDirectChildrenOnly)) return TRUE;
  new PointerFollower(widget);
  return TRUE;
}
