/*
 * Walks a folder tree depth first and gathers the paths of matching files. One name test decides
 * both which files are listed and which sub-folders are entered, so a folder "pages" is passed
 * over and "old.htm" is searched.
 */
#include "help_optimizer/page_list.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>

namespace helpslim {
namespace {

void Collect(const std::string& folder, std::vector<std::string>& pages) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != ".." && MatchesPagePattern(name)) names.push_back(name);
  }
  // Closed before the recursion, so a deep tree does not hold one open directory per level.
  closedir(dir);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = folder + name;
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0) continue;
    if (S_ISDIR(link.st_mode)) {
      Collect(path + "/", pages);
      continue;
    }
    struct stat target {};
    // Drops links that lead nowhere or to a folder; a link to a file is listed.
    if (S_ISLNK(link.st_mode) && (stat(path.c_str(), &target) != 0 || S_ISDIR(target.st_mode))) {
      continue;
    }
    pages.push_back(path);
  }
}

}  // namespace

bool MatchesPagePattern(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  return name.size() - dot - 1 >= 3 && strncasecmp(name.c_str() + dot + 1, "htm", 3) == 0;
}

std::vector<std::string> CollectPages(const std::string& folder) {
  std::vector<std::string> pages;
  if (!folder.empty()) Collect(folder, pages);
  return pages;
}

}  // namespace helpslim
