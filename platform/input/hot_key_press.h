// For tests of programs without a display: a press of a combination, as the headless desktop
// delivers it. False when this process's hot keys run on a real desktop.
#pragma once

#include "platform/win_types.h"

namespace qbx::input {

bool PressHeadlessHotKey(UINT modifiers, UINT virtualKey);

}  // namespace qbx::input
