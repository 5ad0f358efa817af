/*
 * Opens a file, folder or address and reports the outcome as a Windows-style number carried in a
 * handle. ShellExecute checks the verb, the file text and the folder, then Open picks the route.
 * Executable regular files go straight to StartDetached, everything else goes through
 * OpenWithDesktop, and errno values are turned into result codes on the way back.
 */
#include "platform/shell/shell.h"

#include "platform/shell/command_line.h"
#include "platform/shell/detached_process.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kStarted = 42;  // any value above 32 means success

HINSTANCE Result(int code) { return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(code)); }

// "http://...", "mailto:x", "file:///..."; a scheme of one letter would be a drive, not an address.
bool LooksLikeAddress(const std::string& text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos || colon < 2) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = text[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!(letter || (i > 0 && other))) return false;
  }
  return true;
}

bool Exists(const std::string& path, struct stat* info) { return ::stat(path.c_str(), info) == 0; }

// "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives ".".
std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string FindInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  // The <= lets a trailing colon yield one last empty entry, which means the current folder: "/a:"
  // tries "/a" and then ".".
  while (start <= folders.size()) {
    const std::size_t end = folders.find(':', start);
    const std::string folder =
        folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

// Errors without a case of their own count as "not found", so the result stays below 33 for each
// failure.
int CodeOfStartError(int error) {
  switch (error) {
    case 0: return kStarted;
    case ENOENT: return SE_ERR_FNF;
    case ENOTDIR: return SE_ERR_PNF;
    case EACCES:
    case EPERM: return SE_ERR_ACCESSDENIED;
    case ENOMEM: return SE_ERR_OOM;
    case ENOEXEC:
    case ELIBBAD: return SE_ERR_BAD_FORMAT;
    default: return SE_ERR_FNF;
  }
}

int OpenWithDesktop(const std::string& what, const std::string& folder) {
  const std::string opener = FindInPath("xdg-open");
  if (opener.empty()) return SE_ERR_NOASSOC;
  const int error = StartDetached(opener, {what}, folder);
  return error == 0 ? kStarted : SE_ERR_NOASSOC;
}

int Open(const std::string& file, const char* parameters, const std::string& folder) {
  struct stat info {};
  std::string path = file;
  // A relative name is looked up in the given folder first and in the current folder after that.
  // The caller has already refused an empty name, so path[0] is a real character.
  if (path[0] != '/' && !folder.empty() && Exists(folder + "/" + path, &info)) {
    path = folder + "/" + path;
  }
  // Existence is tested before the address form, so an existing file named like "ab:c" is opened
  // as a file. This call also leaves `info` describing the path finally chosen.
  if (!Exists(path, &info)) {
    if (LooksLikeAddress(file)) return OpenWithDesktop(file, folder);
    struct stat parent {};
    return Exists(ParentOf(path), &parent) ? SE_ERR_FNF : SE_ERR_PNF;
  }
  if (S_ISDIR(info.st_mode)) return OpenWithDesktop(path, folder);
  if (S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0) {
    const std::vector<std::string> arguments =
        parameters ? SplitCommandLine(parameters) : std::vector<std::string>{};
    // execv needs a path with a slash to not search; "./name" keeps it where it is.
    if (path.find('/') == std::string::npos) path = "./" + path;
    return CodeOfStartError(StartDetached(path, arguments, folder));
  }
  return OpenWithDesktop(path, folder);
}

}  // namespace

HINSTANCE ShellExecute(HWND, const char* verb, const char* file, const char* parameters,
                       const char* directory, int) {
  const std::string action = verb ? verb : "";
  if (!action.empty() && action != "open") return Result(SE_ERR_NOASSOC);
  if (!file || !*file) return Result(SE_ERR_FNF);
  std::string folder = directory ? directory : "";
  // Checked up front because a missing folder and a missing program can both come back from
  // StartDetached as ENOENT, which would be reported as SE_ERR_FNF.
  if (!folder.empty()) {
    struct stat info {};
    if (!Exists(folder, &info) || !S_ISDIR(info.st_mode)) return Result(SE_ERR_PNF);
  }
  return Result(Open(file, parameters, folder));
}
