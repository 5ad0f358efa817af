// Path texts: the project folder's absolute form and a file's name.
#pragma once

#include <string>

namespace helpslim {

// `folder` made absolute (against the current folder), with "." and ".." segments and repeated
// slashes removed lexically, ending with '/'. Empty for an empty folder.
std::string AbsoluteFolder(const std::string& folder);

// The file name with its extension, without the folder.
std::string NameOf(const std::string& path);

}  // namespace helpslim
