/*
 * Lets the user's other processes reach windows that live here. The constructor binds a Unix
 * socket, and a detached thread accepts connections and hands them to ServeConnection, which reads
 * one request, applies it through the station's in-process functions and answers with one reply.
 * The accepting thread finishes with one connection before it takes the next, so work that may
 * block goes to a thread of its own.
 */
#include "platform/windows/station_listener.h"

#include "platform/windows/station_core.h"
#include "platform/windows/wire_protocol.h"

#include <cerrno>
#include <random>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qbx::station {
namespace {

constexpr int kRequestReadTimeoutMs = 2000;
// A sent message waits at most this long for the window's thread (the sender gives up earlier).
constexpr int kSendServeTimeoutMs = 60000;

bool PeerIsSameUser(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  return credentials.uid == ::geteuid();
}

// Takes over fd and closes it after the reply, so a caller must not use it afterwards.
void Answer(int fd, std::int32_t status, std::int64_t result) {
  Reply reply;
  reply.status = status;
  reply.result = result;
  WriteFully(fd, &reply, sizeof reply);
  ::close(fd);
}

void ServeConnection(int fd) {
  Request request;
  if (!PeerIsSameUser(fd) || !ReadFully(fd, &request, sizeof request, kRequestReadTimeoutMs) ||
      request.magic != kWireMagic) {
    ::close(fd);
    return;
  }
  const auto handle = static_cast<std::uintptr_t>(request.handle);
  switch (request.kind) {
    case RequestKind::kPing:
      Answer(fd, IsLocalWindow(handle) ? 1 : 0, 0);
      return;
    case RequestKind::kPost: {
      // A deadline of 0 means none. A post read after its deadline gets status 0 and is not
      // queued.
      const bool late = request.deadlineNs != 0 && MonotonicNowNs() > request.deadlineNs;
      Answer(fd, !late && PostLocal(handle, request.message, request.wParam, request.lParam), 0);
      return;
    }
    case RequestKind::kSend:
      // Copies the request because ServeConnection returns, ending its locals, while this thread
      // may still be waiting for the handler.
      std::thread([fd, handle, request] {
        const std::optional<LRESULT> result =
            SendLocal(handle, request.message, request.wParam, request.lParam,
                      kSendServeTimeoutMs);
        Answer(fd, result ? 1 : 0, result.value_or(0));
      }).detach();
      return;
  }
  ::close(fd);
}

std::string AbstractName() {
  std::random_device random;
  return "@qbx-window-station-" + std::to_string(::geteuid()) + "-" + std::to_string(::getpid()) +
         "-" + std::to_string(random());
}

}  // namespace

StationListener::StationListener(const std::string& folder) {
  std::string address = folder + std::to_string(::getpid()) + ".sock";
  sockaddr_un sun{};
  unsigned length = 0;
  if (!FillAddress(address, &sun, &length)) {
    address = AbstractName();  // peers are still checked to be the same user
    if (!FillAddress(address, &sun, &length)) return;
  }
  if (address[0] != '@') ::unlink(address.c_str());  // left by a dead process of the same pid
  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&sun), length) != 0 || ::listen(fd_, 64) != 0) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  address_ = address;
  // The thread keeps a bare pointer to this object, which must therefore outlive the loop.
  std::thread([this] { AcceptLoop(); }).detach();
}

void StationListener::AcceptLoop() {
  for (;;) {
    const int connection = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE || errno == ENFILE) {
        // With no descriptor free the connection stays pending and accept4 would fail again at
        // once; the 10 ms pause keeps the loop from spinning.
        if (errno == EMFILE || errno == ENFILE) ::usleep(10000);
        continue;
      }
      return;
    }
    ServeConnection(connection);
  }
}

}  // namespace qbx::station
