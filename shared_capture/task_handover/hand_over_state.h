// What the senders and Taskdock share besides the names: the senders' lock and the registry value.
#pragma once

#include <string>

namespace handover {

// The senders' lock: an exclusive flock on HandOverLockPath(), only ever tried, never waited on
// inside the call. A sender holds it for a look at the value and a write, or while it starts
// Taskdock; Taskdock for taking a hand-over. Released when the object goes, or its holder dies.
class SendersLock final {
 public:
  // Unusable (never taken) for an empty path or a lock file that cannot be opened.
  explicit SendersLock(const std::string& path);
  ~SendersLock();
  SendersLock(const SendersLock&) = delete;
  SendersLock& operator=(const SendersLock&) = delete;

  bool Usable() const { return fd_ >= 0; }
  bool TryTake();
  void Release();

 private:
  int fd_ = -1;
};

// The value whole, however long; the text up to its first zero. False without key or value.
bool ReadHandOverValue(std::string& path);

}  // namespace handover
