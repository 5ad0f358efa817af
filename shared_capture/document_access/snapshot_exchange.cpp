/*
 * Passes bytes between processes as files named by a cookie, with one suffix for snapshots and one
 * for later content. Leaving writes a ".part" file and renames it; taking opens the file, removes
 * its name and reads it through the descriptor. Every operation first gets the folder from
 * SnapshotExchangeFolder, which creates it if needed and checks owner and mode each time. Files
 * never taken stay until RemoveStaleSnapshots clears them by age.
 */
#include "shared_capture/document_access/snapshot_exchange.h"

#include "platform/files/file_io.h"
#include "platform/folders/folders.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kSnapshotSuffix[] = ".snapshot";
constexpr char kContentSuffix[] = ".content";
constexpr off_t kMaxSnapshotBytes = off_t(1) << 30;

bool IsPrivateFolder(const std::string& path) {
  struct stat info {};
  // Mode 0700 passes; 0750 leaves 050 under the mask and is refused.
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

std::string FileOf(const std::string& folder, LRESULT cookie, const char* suffix) {
  char name[32];
  // Sixteen hex digits with leading zeros: cookie 255 gives "00000000000000ff".
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(cookie));
  return folder + name + suffix;
}

bool LeaveFile(const std::string& path, const QByteArray& bytes) {
  // The taker may be polling for the final name, so that name must appear only once the bytes are
  // complete; rename within one folder does this in one step.
  const std::string part = path + ".part";
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const bool written = qbx::files::WriteAll(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
  if (::close(fd) != 0 || !written || ::rename(part.c_str(), path.c_str()) != 0) {
    ::unlink(part.c_str());
    return false;
  }
  return true;
}

std::optional<QByteArray> TakeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  ::unlink(path.c_str());
  // The open descriptor stays readable though the name is gone. A file refused by the checks below
  // is therefore used up as well.
  struct stat info {};
  std::optional<QByteArray> result;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
      info.st_size <= kMaxSnapshotBytes) {
    QByteArray bytes(static_cast<qsizetype>(info.st_size), '\0');
    qsizetype have = 0;
    while (have < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + have, static_cast<std::size_t>(bytes.size() - have));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      have += n;
    }
    // A file shorter than its stated size gives nothing, but an empty file gives an empty array.
    // That difference separates "no content comes" from "not there yet".
    if (have == bytes.size()) result = std::move(bytes);
  }
  ::close(fd);
  return result;
}

}  // namespace

std::string SnapshotExchangeFolder() {
  const std::string temp = TempPath();
  if (temp.empty()) return {};
  const std::string folder = temp + "qbx-documents/";
  // An existing folder is fine at this point; the check that follows decides whether it may be
  // used.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return IsPrivateFolder(folder) ? folder : std::string();
}

LRESULT LeaveSnapshot(const QByteArray& bytes) {
  const std::string folder = SnapshotExchangeFolder();
  if (folder.empty()) return 0;
  static thread_local std::mt19937_64 random{std::random_device{}()};
  // The shift leaves 62 bits, so a 64-bit cookie is never negative, and 0 is drawn again. Both
  // matter because the takers refuse cookies of 0 or less.
  LRESULT cookie = 0;
  while (cookie == 0) cookie = static_cast<LRESULT>(random() >> 2);
  return LeaveFile(FileOf(folder, cookie, kSnapshotSuffix), bytes) ? cookie : 0;
}

std::optional<QByteArray> TakeSnapshot(LRESULT cookie) {
  if (cookie <= 0) return std::nullopt;
  const std::string folder = SnapshotExchangeFolder();
  if (folder.empty()) return std::nullopt;
  return TakeFile(FileOf(folder, cookie, kSnapshotSuffix));
}

bool LeaveContent(LRESULT cookie, const QByteArray& bytes) {
  if (cookie <= 0) return false;
  const std::string folder = SnapshotExchangeFolder();
  return !folder.empty() && LeaveFile(FileOf(folder, cookie, kContentSuffix), bytes);
}

std::optional<QByteArray> TakeContent(LRESULT cookie) {
  if (cookie <= 0) return std::nullopt;
  const std::string folder = SnapshotExchangeFolder();
  if (folder.empty()) return std::nullopt;
  return TakeFile(FileOf(folder, cookie, kContentSuffix));
}

void RemoveStaleSnapshots(int ageSeconds) {
  const std::string folder = SnapshotExchangeFolder();
  if (folder.empty()) return;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    // Matches the suffix anywhere in the name, so an abandoned ".snapshot.part" is cleared too,
    // while "." and ".." are passed over.
    if (name.find(kSnapshotSuffix) == std::string::npos &&
        name.find(kContentSuffix) == std::string::npos) {
      continue;
    }
    struct stat info {};
    const std::string path = folder + name;
    if (::lstat(path.c_str(), &info) == 0 && now - info.st_mtime > ageSeconds) {
      ::unlink(path.c_str());
    }
  }
  ::closedir(dir);
}
