// A library loaded by its exact path for the length of one call.
#pragma once

#include "platform/win_types.h"

#include <string>

namespace helpslim {

class LoadedLibrary final {
 public:
  explicit LoadedLibrary(const std::string& path);
  ~LoadedLibrary();
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  bool Loaded() const { return handle_ != nullptr; }
  // The exported function `name`, or nullptr when the library or the function is missing.
  template <typename F>
  F Function(const char* name) const {
    return reinterpret_cast<F>(Symbol(name));
  }

 private:
  void* Symbol(const char* name) const;
  HMODULE handle_ = nullptr;
};

// Folder of Helpslim's own file, ending with '/'.
std::string OwnFolder();

}  // namespace helpslim
