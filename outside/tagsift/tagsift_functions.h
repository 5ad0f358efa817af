// The parser library's exports as a table of function pointers, bound by name through whatever
// lookup the caller loads the library with (dlsym, or the platform's GetProcAddress). A missing
// export stays null.
#pragma once

#include "outside/tagsift/tagsift.h"

#include <type_traits>

struct TagsiftFunctions {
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

  bool Complete() const {
    return ParseText && GetValue && SetValue && GetBaseURL && GetRootURL && IsLocalURL &&
           BuildAbsURL && IsEqualURL && GetEvent && DeleteValue && UnescapeURL && EscapeURL;
  }
};

// `lookup(name)` answers the address of an export, or null.
template <typename Lookup>
TagsiftFunctions BindTagsiftFunctions(Lookup lookup) {
  TagsiftFunctions f;
  const auto bind = [&](auto& slot, const char* name) {
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(lookup(name));
  };
  bind(f.ParseText, "ParseText");
  bind(f.GetValue, "GetValue");
  bind(f.SetValue, "SetValue");
  bind(f.GetBaseURL, "GetBaseURL");
  bind(f.GetRootURL, "GetRootURL");
  bind(f.IsLocalURL, "IsLocalURL");
  bind(f.BuildAbsURL, "BuildAbsURL");
  bind(f.IsEqualURL, "IsEqualURL");
  bind(f.GetEvent, "GetEvent");
  bind(f.DeleteValue, "DeleteValue");
  bind(f.UnescapeURL, "UnescapeURL");
  bind(f.EscapeURL, "EscapeURL");
  return f;
}
