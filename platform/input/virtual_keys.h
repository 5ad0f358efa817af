// Virtual-key codes and the X keysyms of the same keys.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

namespace qbx::input {

// The keysym of a virtual-key code, 0 for a code with no key of its own on an X keyboard.
std::uint32_t KeysymOfVirtualKey(UINT virtualKey);

}  // namespace qbx::input
