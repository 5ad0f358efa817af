// The command text table: each command of the bands' buttons and menus has the key of its
// localized text. Menus and tool tips of all three bands take their texts from here.
#pragma once

#include <string>

// The key of a command's text; null for a command not in the table.
const char* CommandTextKey(unsigned command);
// The localized text of a command through the book library; empty for a command not in the
// table or a key whose text is empty.
std::string CommandText(unsigned command);
