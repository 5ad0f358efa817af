/*
 * Reads and replaces a file while holding a lock on a separate ".lock" file, which stays in place
 * when the rename swaps the data file.
 */
#include "platform/windows/locked_file.h"

#include "platform/files/file_io.h"

#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

namespace qbx::station {
// The lock's name is built from path_, so path_ must stay declared before lock_.
LockedFile::LockedFile(std::string path) : path_(std::move(path)), lock_(path_ + ".lock") {}

std::string LockedFile::ReadAll() const {
  std::ifstream in(path_, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool LockedFile::Replace(const std::string& content) {
  if (!lock_.Held()) return false;
  const std::string temporary = path_ + ".new";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // Flushed before the rename, so that the new name does not reach the disk ahead of its content.
  const bool written = files::WriteAll(fd, content) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || ::rename(temporary.c_str(), path_.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace qbx::station
