#include "file_comparison/file_compare.h"

#include "file_comparison/unique_fd.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace twinfile {
namespace {

std::uint64_t SizeOrZero(const char* path) {
  struct stat status {};
  if (path == nullptr || ::stat(path, &status) != 0) return 0;
  return static_cast<std::uint64_t>(status.st_size);
}

// Both files are read in lock-step; larger blocks than the classic 4096 bytes give the same
// answer with far fewer system calls.
constexpr std::size_t kBlock = 64 * 1024;

}  // namespace

int CompareFiles(const char* lhs, const char* rhs) {
  const std::uint64_t lhs_size = SizeOrZero(lhs);
  const std::uint64_t rhs_size = SizeOrZero(rhs);
  if (lhs_size != rhs_size) return lhs_size > rhs_size ? 1 : -1;

  UniqueFd lhs_file = OpenForReading(lhs);
  UniqueFd rhs_file = OpenForReading(rhs);
  if (!lhs_file || !rhs_file) return -1;

  std::vector<unsigned char> lhs_block(kBlock);
  std::vector<unsigned char> rhs_block(kBlock);
  std::uint64_t left = lhs_size;
  while (left > 0) {
    const std::size_t want = left < kBlock ? static_cast<std::size_t>(left) : kBlock;
    // A read that fails or comes up short (the file shrank) is treated like a file that cannot
    // be opened: the two cannot be shown to be equal.
    if (!ReadFully(lhs_file.get(), lhs_block.data(), want) ||
        !ReadFully(rhs_file.get(), rhs_block.data(), want))
      return -1;
    if (std::memcmp(lhs_block.data(), rhs_block.data(), want) != 0) {
      for (std::size_t i = 0; i < want; ++i)
        if (lhs_block[i] != rhs_block[i]) return lhs_block[i] < rhs_block[i] ? -1 : 1;
    }
    left -= want;
  }
  return 0;
}

}  // namespace twinfile
