// The hot keys this process holds. The table, not the desktop, answers whether this process
// already holds a combination (an X server lets a client grab the same key twice without a word),
// and it releases a grab only for the registration that made it.
#pragma once

#include "platform/input/key_combination.h"
#include "platform/input/key_grabber.h"

#include <optional>
#include <vector>

namespace qbx::input {

class HotKeyTable final {
 public:
  struct Registration {
    std::uintptr_t window = 0;
    int id = 0;
    KeyCombination combination;
  };

  explicit HotKeyTable(KeyGrabber& grabber);

  // 0 on success, else the Windows error code.
  DWORD Register(std::uintptr_t window, int id, const KeyCombination& combination);
  DWORD Unregister(std::uintptr_t window, int id);
  // The registration a press of `combination` belongs to.
  std::optional<Registration> Find(const KeyCombination& combination) const;
  const std::vector<Registration>& Registrations() const { return registrations_; }

 private:
  KeyGrabber& grabber_;
  std::vector<Registration> registrations_;
};

}  // namespace qbx::input
