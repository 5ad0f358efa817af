// Hot keys without a desktop: every grab is granted (no other program competes for keys), and
// PressHeadlessHotKey (hot_key_press.h) stands in for the user pressing one. In a session that
// cannot grab keys at all every grab is refused as unsupported.
#pragma once

#include "platform/input/key_grabber.h"

namespace qbx::input {

class HeadlessKeyGrabber final : public KeyGrabber {
 public:
  explicit HeadlessKeyGrabber(bool grabsPossible) : grabsPossible_(grabsPossible) {}
  GrabResult Grab(const KeyCombination&) override {
    return grabsPossible_ ? GrabResult::kGrabbed : GrabResult::kUnsupported;
  }
  void Ungrab(const KeyCombination&) override {}
  void Press(const KeyCombination& combination) const { Pressed(combination); }

 private:
  bool grabsPossible_;
};

}  // namespace qbx::input
