// Writing whole buffers to a descriptor and holding an exclusive advisory lock on a file: the
// pieces every file writer of the system shares.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qbx::files {

// Writes all `size` bytes, going on after interruptions; false when the descriptor takes no more.
bool WriteAll(int fd, const char* data, std::size_t size);
inline bool WriteAll(int fd, std::string_view bytes) { return WriteAll(fd, bytes.data(), bytes.size()); }

// An exclusive flock(2) on a file, held from construction until destruction. The file is created
// (private to the user) when missing, or opened read-only where it cannot be written; Held() is
// false when it could be neither or the lock failed.
class ExclusiveLock final {
 public:
  explicit ExclusiveLock(const std::string& path);
  ~ExclusiveLock();
  ExclusiveLock(const ExclusiveLock&) = delete;
  ExclusiveLock& operator=(const ExclusiveLock&) = delete;

  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Appends `line` to the file at `path` under an exclusive lock, so that lines of several
// processes never interleave; the file is created private to the user.
bool AppendLocked(const std::string& path, std::string_view line);

}  // namespace qbx::files
