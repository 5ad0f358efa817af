#pragma once

#include "tools/platformctl/command_family.h"

// reg get KEY NAME | reg set KEY NAME TYPE VALUE | reg delete KEY NAME
int RunRegCommand(const Arguments& args, std::ostream& out, std::ostream& err);
inline constexpr std::string_view kRegUsage =
    "reg get KEY NAME\n"
    "reg set KEY NAME (REG_SZ|REG_DWORD|REG_BINARY) VALUE\n"
    "reg delete KEY NAME\n"
    "  KEY: HKEY_CURRENT_USER\\Software\\... (or HKCU, HKLM, HKCR, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT)\n";
