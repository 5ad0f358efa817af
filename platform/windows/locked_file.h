// A small file shared by the user's processes. While this object lives it holds an exclusive
// advisory lock (flock on "<path>.lock"); Replace writes a temporary file and renames it over
// the old one, so a crash never leaves half a file.
#pragma once

#include <string>

namespace qbx::station {

class LockedFile final {
 public:
  explicit LockedFile(std::string path);  // waits for the lock
  ~LockedFile();
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  bool IsLocked() const { return lockFd_ >= 0; }
  std::string ReadAll() const;  // empty when the file does not exist yet
  bool Replace(const std::string& content);

 private:
  std::string path_;
  int lockFd_ = -1;
};

}  // namespace qbx::station
