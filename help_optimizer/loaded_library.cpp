/*
 * Opens a library in the constructor and closes it in the destructor, so a function pointer
 * obtained through Symbol must not be called once the object is gone.
 */
#include "help_optimizer/loaded_library.h"

#include "platform/folders/folders.h"
#include "platform/module/module.h"

namespace helpslim {

LoadedLibrary::LoadedLibrary(const std::string& path) {
  handle_ = LoadLibrary(path.c_str());
}

LoadedLibrary::~LoadedLibrary() {
  if (handle_ != nullptr) FreeLibrary(handle_);
}

void* LoadedLibrary::Symbol(const char* name) const {
  return handle_ != nullptr ? GetProcAddress(handle_, name) : nullptr;
}

std::string OwnFolder() {
  return ModuleFolder(reinterpret_cast<const void*>(&OwnFolder));
}

}  // namespace helpslim
