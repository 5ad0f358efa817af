// The parser library's functions, looked up by name; a missing one stays null and every use of
// it is skipped.
#pragma once

#include "help_optimizer/loaded_library.h"
#include "outside/tagsift/tagsift_functions.h"

#include <string>

namespace helpslim {

using TagsiftFunctions = ::TagsiftFunctions;

TagsiftFunctions BindTagsift(const LoadedLibrary& library);

// "Tagsift.DLL" beside Helpslim.
std::string TagsiftPath();

}  // namespace helpslim
