// What the window functions need of the desktop beyond the published layouts: where the pointer
// is, which top-level window is on top at a point and which one is active. One implementation per
// kind of session (X11, headless).
#pragma once

#include "platform/input/window_layout.h"

#include <cstdint>
#include <optional>

namespace qbx::input {

class DesktopScreen {
 public:
  virtual ~DesktopScreen() = default;
  virtual std::optional<POINT> CursorPos() = 0;
  // The published top-level window that shows at `point`; 0 when another program's window, or
  // none, is on top there.
  virtual std::uintptr_t TopLevelAt(const std::vector<ProcessLayout>& layouts, POINT point) = 0;
  // The published top-level window that is active; 0 when another program's is.
  virtual std::uintptr_t ActiveTopLevel(const std::vector<ProcessLayout>& layouts) = 0;
  // Windows of this process that the pointer goes through (the gesture frame) are never "at" a
  // point.
  virtual void SetSeeThrough(std::uint32_t xWindow, bool seeThrough) = 0;
  // Tells the compositor how opaque a top-level window is to be drawn, `alpha` of 255.
  virtual void SetOpacity(std::uint32_t xWindow, std::uint8_t alpha) = 0;
};

// The desktop of this process's session, made on first use.
DesktopScreen& Desktop();

}  // namespace qbx::input
