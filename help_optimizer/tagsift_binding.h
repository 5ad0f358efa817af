// The parser library's functions, looked up by name; a missing one stays null and every use of
// it is skipped.
#pragma once

#include "help_optimizer/loaded_library.h"
#include "outside/tagsift/tagsift.h"

#include <string>

namespace helpslim {

struct TagsiftFunctions final {
  ParseTextFunction ParseText = nullptr;
  GetValueFunction GetValue = nullptr;
  SetValueFunction SetValue = nullptr;
  GetBaseURLFunction GetBaseURL = nullptr;
  GetRootURLFunction GetRootURL = nullptr;
  IsLocalURLFunction IsLocalURL = nullptr;
  BuildAbsURLFunction BuildAbsURL = nullptr;
  IsEqualURLFunction IsEqualURL = nullptr;
  GetEventFunction GetEvent = nullptr;
  DeleteValueFunction DeleteValue = nullptr;
  UnescapeURLFunction UnescapeURL = nullptr;
  EscapeURLFunction EscapeURL = nullptr;
};

TagsiftFunctions BindTagsift(const LoadedLibrary& library);

// "Tagsift.DLL" beside Helpslim.
std::string TagsiftPath();

}  // namespace helpslim
