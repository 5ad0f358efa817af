#pragma once

#include "tools/platformctl/command_family.h"

// ini get FILE SECTION KEY | ini set FILE SECTION KEY VALUE
int RunIniCommand(const Arguments& args, std::ostream& out, std::ostream& err);
inline constexpr std::string_view kIniUsage =
    "ini get FILE SECTION KEY\n"
    "ini set FILE SECTION KEY VALUE\n";
