// What the hot keys need of a desktop: grab a combination for this process, let it go again, and
// say when a grabbed one is pressed. One implementation per kind of session (X11, headless).
#pragma once

#include "platform/input/key_combination.h"

#include <functional>

namespace qbx::input {

enum class GrabResult {
  kGrabbed,
  kTaken,        // another program holds the combination
  kUnsupported,  // the key has no place on this keyboard, or no desktop to grab it on
  kFailed,       // any other refusal
};

class KeyGrabber {
 public:
  using PressedFunction = std::function<void(const KeyCombination&)>;
  virtual ~KeyGrabber() = default;
  // Grabs the combination whatever the lock keys (Caps, Num, Scroll) are; on failure nothing of
  // it stays grabbed.
  virtual GrabResult Grab(const KeyCombination& combination) = 0;
  virtual void Ungrab(const KeyCombination& combination) = 0;
  void SetPressedFunction(PressedFunction pressed) { pressed_ = std::move(pressed); }

 protected:
  void Pressed(const KeyCombination& combination) const {
    if (pressed_) pressed_(combination);
  }

 private:
  PressedFunction pressed_;
};

}  // namespace qbx::input
