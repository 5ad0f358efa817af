// The desktop of an X11 session: the stacking order and mapping of the root window's children,
// the pointer and the input focus (or the window manager's active window), over a connection of
// the layer's own. Qt widgets inside a top-level window have no X window, so below the top level
// the published layouts decide.
#pragma once

#include "platform/input/desktop_screen.h"
#include "platform/input/xcb_display.h"

#include <set>

struct xcb_connection_t;

namespace qbx::input {

class XcbDesktop final : public DesktopScreen {
 public:
  XcbDesktop();
  XcbDesktop(const XcbDesktop&) = delete;
  XcbDesktop& operator=(const XcbDesktop&) = delete;

  bool Connected() const { return connection_ != nullptr; }
  std::optional<POINT> CursorPos() override;
  std::uintptr_t TopLevelAt(const std::vector<ProcessLayout>& layouts, POINT point) override;
  std::uintptr_t ActiveTopLevel(const std::vector<ProcessLayout>& layouts) override;
  void SetSeeThrough(std::uint32_t xWindow, bool seeThrough) override;
  void SetOpacity(std::uint32_t xWindow, std::uint8_t alpha) override;

 private:
  // The child of the root window that holds `window` (a window manager's frame, or the window).
  std::uint32_t RootChildOf(std::uint32_t window);
  std::uintptr_t PublishedTopLevelIn(const std::vector<ProcessLayout>& layouts,
                                     std::uint32_t rootChild);

  XcbDisplay display_;
  xcb_connection_t* connection_ = display_.Connection();
  std::uint32_t root_ = display_.Root();
  std::set<std::uint32_t> seeThrough_;
};

}  // namespace qbx::input
