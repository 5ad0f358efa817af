// The target gesture: the button pressed on a window of ours, the pointer dragged onto a browser
// content window of any program, the button released there. While it runs, the owner holds the
// mouse capture and the content window under the pointer carries the frame; its end names the
// window that was framed. The drop tile and the taskbar band both run it; each paints itself,
// chooses its cursors and decides what the end does.
#pragma once

#include "platform/input/screen_types.h"

// A browser content window: one whose class name is exactly "Internet Explorer_Server".
bool IsBrowserContentWindow(HWND window);

class TargetGesture {
 public:
  explicit TargetGesture(HWND owner) : owner_(owner) {}
  // A gesture still running when its owner goes leaves no frame and no capture behind.
  ~TargetGesture();
  TargetGesture(const TargetGesture&) = delete;
  TargetGesture& operator=(const TargetGesture&) = delete;

  // Takes the mouse capture for the owner: from now on moves anywhere on the screen reach it.
  void Begin();
  // While the owner holds the capture.
  bool Running() const;
  // A move to `screenPoint` while running: the content window under it becomes the highlighted
  // one (framed), the one framed before loses its frame; anything else under it leaves none.
  void Track(POINT screenPoint);
  // Releases the capture and removes the frame; answers the window that was highlighted, null
  // when none was or when the owner did not hold the capture (no gesture ran).
  HWND End();
  HWND Highlighted() const { return highlighted_; }

 private:
  void Highlight(HWND target);

  HWND owner_;
  HWND highlighted_ = nullptr;
};
