/*
 * Keeps the list of held combinations in step with the grabs made through the KeyGrabber. Register
 * checks its arguments, then its own list, and asks the grabber last, so a refused grab leaves no
 * entry behind. Unregister drops the entry and gives back the combination stored in it.
 */
#include "platform/input/hot_key_table.h"

#include "platform/input/hot_keys.h"

#include <algorithm>

namespace qbx::input {

namespace {

constexpr UINT kKnownModifiers = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;

DWORD ErrorOf(GrabResult result) {
  switch (result) {
    case GrabResult::kGrabbed: return 0;
    case GrabResult::kTaken: return ERROR_HOTKEY_ALREADY_REGISTERED;
    case GrabResult::kUnsupported: return ERROR_NOT_SUPPORTED;
    case GrabResult::kFailed: break;
  }
  return ERROR_INVALID_PARAMETER;
}

}  // namespace

HotKeyTable::HotKeyTable(KeyGrabber& grabber) : grabber_(grabber) {}

DWORD HotKeyTable::Register(std::uintptr_t window, int id, const KeyCombination& combination) {
  // Key code 0x141 or modifier bit 0x0010 is refused here, before any grab.
  if (window == 0 || combination.virtualKey == 0 || combination.virtualKey > 0xFF ||
      (combination.modifiers & ~kKnownModifiers) != 0) {
    return ERROR_INVALID_PARAMETER;
  }
  if (Find(combination)) return ERROR_HOTKEY_ALREADY_REGISTERED;
  const DWORD error = ErrorOf(grabber_.Grab(combination));
  if (error == 0) registrations_.push_back({window, id, combination});
  return error;
}

DWORD HotKeyTable::Unregister(std::uintptr_t window, int id) {
  // Takes the oldest match: a window that used one id for two combinations ends one per call.
  const auto found = std::find_if(registrations_.begin(), registrations_.end(),
                                  [&](const Registration& r) { return r.window == window && r.id == id; });
  if (found == registrations_.end()) return ERROR_HOTKEY_NOT_REGISTERED;
  // Copied first, because the erase destroys the entry.
  const KeyCombination combination = found->combination;
  registrations_.erase(found);
  grabber_.Ungrab(combination);
  return 0;
}

std::optional<HotKeyTable::Registration> HotKeyTable::Find(const KeyCombination& combination) const {
  for (const Registration& r : registrations_) {
    if (r.combination == combination) return r;
  }
  return std::nullopt;
}

}  // namespace qbx::input
