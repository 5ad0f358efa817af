// The one handle of the loaded book library in this module, freed when the module ends.
#pragma once

#include <string>

namespace BookClient {

// The handle, loading the library from `path` when none is held; null when loading failed, with
// `errorCode` the reason (2 for a missing file, otherwise the loader's error text).
void* LibraryHandle(const std::string& path, std::string& errorCode);
void* LoadedLibrary();
void UnloadLibrary();

}  // namespace BookClient
