/*
 * Gives the Windows calls for loading libraries on top of dlopen, dlsym and dlclose. Failed loads
 * and lookups of symbols leave an error code, and failed loads also a text, both kept per thread;
 * success does not clear them.
 */
#include "platform/module/module.h"

#include <cerrno>

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

thread_local DWORD lastError = 0;
thread_local std::string lastLoadErrorText;

std::string ProgramFolder() {
  char buffer[PATH_MAX];
  // readlink adds no terminating zero, so the length bounds the string; "/opt/app/run" gives
  // "/opt/app/".
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return "./";
  std::string path(buffer, static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/') + 1);
}

}  // namespace

HMODULE LoadLibrary(const char* path) {
  if (!path || !*path) {
    lastError = ERROR_MOD_FILE_NOT_FOUND;
    lastLoadErrorText = "no library file named";
    return nullptr;
  }
  std::string file = path;
  // With a slash in the name, dlopen does not go through its library search path.
  if (file.find('/') == std::string::npos) file = ProgramFolder() + file;
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
    lastError = ERROR_MOD_FILE_NOT_FOUND;
    lastLoadErrorText = file + ": no such file";
    return nullptr;
  }
  ::dlerror();
  void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  // The file exists by now, so this also covers a missing dependency or, because of RTLD_NOW, an
  // unresolved function.
  if (!module) {
    const char* text = ::dlerror();
    lastError = ERROR_BAD_EXE_FORMAT;
    lastLoadErrorText = text ? text : file + ": cannot be loaded";
    return nullptr;
  }
  return module;
}

void* GetProcAddress(HMODULE module, const char* name) {
  if (!module || !name) return nullptr;
  ::dlerror();
  void* symbol = ::dlsym(module, name);
  if (!symbol) lastError = 127;  // the system's "procedure not found"
  return symbol;
}

BOOL FreeLibrary(HMODULE module) {
  if (!module) return FALSE;
  return ::dlclose(module) == 0 ? TRUE : FALSE;
}

std::string LastLoadErrorText() { return lastLoadErrorText; }

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD code) { lastError = code; }
