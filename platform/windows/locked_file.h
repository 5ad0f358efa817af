// A small file shared by the user's processes. While this object lives it holds an exclusive
// advisory lock (flock on "<path>.lock"); Replace writes a temporary file and renames it over
// the old one, so a crash never leaves half a file.
#pragma once

#include "platform/files/file_io.h"

#include <string>

namespace qbx::station {

class LockedFile final {
 public:
  explicit LockedFile(std::string path);  // waits for the lock

  bool IsLocked() const { return lock_.Held(); }
  std::string ReadAll() const;  // empty when the file does not exist yet
  bool Replace(const std::string& content);

 private:
  std::string path_;
  files::ExclusiveLock lock_;
};

}  // namespace qbx::station
