/*
 * Builds a page file whose name is claimed at the moment of creation. The folder, a tick count and
 * a rising number form the name, and the exclusive open decides whether it is free. After a failed
 * write or close the file is removed, so `path` is set only for a fully written one.
 */
#include "shared_capture/content_queue/content_queue.h"

#include "platform/files/file_io.h"
#include "platform/folders/folders.h"
#include "platform/ui/message_box.h"
#include "shared_capture/settings/settings.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <random>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Names taken by one tick before giving up; only a broken folder gets that far.
constexpr int kMaxNameTries = 10000;

// Milliseconds since boot, formatted as the signed 32-bit number a tick counter gives.
std::int32_t TickCount() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  const std::uint64_t ms = std::uint64_t(now.tv_sec) * 1000u + std::uint64_t(now.tv_nsec) / 1000000u;
  // Wraps at 2^32 ms and turns negative from 2^31 ms (about 24.9 days): 2147483648 becomes
  // -2147483648, minus sign included in the file name.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}

int RandomBelowHundred() {
  static std::mt19937 random{std::random_device{}()};
  return static_cast<int>(random() % 100);
}

void ShowFileError(const std::string& path, int error) {
  const std::string text =
      "The file " + path + " cannot be written.\n\n" + std::strerror(error);
  MessageBox(nullptr, text.c_str(), "File error", MB_OK | MB_ICONERROR);
}

}  // namespace

int WriteSavingFile(const char* text, std::string& path) {
  if (text == nullptr) text = "";
  const std::string folder = SavingFolder();
  MakeFolder(folder);

  const std::int32_t tick = TickCount();
  int number = RandomBelowHundred();
  int fd = -1;
  std::string candidate;
  for (int tries = 0; tries < kMaxNameTries; ++tries, ++number) {
    // Folder "/s/", tick 5000 and number 42 give "/s/500042.htm"; the folder must bring its own
    // trailing slash.
    candidate = folder + std::to_string(tick) + std::to_string(number) + ".htm";
    fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    // Only a taken name is worth another number; other errors end the search.
    if (fd >= 0 || errno != EEXIST) break;
  }
  if (fd < 0) {
    ShowFileError(candidate, errno);
    return 0;
  }
  const bool written = qbx::files::WriteAll(fd, text, std::strlen(text));
  // Saved now because close may overwrite errno.
  const int writeError = errno;
  if (::close(fd) != 0 || !written) {
    const int error = written ? errno : writeError;
    ::unlink(candidate.c_str());
    ShowFileError(candidate, error);
    return 0;
  }
  path = candidate;
  return 1;
}
