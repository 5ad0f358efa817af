/*
 * Carries fixed-size blocks over Unix-domain stream sockets and supplies the monotonic time in
 * nanoseconds. A connection starts with the address being turned into a sockaddr_un, then whole
 * blocks are written and read on the returned descriptor, which the caller must close. Failures
 * come back as false or -1, and interrupted system calls are retried.
 */
#include "platform/windows/wire_protocol.h"

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <time.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qbx::station {

std::uint64_t MonotonicNowNs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000000000ull +
         static_cast<std::uint64_t>(now.tv_nsec);
}

bool FillAddress(const std::string& address, void* out, unsigned* length) {
  auto* sun = static_cast<sockaddr_un*>(out);
  std::memset(sun, 0, sizeof *sun);
  sun->sun_family = AF_UNIX;
  // A name that fills sun_path exactly is refused too, so a path always keeps a terminating zero
  // from the memset.
  if (address.empty() || address.size() >= sizeof sun->sun_path) return false;
  std::memcpy(sun->sun_path, address.data(), address.size());
  // For "@abc" the length is the offset of sun_path plus 4: the leading zero and three letters.
  // Counting the whole struct would make the trailing zeros part of an abstract name.
  if (address[0] == '@') {
    sun->sun_path[0] = '\0';  // abstract namespace; the length, not a zero, ends the name
    *length = static_cast<unsigned>(offsetof(sockaddr_un, sun_path) + address.size());
  } else {
    *length = static_cast<unsigned>(sizeof *sun);
  }
  return true;
}

int ConnectTo(const std::string& address) {
  sockaddr_un sun{};
  unsigned length = 0;
  if (!FillAddress(address, &sun, &length)) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  while (::connect(fd, reinterpret_cast<sockaddr*>(&sun), length) != 0) {
    if (errno == EINTR) continue;
    ::close(fd);
    return -1;
  }
  return fd;
}

bool WriteFully(int fd, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE could
    // end the process.
    const ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool ReadFully(int fd, void* data, std::size_t size, int timeoutMs) {
  char* bytes = static_cast<char*>(data);
  while (size > 0) {
    pollfd p{fd, POLLIN, 0};
    // Each wait gets the full timeout again. With 1000 ms, bytes arriving after 900 ms and again
    // after 1800 ms still succeed.
    const int ready = ::poll(&p, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = ::recv(fd, bytes, size, 0);
    if (n < 0 && errno == EINTR) continue;
    // Zero means the peer closed before `size` bytes came; the buffer may then be partly filled.
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace qbx::station
