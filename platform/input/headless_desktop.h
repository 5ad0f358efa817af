// The desktop without a display: the windows' published rectangles are the whole screen, the top
// window at a point is the one raised last, the active one belongs to the process activated last,
// and the pointer is Qt's cursor position.
#pragma once

#include "platform/input/desktop_screen.h"

namespace qbx::input {

class HeadlessDesktop final : public DesktopScreen {
 public:
  std::optional<POINT> CursorPos() override;
  std::uintptr_t TopLevelAt(const std::vector<ProcessLayout>& layouts, POINT point) override;
  std::uintptr_t ActiveTopLevel(const std::vector<ProcessLayout>& layouts) override;
  void SetSeeThrough(std::uint32_t, bool) override {}
  void SetOpacity(std::uint32_t, std::uint8_t) override {}
};

// The top-level window above `handle` (itself when it is one).
std::uintptr_t TopLevelOf(const std::vector<ProcessLayout>& layouts, std::uintptr_t handle);

}  // namespace qbx::input
