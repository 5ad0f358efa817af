// quillbox-register: registers (or with -u unregisters) an in-process server library by calling
// its DllRegisterServer / DllUnregisterServer, as the build and the installation do for the
// ArticleSaver library of the program folder.
#include "platform/com/com_base.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const bool unregister = argc == 3 && std::strcmp(argv[1], "-u") == 0;
  if (argc != 2 && !unregister) {
    std::fprintf(stderr, "usage: quillbox-register [-u] <library>\n");
    return 2;
  }
  const char* path = argv[argc - 1];
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "quillbox-register: cannot load %s: %s\n", path, dlerror());
    return 1;
  }
  using Entry = HRESULT (*)();
  const char* name = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  auto entry = reinterpret_cast<Entry>(dlsym(library, name));
  if (!entry) {
    std::fprintf(stderr, "quillbox-register: %s has no %s\n", path, name);
    dlclose(library);
    return 1;
  }
  const HRESULT result = entry();
  dlclose(library);
  if (FAILED(result)) {
    std::fprintf(stderr, "quillbox-register: %s failed (0x%08X)\n", name, static_cast<unsigned>(result));
    return 1;
  }
  return 0;
}
