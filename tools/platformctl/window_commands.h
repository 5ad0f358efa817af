#pragma once

#include "tools/platformctl/command_family.h"

// window find TEXT: the handle (decimal) of the window with that text.
// window post TEXT MSG WPARAM LPARAM: posts the message (decimal numbers) to that window.
int RunWindowCommand(const Arguments& args, std::ostream& out, std::ostream& err);
inline constexpr std::string_view kWindowUsage =
    "window find TEXT\n"
    "window post TEXT MSG WPARAM LPARAM\n";
