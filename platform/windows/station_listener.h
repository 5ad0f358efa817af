// The socket on which this process's windows are reached by the user's other processes. A
// thread of its own accepts connections and answers pings and posts at once; each send gets a
// thread that waits for the window's handler to run on the window's thread.
#pragma once

#include <string>

namespace qbx::station {

class StationListener final {
 public:
  // Binds "<folder><pid>.sock" (or an abstract name when that path is too long) and starts the
  // thread; Address() is empty when that failed.
  explicit StationListener(const std::string& folder);
  StationListener(const StationListener&) = delete;
  StationListener& operator=(const StationListener&) = delete;

  const std::string& Address() const { return address_; }

 private:
  void AcceptLoop();
  std::string address_;
  int fd_ = -1;
};

}  // namespace qbx::station
