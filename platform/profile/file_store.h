// Shared file handling of the ini functions and the registry hives: whole-file reads that carry
// the file's identity, atomic replacement (temporary file + rename in the same folder, mode kept)
// and an advisory lock on a lock file in the user's private runtime folder.
#pragma once

#include "platform/files/file_io.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qbx::file_store {

// Identity of a file's current content as far as stat can tell: a rename-replace gives a new
// inode, an in-place edit a new size or time stamp.
struct FileSignature {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t mtimeSeconds = 0;
  std::int64_t mtimeNanoseconds = 0;
  std::int64_t ctimeSeconds = 0;
  std::int64_t ctimeNanoseconds = 0;
  friend bool operator==(const FileSignature&, const FileSignature&) = default;
};

// The signature of the file at the path, none when it does not exist.
std::optional<FileSignature> SignatureOf(const std::string& path);

// Reads the whole file; the signature is taken from the opened file, so it belongs to the bytes
// read. False when the file cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes, FileSignature& signature);

// Replaces the file's content atomically: a temporary file in the same folder is written, synced
// and renamed over the target. An existing file keeps its permission bits; a new one gets
// 0666 minus the umask. A file we may not write is refused. The signature of the written file is returned through `written`.
bool ReplaceFile(const std::string& path, const std::string& bytes,
                 FileSignature* written = nullptr);

// The path a write should go to: a symbolic link is followed to its target, so the link stays.
std::string WriteTarget(const std::string& path);

// The lock file that guards writes to the file at `path`: in the user's private runtime folder,
// named by a hash of the file's real location; "<path>.lock" when there is no such folder.
std::string LockFileFor(const std::string& path);

// Exclusive advisory lock (flock) on the path's lock file, held for the object's life.
class FileLock final {
 public:
  explicit FileLock(const std::string& path);
  bool Held() const { return lock_.Held(); }

 private:
  files::ExclusiveLock lock_;
};

}  // namespace qbx::file_store
