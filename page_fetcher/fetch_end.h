// The one end of a fetch: the outcome and Finished are written once, whichever comes first of
// the normal close, the time-out, a signal or the watchdog, and the process can be ended at once
// when its UI thread cannot get there (a save that does not come back).
#pragma once

#include "shared_capture/fetch_request/fetch_request.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class FetchEnd final {
 public:
  explicit FetchEnd(std::string requestFile);
  ~FetchEnd();
  FetchEnd(const FetchEnd&) = delete;
  FetchEnd& operator=(const FetchEnd&) = delete;

  // Writes the outcome and Finished the first time; later calls change nothing. Any thread.
  void Write(const FetchOutcome& outcome);
  bool Written() const { return written_; }
  // Writes the outcome (if not yet written), ends the engine's processes and this one.
  [[noreturn]] void EndNow(const FetchOutcome& outcome);

  // The watchdog: if the process is still there `limitMs` from now, EndNow with `outcome`. It
  // holds when the UI thread is stuck where no timer of its own can fire.
  void ArmWatchdog(int limitMs, FetchOutcome outcome);

 private:
  std::string requestFile_;
  std::atomic<bool> written_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread watchdog_;
};
