#include "platform/windows/single_instance.h"

#include "platform/windows/station_folder.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QString>

namespace {

// Window texts match without case, so their locks must too; the name is a hash of the text.
std::string LockPath(const std::string& folder, const std::string& text) {
  std::uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : QString::fromStdString(text).toLower().toStdString()) {
    hash = (hash ^ c) * 1099511628211ull;
  }
  char name[40];
  std::snprintf(name, sizeof name, "instance-%016llx.lock", static_cast<unsigned long long>(hash));
  return folder + name;
}

}  // namespace

SingleInstanceGuard::SingleInstanceGuard(const std::string& windowText) {
  const std::string folder = qbx::station::StationFolder();
  if (folder.empty()) return;
  fd_ = ::open(LockPath(folder, windowText).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return;
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
  }
}

SingleInstanceGuard::~SingleInstanceGuard() {
  if (fd_ >= 0) ::close(fd_);
}

HWND PublishSingleInstanceWindow(MessageHandler* handler, const std::string& text,
                                 const std::string& className, bool* alreadyRunning) {
  if (alreadyRunning) *alreadyRunning = false;
  const SingleInstanceGuard guard(text);
  if (FindWindow(nullptr, text.c_str())) {
    if (alreadyRunning) *alreadyRunning = true;
    return nullptr;
  }
  return PublishWindow(handler, text, className);
}
