#include "platform/windows/station_folder.h"

#include "platform/folders/folders.h"

#include <cerrno>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace qbx::station {

std::string StationFolder() {
  const std::string runtime = TempPath();  // the user's private folder, ends with '/'
  if (runtime.empty()) return {};
  const std::string folder = runtime + "qbx-window-station/";
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return {};
  // Somebody else's folder, or one others may write into, would let them impersonate windows.
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) return {};
  return folder;
}

}  // namespace qbx::station
