#include "file_comparison/tree_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

namespace twinfile {
namespace {

enum class EntryKind { kFolder, kFile, kOther };

struct Listed {
  std::string name;
  EntryKind kind;
};

// Symbolic links are neither entered nor compared: following a link to a folder can loop, and a
// link reported as the twin of its own target invites a caller to delete the only copy.
EntryKind KindOf(int folder_fd, const dirent& entry) {
  switch (entry.d_type) {
    case DT_DIR: return EntryKind::kFolder;
    case DT_REG: return EntryKind::kFile;
    case DT_UNKNOWN: break;
    default: return EntryKind::kOther;
  }
  struct stat status {};
  if (::fstatat(folder_fd, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
    return EntryKind::kOther;
  if (S_ISDIR(status.st_mode)) return EntryKind::kFolder;
  if (S_ISREG(status.st_mode)) return EntryKind::kFile;
  return EntryKind::kOther;
}

// Lists the whole folder before any sub-folder is entered, so the walk holds one open folder at
// a time however deep the tree is; the order of the listing is kept.
std::vector<Listed> ListFolder(const std::string& folder) {
  std::vector<Listed> listed;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return listed;
  const int fd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) listed.push_back({entry->d_name, KindOf(fd, *entry)});
  ::closedir(dir);
  return listed;
}

bool IsDotEntry(const std::string& name) { return name == "." || name == ".."; }

bool SinkIncludes(ComparePathSink& sink, const std::string& path) {
  int include = 1;
  const int answer = sink.table->IncludePath(&sink, path.c_str(), &include);
  return answer == 0 && include == 1;
}

void Walk(std::string folder, ComparePathSink& sink, std::vector<WalkEntry>& entries) {
  if (folder.empty()) return;
  if (folder.back() != '/') folder.push_back('/');
  for (const Listed& item : ListFolder(folder)) {
    std::string path = folder + item.name;
    if (!SinkIncludes(sink, path)) continue;
    if (item.kind == EntryKind::kFolder) {
      if (!IsDotEntry(item.name)) Walk(std::move(path), sink, entries);
    } else if (item.kind == EntryKind::kFile) {
      entries.push_back(WalkEntry{std::move(path), {}, false});
    }
  }
}

}  // namespace

void WalkFolder(const char* folder, ComparePathSink& sink, std::vector<WalkEntry>& entries) {
  Walk(folder, sink, entries);
}

}  // namespace twinfile
