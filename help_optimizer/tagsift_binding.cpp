#include "help_optimizer/tagsift_binding.h"

namespace helpslim {

TagsiftFunctions BindTagsift(const LoadedLibrary& library) {
  TagsiftFunctions f;
  f.ParseText = library.Function<ParseTextFunction>("ParseText");
  f.GetValue = library.Function<GetValueFunction>("GetValue");
  f.SetValue = library.Function<SetValueFunction>("SetValue");
  f.GetBaseURL = library.Function<GetBaseURLFunction>("GetBaseURL");
  f.GetRootURL = library.Function<GetRootURLFunction>("GetRootURL");
  f.IsLocalURL = library.Function<IsLocalURLFunction>("IsLocalURL");
  f.BuildAbsURL = library.Function<BuildAbsURLFunction>("BuildAbsURL");
  f.IsEqualURL = library.Function<IsEqualURLFunction>("IsEqualURL");
  f.GetEvent = library.Function<GetEventFunction>("GetEvent");
  f.DeleteValue = library.Function<DeleteValueFunction>("DeleteValue");
  f.UnescapeURL = library.Function<UnescapeURLFunction>("UnescapeURL");
  f.EscapeURL = library.Function<EscapeURLFunction>("EscapeURL");
  return f;
}

std::string TagsiftPath() { return OwnFolder() + "Tagsift.DLL"; }

}  // namespace helpslim
