/*
 * Fills the parser's function table from a loaded library, which must outlive the pointers
 * returned.
 */
#include "help_optimizer/tagsift_binding.h"

namespace helpslim {

TagsiftFunctions BindTagsift(const LoadedLibrary& library) {
  return BindTagsiftFunctions([&](const char* name) { return library.Function<void*>(name); });
}

std::string TagsiftPath() { return OwnFolder() + "Tagsift.DLL"; }

}  // namespace helpslim
