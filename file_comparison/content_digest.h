// The content digest held in an entry's 260-byte field.
//
// Layout: bytes 0-7 the file size (big-endian), bytes 8-39 the SHA-256 of the first
// min(size, 4096) bytes, bytes 40-71 the SHA-256 of all `size` bytes, the rest zero. Equal
// contents give equal digests, and comparing the fields as unsigned bytes orders files by size,
// then by their first 4 KiB, then by their whole content. That order lets the comparison leave out
// the parts that cannot matter: a file whose size no other file shares is placed by its size
// alone, and one whose first 4 KiB no file of its size shares by its head alone.
#pragma once

#include "file_comparison/walk_entry.h"

#include <cstdint>
#include <memory>
#include <vector>

struct evp_md_st;
struct evp_md_ctx_st;

namespace twinfile {

constexpr std::size_t kHeadBytes = 4096;
constexpr std::size_t kSizeOffset = 0;
constexpr std::size_t kHeadOffset = 8;
constexpr std::size_t kWholeOffset = 40;
constexpr std::size_t kShaBytes = 32;

void StoreSize(Digest& digest, std::uint64_t size);

// The SHA-256 algorithm, fetched once per comparison and shared by its threads.
class DigestAlgorithm final {
 public:
  DigestAlgorithm();
  ~DigestAlgorithm();
  DigestAlgorithm(const DigestAlgorithm&) = delete;
  DigestAlgorithm& operator=(const DigestAlgorithm&) = delete;
  // False when the crypto library offers no SHA-256: then no digest can be computed.
  bool available() const { return md_ != nullptr; }
  const evp_md_st* md() const { return md_; }

 private:
  evp_md_st* md_ = nullptr;
};

// One thread's hashing state and read buffer.
class FileHasher final {
 public:
  explicit FileHasher(const DigestAlgorithm& algorithm);
  ~FileHasher();
  FileHasher(const FileHasher&) = delete;
  FileHasher& operator=(const FileHasher&) = delete;

  // Hashes the first min(size, 4096) bytes into the head part; for a file of at most 4096 bytes
  // that is the whole content, so the whole part is filled too. False when the file cannot be
  // opened or read.
  bool HashHead(const char* path, std::uint64_t size, Digest& digest);
  // Hashes all `size` bytes into the whole part, reading in pieces.
  bool HashWhole(const char* path, std::uint64_t size, Digest& digest);

 private:
  bool HashRange(int fd, std::uint64_t length, std::uint8_t* out);

  const DigestAlgorithm& algorithm_;
  evp_md_ctx_st* context_ = nullptr;
  std::vector<unsigned char> buffer_;
};

}  // namespace twinfile
