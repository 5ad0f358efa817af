/*
 * Lets the user pick a browser content window by dragging over the screen. The owner's mouse
 * capture is what marks a gesture as running: Begin takes it, Track frames the window under the
 * pointer, and End releases it and returns the framed window. Highlight alone changes
 * highlighted_, which keeps the frame and the target in step.
 */
#include "shared_capture/target_gesture/target_gesture.h"

#include "platform/input/mouse_capture.h"
#include "platform/input/window_frame.h"
#include "platform/input/window_functions.h"
#include "platform/windows/window_station.h"

#include <string_view>

namespace {

constexpr std::string_view kBrowserContentClass = "Internet Explorer_Server";

}  // namespace

bool IsBrowserContentWindow(HWND window) {
  return window && GetClassName(window) == kBrowserContentClass;
}

TargetGesture::~TargetGesture() {
  Highlight(nullptr);
  if (Running()) ReleaseCapture();
}

void TargetGesture::Begin() { SetCapture(owner_); }

bool TargetGesture::Running() const { return owner_ && GetCapture() == owner_; }

void TargetGesture::Track(POINT screenPoint) {
  if (!Running()) return;
  const HWND under = WindowFromPoint(screenPoint);
  // Moving onto any other kind of window removes the frame and clears the target.
  Highlight(IsBrowserContentWindow(under) ? under : nullptr);
}

HWND TargetGesture::End() {
  // Must be read before the release, after which Running would be false; the target likewise has
  // to be copied before Highlight clears it.
  const bool running = Running();
  if (running) ReleaseCapture();
  const HWND target = highlighted_;
  // A frame left from a gesture whose capture was taken away goes all the same.
  Highlight(nullptr);
  return running ? target : nullptr;
}

void TargetGesture::Highlight(HWND target) {
  if (target == highlighted_) return;
  // Drawing the frame a second time takes it away.
  if (highlighted_ && WindowFrameShown(highlighted_)) DrawWindowFrame(highlighted_);
  if (target && !WindowFrameShown(target)) DrawWindowFrame(target);
  highlighted_ = target;
}
