#pragma once

#include "tools/platformctl/command_family.h"

// folders: NAME<TAB>PATH for program, data, settings, profiles, saving, books and temp.
int RunFoldersCommand(const Arguments& args, std::ostream& out, std::ostream& err);
inline constexpr std::string_view kFoldersUsage = "folders\n";
