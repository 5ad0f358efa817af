// Makes "is the window with this text there? if not, publish mine" one step across the user's
// processes, so that of two programs starting at once exactly one goes on.
#pragma once

#include "platform/files/file_io.h"
#include "platform/windows/window_station.h"

#include <string>

// Holds an exclusive lock named by a window text (an flock in the station folder) for its
// lifetime. Check FindWindow and publish (or set the window's text) while holding it.
class SingleInstanceGuard final {
 public:
  explicit SingleInstanceGuard(const std::string& windowText);  // waits for the lock

  bool Locked() const { return lock_.Held(); }

 private:
  qbx::files::ExclusiveLock lock_;
};

// Publishes the window unless a window with this text already exists in any of the user's
// processes; null when one does (then *alreadyRunning is set) or publishing failed.
HWND PublishSingleInstanceWindow(MessageHandler* handler, const std::string& text,
                                 const std::string& className, bool* alreadyRunning = nullptr);
