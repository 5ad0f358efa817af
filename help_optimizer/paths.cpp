/*
 * Works on path texts alone, without checking that anything exists; only a relative folder needs
 * the current directory.
 */
#include "help_optimizer/paths.h"

#include <unistd.h>

#include <climits>
#include <vector>

namespace helpslim {

std::string AbsoluteFolder(const std::string& folder) {
  if (folder.empty()) return {};
  std::string full = folder;
  if (full.front() != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) return {};
    full = std::string(cwd) + "/" + full;
  }
  std::vector<std::string> segments;
  std::size_t at = 0;
  while (at <= full.size()) {
    // The last segment ends at the end of the text. With "/a/./b/../c" the segments become a, b,
    // then a, then c, giving "/a/c/".
    std::size_t slash = full.find('/', at);
    if (slash == std::string::npos) slash = full.size();
    const std::string segment = full.substr(at, slash - at);
    if (segment == "..") {
      // A ".." at the root has nothing to remove and is ignored.
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    at = slash + 1;
  }
  std::string result = "/";
  for (const std::string& segment : segments) result += segment + "/";
  return result;
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace helpslim
