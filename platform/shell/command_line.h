// Splits a command line into arguments by the system's rules: blanks separate; double quotes
// group; 2n backslashes before a quote give n backslashes and the quote opens or closes a group,
// 2n+1 give n backslashes and a literal quote; "" inside a group is a literal quote; other
// backslashes are literal.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> SplitCommandLine(const std::string& commandLine);
