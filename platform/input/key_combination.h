// A hot key's combination: MOD_* flags and a virtual-key code.
#pragma once

#include "platform/win_types.h"

#include <compare>

namespace qbx::input {

struct KeyCombination {
  UINT modifiers = 0;  // MOD_ALT, MOD_CONTROL, MOD_SHIFT, MOD_WIN
  UINT virtualKey = 0;
  auto operator<=>(const KeyCombination&) const = default;
};

}  // namespace qbx::input
