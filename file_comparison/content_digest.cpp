/*
 * Fills the parts of a file's digest: its size, the SHA-256 of its head and that of its whole
 * content. Both hashing calls open the file afresh and let HashRange read from its start. The
 * context and buffer are reused from call to call, so a hasher must not be shared between threads.
 */
#include "file_comparison/content_digest.h"

#include "file_comparison/unique_fd.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace twinfile {
namespace {

constexpr std::size_t kReadPiece = 256 * 1024;

}  // namespace

void StoreSize(Digest& digest, std::uint64_t size) {
  // Filled from the last byte backwards: 4660 (0x1234) puts 0x34 in byte 7 and 0x12 in byte 6, so
  // comparing bytes orders sizes numerically.
  for (int i = 7; i >= 0; --i) {
    digest[kSizeOffset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size & 0xFF);
    size >>= 8;
  }
}

DigestAlgorithm::DigestAlgorithm() : md_(EVP_MD_fetch(nullptr, "SHA256", nullptr)) {}

DigestAlgorithm::~DigestAlgorithm() { EVP_MD_free(md_); }

FileHasher::FileHasher(const DigestAlgorithm& algorithm)
    : algorithm_(algorithm), context_(EVP_MD_CTX_new()) {}

FileHasher::~FileHasher() { EVP_MD_CTX_free(context_); }

bool FileHasher::HashRange(int fd, std::uint64_t length, std::uint8_t* out) {
  if (context_ == nullptr || !algorithm_.available()) return false;
  // Starting afresh also drops whatever an earlier, failed range left in the context.
  if (EVP_DigestInit_ex2(context_, algorithm_.md(), nullptr) != 1) return false;
  if (buffer_.empty()) buffer_.resize(kReadPiece);
  while (length > 0) {
    // A length of 600000 is read as 262144, 262144 and 75712 bytes; a length of 0 skips the loop
    // and yields the hash of empty input.
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer_.size()));
    // A file that has shrunk below the given length fails here; bytes added beyond it are not
    // read.
    if (!ReadFully(fd, buffer_.data(), want)) return false;
    if (EVP_DigestUpdate(context_, buffer_.data(), want) != 1) return false;
    length -= want;
  }
  unsigned int written = 0;
  return EVP_DigestFinal_ex(context_, out, &written) == 1 && written == kShaBytes;
}

bool FileHasher::HashHead(const char* path, std::uint64_t size, Digest& digest) {
  UniqueFd file = OpenForReading(path);
  if (!file) return false;
  const std::uint64_t head = std::min<std::uint64_t>(size, kHeadBytes);
  if (!HashRange(file.get(), head, digest.data() + kHeadOffset)) return false;
  if (size <= kHeadBytes)
    std::copy_n(digest.data() + kHeadOffset, kShaBytes, digest.data() + kWholeOffset);
  return true;
}

bool FileHasher::HashWhole(const char* path, std::uint64_t size, Digest& digest) {
  UniqueFd file = OpenForReading(path);
  if (!file) return false;
  ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  return HashRange(file.get(), size, digest.data() + kWholeOffset);
}

}  // namespace twinfile
