// Hot keys on an X11 desktop: passive key grabs on the root window, over a connection of the
// layer's own, so that a grab is this process's whatever else of Qt talks to the server.
#pragma once

#include "platform/input/key_grabber.h"
#include "platform/input/xcb_display.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QSocketNotifier;
struct xcb_connection_t;

namespace qbx::input {

class XcbKeyGrabber final : public KeyGrabber {
 public:
  XcbKeyGrabber();
  ~XcbKeyGrabber() override;
  XcbKeyGrabber(const XcbKeyGrabber&) = delete;
  XcbKeyGrabber& operator=(const XcbKeyGrabber&) = delete;

  bool Connected() const { return connection_ != nullptr; }
  GrabResult Grab(const KeyCombination& combination) override;
  void Ungrab(const KeyCombination& combination) override;

 private:
  struct XKey {
    std::uint8_t keycode = 0;
    std::uint16_t modifiers = 0;  // core modifier mask without lock keys
    auto operator<=>(const XKey&) const = default;
  };
  std::optional<XKey> ToXKey(const KeyCombination& combination);
  std::vector<std::uint16_t> LockVariants();
  void ReadEvents();

  XcbDisplay display_;
  xcb_connection_t* connection_ = display_.Connection();
  std::uint32_t root_ = display_.Root();
  std::unique_ptr<QSocketNotifier> notifier_;
  std::map<XKey, KeyCombination> grabbed_;
};

}  // namespace qbx::input
