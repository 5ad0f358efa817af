/*
 * Works out per-user folders from environment variables with fallbacks under the home folder, and
 * module locations from the dynamic loader or /proc. EnvAbsolute and HomeFolder feed the folder
 * functions, which choose a path, create it where asked and add the final slash last. An empty
 * string stands for failure in the functions that return a path. Nothing is cached, so a changed
 * environment shows in the next call.
 */
#include "platform/folders/folders.h"

#include <dlfcn.h>
#include <errno.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string_view>

extern char* program_invocation_name;

namespace {

// An empty path stays empty, so that a failure is not turned into the root folder.
std::string WithSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path.push_back('/');
  return path;
}

// Keeps the slash: "/opt/app/bin" gives "/opt/app/", and a bare name gives an empty string.
std::string FolderOfFile(const std::string& file) {
  auto slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

std::string EnvAbsolute(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return {};  // relative values are invalid (XDG)
  return value;
}

// The password database answers only when HOME is unset, empty or relative. Its entry lies in
// storage that a later lookup may overwrite, so the path is returned as a string of its own.
std::string HomeFolder() {
  std::string home = EnvAbsolute("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_dir != nullptr &&
                                                   pw->pw_dir[0] == '/') {
    return pw->pw_dir;
  }
  return {};
}

// Makes each level from the top: "/a/b/c" tries "/a", "/a/b" and then "/a/b/c". Levels that exist
// keep their mode, and the closing stat refuses a path whose last part is not a folder.
bool MakeFolders(const std::string& path, mode_t mode) {
  std::string partial;
  size_t pos = 0;
  while (pos < path.size()) {
    size_t next = path.find('/', pos + 1);
    partial = path.substr(0, next == std::string::npos ? path.size() : next);
    pos = next == std::string::npos ? path.size() : next;
    if (partial.empty() || partial == "/") continue;
    if (::mkdir(partial.c_str(), mode) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// user-dirs.dirs: lines like XDG_DOCUMENTS_DIR="$HOME/Documents"; the value is either
// "$HOME/..." or an absolute path.
std::string DocumentsFromUserDirs(const std::string& home) {
  std::string file = ConfigFolder() + "user-dirs.dirs";
  std::ifstream in(file);
  std::string line;
  std::string found;
  while (std::getline(in, line)) {
    std::string_view text = line;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
    if (text.substr(0, kKey.size()) != kKey) continue;
    text.remove_prefix(kKey.size());
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
      text.remove_suffix(1);
    }
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
      text = text.substr(1, text.size() - 2);
    }
    std::string value;
    // With home "/home/u", "$HOME/Docs" gives "/home/u/Docs". The character after "$HOME" must be
    // a slash or absent, so "$HOMEDIR/x" is not taken for it.
    if (text.substr(0, 5) == "$HOME" && (text.size() == 5 || text[5] == '/')) {
      if (home.empty()) continue;
      value = home + std::string(text.substr(5));
    } else if (!text.empty() && text.front() == '/') {
      value = std::string(text);
    } else {
      continue;
    }
    found = value;  // the last valid line wins, as the shell would source it
  }
  return found;
}

}  // namespace

std::string ModuleFile(const void* addressInModule) {
  if (addressInModule != nullptr) {
    Dl_info info{};
    if (::dladdr(addressInModule, &info) != 0 && info.dli_fname != nullptr &&
        info.dli_fname[0] != '\0' &&
        // For the main program dladdr reports argv[0], which may be relative or a bare name.
        std::string_view(info.dli_fname) != std::string_view(program_invocation_name)) {
      char resolved[PATH_MAX];
      if (::realpath(info.dli_fname, resolved) != nullptr) return resolved;
    }
  }
  // Reached for a null address, for the main program and when the module's path cannot be
  // resolved. readlink writes no terminator, so the string is built from the returned length.
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<size_t>(n));
}

std::string ModuleFolder(const void* addressInModule) {
  return FolderOfFile(ModuleFile(addressInModule));
}

std::string AppDataFolder(bool create) {
  std::string folder = EnvAbsolute("XDG_DATA_HOME");
  if (folder.empty()) {
    std::string home = HomeFolder();
    if (home.empty()) return {};
    folder = WithSlash(home) + ".local/share";
  }
  if (create && !MakeFolders(folder, 0700)) return {};
  return WithSlash(folder);
}

std::string DocumentsFolder(bool create) {
  std::string home = HomeFolder();
  // An absolute entry in user-dirs.dirs is enough without a home folder, so a missing home fails
  // only when the default is needed.
  std::string folder = DocumentsFromUserDirs(home);
  if (folder.empty()) {
    if (home.empty()) return {};
    folder = WithSlash(home) + "Documents";
  }
  if (create && !MakeFolders(folder, 0755)) return {};
  return WithSlash(folder);
}

std::string ConfigFolder() {
  std::string folder = EnvAbsolute("XDG_CONFIG_HOME");
  if (folder.empty()) {
    std::string home = HomeFolder();
    if (home.empty()) return {};
    folder = WithSlash(home) + ".config";
  }
  return WithSlash(folder);
}

namespace {

// A folder fit to hold the user's temporary files: a real folder (no link) of this user that
// nobody else may enter.
bool PrivateFolder(const std::string& path) {
  struct stat st {};
  // The mask 07777 takes in the set-id and sticky bits too, so a folder with one of them is
  // refused even if its permissions are 0700.
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 07777) == 0700;
}

}  // namespace

std::string TempPath() {
  std::string runtime = EnvAbsolute("XDG_RUNTIME_DIR");
  std::string chosen;
  if (!runtime.empty() && PrivateFolder(runtime)) {
    chosen = WithSlash(runtime);
  } else {
    std::string base = EnvAbsolute("TMPDIR");
    if (base.empty()) base = "/tmp";
    std::string own = WithSlash(base) + "quillbox-" + std::to_string(::geteuid());
    // mkdir sets the mode as it creates the folder, leaving no moment when others could enter.
    // EEXIST is no failure yet: the check below decides.
    if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) return {};
    // An existing folder of that name is used only if it is ours and private; one made by
    // someone else could be read or swapped under us.
    if (!PrivateFolder(own)) return {};
    chosen = WithSlash(own);
  }
  // The limit includes the final slash. A longer path is refused and not cut, as a cut path would
  // name another folder.
  if (chosen.size() > 260) return {};
  return chosen;
}

bool PathFileExists(const std::string& path) {
  struct stat st {};
  // stat follows links, so a link whose target is gone counts as missing.
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool MakeFolder(const std::string& path) {
  if (path.empty()) return false;
  // "/a/b//" becomes "/a/b", while "/" stays. Unlike MakeFolders this makes no parents, so "/a"
  // must exist already.
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (::mkdir(p.c_str(), 0777) != 0 && errno != EEXIST) return false;
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
