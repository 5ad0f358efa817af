/*
 * Provides the lock file on which senders and Taskdock take turns, and two ways to look at the
 * registry value that signals a waiting hand-over. HandOverWaiting asks only whether the value
 * exists, while ReadHandOverValue also fetches its text. Neither takes the lock; that is left to
 * the caller.
 */
#include "shared_capture/task_handover/hand_over_state.h"

#include "platform/registry/registry.h"
#include "shared_capture/task_handover/task_handover.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace handover {

// O_NOFOLLOW makes the open fail when the lock file's name is a symbolic link. O_CLOEXEC keeps an
// executed program from inheriting the descriptor, and with it the lock.
SendersLock::SendersLock(const std::string& path)
    : fd_(path.empty() ? -1
                       : ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {}

SendersLock::~SendersLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool SendersLock::TryTake() { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

void SendersLock::Release() {
  if (fd_ >= 0) ::flock(fd_, LOCK_UN);
}


// The value whole, however long; the text up to its first zero.
bool ReadHandOverValue(std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kHandOverRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  DWORD size = 0;
  LONG result = RegQueryValueEx(key, kHandOverRegistryValue, nullptr, nullptr, nullptr, &size);
  std::string bytes(size, '\0');
  if (result == ERROR_SUCCESS && size > 0) {
    result = RegQueryValueEx(key, kHandOverRegistryValue, nullptr, nullptr,
                             reinterpret_cast<BYTE*>(bytes.data()), &size);
  }
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return false;
  // Without a stored zero, find gives npos and the minimum falls back to size.
  path = bytes.substr(0, std::min<size_t>(size, bytes.find('\0')));
  return true;
}

}  // namespace handover

bool HandOverWaiting() {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kHandOverRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  DWORD size = 0;
  const LONG result =
      RegQueryValueEx(key, kHandOverRegistryValue, nullptr, nullptr, nullptr, &size);
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}
