// A file descriptor that closes itself, and the few reading helpers the library needs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace twinfile {

class UniqueFd final {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd();

  int get() const { return fd_; }
  int release();
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Opens a regular file for reading; an invalid UniqueFd when it cannot be opened. Never blocks on
// a FIFO or device: only regular files are opened.
UniqueFd OpenForReading(const char* path);

// Reads exactly `length` bytes from the current position; false on an error or an early end.
bool ReadFully(int fd, void* buffer, std::size_t length);

}  // namespace twinfile
