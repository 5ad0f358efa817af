// Where the windows of each process are: every process that has windows with widgets publishes,
// in the window station's folder, one file "<pid>.layout" with each window's screen rectangle,
// parent, visibility and, for top-level windows, their X window; and which of its windows has the
// keyboard focus. Other processes read these to find the window under a point, the focus of the
// foreground program and a window's parent.
#pragma once

#include "platform/input/screen_types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace qbx::input {

struct WindowPlace {
  std::uintptr_t handle = 0;
  std::uintptr_t parent = 0;  // 0 for a top-level window
  RECT rect;                  // on the screen
  bool visible = false;
  std::uint32_t xWindow = 0;  // the X window of a top-level window, 0 when none
  std::uint64_t raised = 0;   // when the top-level window was last shown or activated
};

struct ProcessLayout {
  pid_t pid = 0;
  std::uint64_t processStart = 0;
  bool active = false;           // one of its windows is the active window of the desktop
  std::uint64_t activated = 0;   // when it last became active
  std::uintptr_t focus = 0;      // its window with the keyboard focus, 0 when none
  std::vector<WindowPlace> windows;
};

std::string EncodeLayout(const ProcessLayout& layout);
std::optional<ProcessLayout> DecodeLayout(const std::string& text);

// The layouts of every living process of the user (this one's as last written included);
// files of processes that ended are removed.
std::vector<ProcessLayout> ReadLayouts();
bool WriteLayout(const ProcessLayout& layout);
void RemoveLayout(pid_t pid);

// The deepest visible window at `point` below the top-level window `topLevel`, going down into
// the children whose rectangle holds the point (of overlapping children, the one made last).
std::uintptr_t DeepestWindowAt(const std::vector<ProcessLayout>& layouts, std::uintptr_t topLevel,
                               POINT point);
// Without a desktop to ask: the visible top-level window at `point` raised last.
std::uintptr_t TopLevelRaisedLastAt(const std::vector<ProcessLayout>& layouts, POINT point);
const WindowPlace* FindPlace(const std::vector<ProcessLayout>& layouts, std::uintptr_t handle);
const ProcessLayout* ProcessOf(const std::vector<ProcessLayout>& layouts, std::uintptr_t handle);

}  // namespace qbx::input
