/*
 * Answers the window queries from the published layouts and one DesktopScreen. A query that needs
 * layouts builds a fresh list and uses it for all its steps, so the steps agree with each other
 * and pointers from FindPlace stay valid until it returns. Desktop() chooses the screen at its
 * first call and keeps it. AttachThreadInput changes only a per-thread number, which GetFocus
 * reads.
 */
#include "platform/input/window_functions.h"

#include "platform/input/desktop_screen.h"
#include "platform/input/headless_desktop.h"
#include "platform/input/input_session.h"
#include "platform/input/window_places.h"
#include "platform/input/xcb_desktop.h"

#include <memory>

#include <unistd.h>

namespace qbx::input {

namespace {

// The files of every process, with this process's own as it is at this moment.
std::vector<ProcessLayout> Layouts() {
  std::vector<ProcessLayout> layouts = ReadLayouts();
  const pid_t self = ::getpid();
  // Dropping the own file's entry before adding the live one matters because FindPlace returns the
  // first match, which would otherwise be the older state.
  std::erase_if(layouts, [self](const ProcessLayout& l) { return l.pid == self; });
  layouts.push_back(CurrentProcessLayout());
  return layouts;
}

// The process id whose focus GetFocus reports, 0 for this process.
thread_local DWORD attachedTo = 0;

}  // namespace

DesktopScreen& Desktop() {
  static DesktopScreen* desktop = []() -> DesktopScreen* {
    if (CurrentSession() == Session::kX11) {
      auto* x11 = new XcbDesktop;
      if (x11->Connected()) return x11;
      delete x11;
    }
    // Also serves kUnsupported sessions and an X11 session whose connection failed.
    return new HeadlessDesktop;
  }();
  return *desktop;
}

}  // namespace qbx::input

using namespace qbx::input;

HWND GetFocus() {
  const std::vector<ProcessLayout> layouts = Layouts();
  const pid_t wanted = attachedTo != 0 ? static_cast<pid_t>(attachedTo) : ::getpid();
  for (const ProcessLayout& layout : layouts) {
    // A layout can still name a focus window while its process is inactive; that counts as no
    // focus.
    if (layout.pid == wanted) return HandleFromNumber(layout.active ? layout.focus : 0);
  }
  return nullptr;
}

HWND GetForegroundWindow() { return HandleFromNumber(Desktop().ActiveTopLevel(Layouts())); }

HWND WindowFromPoint(POINT point) {
  const std::vector<ProcessLayout> layouts = Layouts();
  const std::uintptr_t topLevel = Desktop().TopLevelAt(layouts, point);
  return HandleFromNumber(topLevel ? DeepestWindowAt(layouts, topLevel, point) : 0);
}

BOOL GetCursorPos(POINT* point) {
  const std::optional<POINT> pos = Desktop().CursorPos();
  if (!pos || !point) return FALSE;
  *point = *pos;
  return TRUE;
}

HWND GetParent(HWND window) {
  const WindowPlace* place = nullptr;
  const std::vector<ProcessLayout> layouts = Layouts();
  place = FindPlace(layouts, HandleNumber(window));
  return HandleFromNumber(place ? place->parent : 0);
}

HWND GetDesktopWindow() { return HandleFromNumber(0x0010); }

BOOL GetWindowRect(HWND window, RECT* rect) {
  const std::vector<ProcessLayout> layouts = Layouts();
  const WindowPlace* place = FindPlace(layouts, HandleNumber(window));
  if (!place || !rect) return FALSE;
  *rect = place->rect;
  return TRUE;
}

DWORD GetCurrentThreadId() { return static_cast<DWORD>(::getpid()); }

BOOL AttachThreadInput(DWORD attach, DWORD attachTo, BOOL doAttach) {
  // Either side may be this thread; the other one's input is what GetFocus then answers for.
  const DWORD self = GetCurrentThreadId();
  // With self 100, the pairs (100, 200) and (200, 100) both select 200, while (200, 300) and (100,
  // 100) are refused.
  if (attach == attachTo || (attach != self && attachTo != self)) return FALSE;
  const DWORD other = attach == self ? attachTo : attach;
  if (other == 0) return FALSE;
  attachedTo = doAttach ? other : 0;
  return TRUE;
}
