#include "platform/profile/file_store.h"

#include "platform/files/file_io.h"
#include "platform/folders/folders.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qbx::file_store {
namespace {

FileSignature FromStat(const struct stat& st) {
  FileSignature s;
  s.device = static_cast<std::uint64_t>(st.st_dev);
  s.inode = static_cast<std::uint64_t>(st.st_ino);
  s.size = static_cast<std::int64_t>(st.st_size);
  s.mtimeSeconds = st.st_mtim.tv_sec;
  s.mtimeNanoseconds = st.st_mtim.tv_nsec;
  s.ctimeSeconds = st.st_ctim.tv_sec;
  s.ctimeNanoseconds = st.st_ctim.tv_nsec;
  return s;
}

std::string FolderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

mode_t NewFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::optional<FileSignature> SignatureOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FromStat(st);
}

bool ReadWholeFile(const std::string& path, std::string& bytes, FileSignature& signature) {
  // O_NONBLOCK: a FIFO or device put where a file is expected must not hang the open (nor the
  // program's one thread); it is refused below. On a regular file the flag changes nothing.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  signature = FromStat(st);
  bytes.clear();
  bytes.reserve(static_cast<size_t>(st.st_size));
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

std::string WriteTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  }
  return path;
}

bool ReplaceFile(const std::string& path, const std::string& bytes, FileSignature* written) {
  // A file its owner made read-only stays as it is, although the folder would allow the rename.
  if (::access(path.c_str(), W_OK) != 0 && errno != ENOENT) return false;
  std::string pattern = path + ".XXXXXX";
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return false;
  struct stat existing {};
  mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFileMode();
  bool ok = ::fchmod(fd, mode) == 0 && files::WriteAll(fd, bytes.data(), bytes.size()) &&
            ::fsync(fd) == 0 && ::rename(pattern.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::close(fd);
    ::unlink(pattern.c_str());
    return false;
  }
  struct stat st {};
  if (written != nullptr) {
    // Taken from our own descriptor after the rename, so a later replacement by someone else
    // can never be mistaken for what we wrote.
    if (::fstat(fd, &st) == 0) *written = FromStat(st);
  }
  ::close(fd);
  // Make the rename itself durable.
  int dirFd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

namespace {

// 64-bit FNV-1a: a stable name for a path, the same in every process.
std::uint64_t PathHash(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

std::string LockFileFor(const std::string& path) {
  // The lock lives in the user's private runtime folder, keyed by the file's real location, so
  // no stray lock files are left beside the user's own files (a saved task list, say).
  const std::string folder = FolderOf(path);
  char resolved[PATH_MAX];
  const std::string name = path.substr(path.find_last_of('/') == std::string::npos
                                           ? 0
                                           : path.find_last_of('/') + 1);
  const std::string runtime = TempPath();
  if (runtime.empty() || ::realpath(folder.c_str(), resolved) == nullptr) return path + ".lock";
  const std::string locks = runtime + "locks/";
  if (!MakeFolder(locks)) return path + ".lock";
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx",
                static_cast<unsigned long long>(PathHash(std::string(resolved) + "/" + name)));
  return locks + hex + ".lock";
}

FileLock::FileLock(const std::string& path) : lock_(LockFileFor(path)) {}

}  // namespace qbx::file_store
