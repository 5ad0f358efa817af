/*
 * Answers pointer, top-window and active-window questions from the published layouts and Qt's
 * cursor alone; the active window is found by climbing from the latest active process's focus
 * window.
 */
#include "platform/input/headless_desktop.h"

#include <QCursor>
#include <QGuiApplication>

namespace qbx::input {

std::uintptr_t TopLevelOf(const std::vector<ProcessLayout>& layouts, std::uintptr_t handle) {
  // Looks at no more than 64 windows, so parent links that form a loop end in 0.
  for (int depth = 0; depth < 64 && handle != 0; ++depth) {
    const WindowPlace* place = FindPlace(layouts, handle);
    if (!place) return 0;
    if (place->parent == 0) return handle;
    handle = place->parent;
  }
  return 0;
}

std::optional<POINT> HeadlessDesktop::CursorPos() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return std::nullopt;
  const QPoint pos = QCursor::pos();
  return POINT{pos.x(), pos.y()};
}

std::uintptr_t HeadlessDesktop::TopLevelAt(const std::vector<ProcessLayout>& layouts, POINT point) {
  return TopLevelRaisedLastAt(layouts, point);
}

std::uintptr_t HeadlessDesktop::ActiveTopLevel(const std::vector<ProcessLayout>& layouts) {
  const ProcessLayout* latest = nullptr;
  for (const ProcessLayout& layout : layouts) {
    // On equal stamps the earlier layout stays.
    if (layout.active && (!latest || layout.activated > latest->activated)) latest = &layout;
  }
  return latest ? TopLevelOf(layouts, latest->focus) : 0;
}

}  // namespace qbx::input
