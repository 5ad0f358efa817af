/*
 * Reads a page into memory completely or not at all, and swaps in new content through a temporary
 * file and a rename. Both loops carry on after short transfers and retry calls interrupted by a
 * signal.
 */
#include "help_optimizer/page_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace helpslim {

std::optional<std::string> ReadWholeFile(const std::string& path) {
  // O_NONBLOCK: a FIFO named like a page must not hang the open; it is refused below.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat status {};
  std::optional<std::string> content;
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    // One more read must report the end of the file. A file that shrank or grew after fstat is
    // refused instead of being returned cut off.
    char extra;
    if (done == bytes.size() && read(fd, &extra, 1) == 0) content = std::move(bytes);
  }
  close(fd);
  return content;
}

bool ReplaceFile(const std::string& path, const std::string& content) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return false;
  std::string temporaryName = path + ".helpslim-XXXXXX";
  std::vector<char> name(temporaryName.begin(), temporaryName.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) return false;
  // mkstemp creates the file for its owner only, so the old permissions are copied over.
  bool ok = fchmod(fd, status.st_mode & 07777) == 0;
  std::size_t done = 0;
  while (ok && done < content.size()) {
    const ssize_t wrote = write(fd, content.data() + done, content.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) ok = false;
    else done += static_cast<std::size_t>(wrote);
  }
  // fsync and close stand before `&& ok` so that they run even after a failed write; otherwise the
  // descriptor would leak.
  ok = fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(name.data(), path.c_str()) == 0;
  if (!ok) unlink(name.data());
  return ok;
}

}  // namespace helpslim
