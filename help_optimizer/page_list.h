// The pages of a project folder: entries matching "*.htm", searched recursively.
#pragma once

#include <string>
#include <vector>

namespace helpslim {

// True when `name` matches the pattern "*.htm" as the Windows file search matches it: without
// case, and a three-letter extension in the pattern also matches longer extensions that begin
// with it ("page.html").
bool MatchesPagePattern(const std::string& name);

// Full paths of the files under `folder` (ending with '/') whose names match the pattern; a
// sub-folder is entered only when its own name matches, before the search goes on. Entries of a
// folder are taken in name order. Symbolic links to folders are not entered.
std::vector<std::string> CollectPages(const std::string& folder);

}  // namespace helpslim
