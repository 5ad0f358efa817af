#include "shared_capture/book_client/library_handle.h"

#include "platform/module/module.h"

#include <mutex>

namespace BookClient {
namespace {

class LibraryHolder final {
 public:
  ~LibraryHolder() { Unload(); }
  void* handle = nullptr;
  std::mutex guard;
  void Unload() {
    if (handle) FreeLibrary(handle);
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
  holder.handle = LoadLibrary(path.c_str());
  if (!holder.handle) {
    // No file (or a folder) has the system's number; otherwise the loader's own reason is
    // clearer than 193, which says no more than "not a library".
    const std::string reason = LastLoadErrorText();
    errorCode = GetLastError() == ERROR_MOD_FILE_NOT_FOUND ? "2" : reason.empty() ? "193" : reason;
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
