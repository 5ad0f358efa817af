// What travels over a process's station socket: one request and one reply per connection.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qbx::station {

constexpr std::uint32_t kWireMagic = 0x57584251;  // "QBXW"

enum class RequestKind : std::uint32_t {
  kPing = 1,  // is this window published here?
  kPost = 2,  // queue a message; the reply says whether it was queued
  kSend = 3,  // run the handler; the reply carries its result
};

struct Request {
  std::uint32_t magic = kWireMagic;
  RequestKind kind = RequestKind::kPing;
  std::uint64_t handle = 0;
  std::uint32_t message = 0;
  std::uint32_t reserved = 0;
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
  // CLOCK_MONOTONIC (the same in every process), in ns: a post read after it is not queued,
  // because its sender has already been told it failed. 0: no limit.
  std::uint64_t deadlineNs = 0;
};

struct Reply {
  std::uint32_t magic = kWireMagic;
  std::int32_t status = 0;  // 1: done; 0: no such window here
  std::int64_t result = 0;
};

std::uint64_t MonotonicNowNs();

// Connected stream socket to a station address (a path, or "@name" for an abstract socket);
// -1 when nobody listens there.
int ConnectTo(const std::string& address);
// Fills a sockaddr_un for the address; false when it does not fit.
bool FillAddress(const std::string& address, void* sockaddrUn, unsigned* length);

bool WriteFully(int fd, const void* data, std::size_t size);
// Reads exactly `size` bytes, giving up after `timeoutMs` without progress (-1: wait forever).
bool ReadFully(int fd, void* data, std::size_t size, int timeoutMs);

}  // namespace qbx::station
