#include "shared_capture/book_client/library_handle.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <mutex>

namespace BookClient {
namespace {

class LibraryHolder final {
 public:
  ~LibraryHolder() { Unload(); }
  void* handle = nullptr;
  std::mutex guard;
  void Unload() {
    if (handle) dlclose(handle);
    handle = nullptr;
  }
};

LibraryHolder& Holder() {
  static LibraryHolder holder;
  return holder;
}

}  // namespace

void* LibraryHandle(const std::string& path, std::string& errorCode) {
  LibraryHolder& holder = Holder();
  std::lock_guard lock(holder.guard);
  if (holder.handle) return holder.handle;
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    errorCode = "2";  // the file is not there
    return nullptr;
  }
  holder.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!holder.handle) {
    const char* reason = dlerror();
    errorCode = reason ? reason : "193";
  }
  return holder.handle;
}

void* LoadedLibrary() {
  LibraryHolder& holder = Holder();
  std::lock_guard lock(holder.guard);
  return holder.handle;
}

void UnloadLibrary() {
  LibraryHolder& holder = Holder();
  std::lock_guard lock(holder.guard);
  holder.Unload();
}

}  // namespace BookClient
