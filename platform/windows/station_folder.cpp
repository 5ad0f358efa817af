#include "platform/windows/station_folder.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace qbx::station {
namespace {

bool IsPrivateFolder(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return false;
  // Somebody else's folder, or one others may write into, would let them impersonate windows.
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

bool MakePrivateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return IsPrivateFolder(path);
}

std::string WithSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

// The user's private runtime folder, by the same rules as the platform's temporary path.
std::string RuntimeFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    if (IsPrivateFolder(runtime)) return WithSlash(runtime);
  }
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = WithSlash(tmp && *tmp ? tmp : "/tmp");
  const std::string own = base + "qbx-" + std::to_string(::geteuid()) + "/";
  return MakePrivateFolder(own) ? own : std::string();
}

}  // namespace

std::string StationFolder() {
  const std::string runtime = RuntimeFolder();
  if (runtime.empty()) return {};
  const std::string folder = runtime + "qbx-window-station/";
  return MakePrivateFolder(folder) ? folder : std::string();
}

}  // namespace qbx::station
