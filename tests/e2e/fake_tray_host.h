// Makes a tray host appear on the X server the way a panel does when it starts: it takes the
// selection _NET_SYSTEM_TRAY_S<screen> and announces itself with a MANAGER message on the root
// window. It docks nothing; it only lets programs see that a tray is there again.
#pragma once

#include <cstdint>

struct xcb_connection_t;

class FakeTrayHost final {
 public:
  FakeTrayHost();   // connects to $DISPLAY
  ~FakeTrayHost();  // the host goes away with its connection
  FakeTrayHost(const FakeTrayHost&) = delete;
  FakeTrayHost& operator=(const FakeTrayHost&) = delete;

  // Takes the selection and announces it; true when the server made this the owner.
  bool Appear();

 private:
  xcb_connection_t* connection_ = nullptr;
  std::uint32_t window_ = 0;
  std::uint32_t root_ = 0;
  int screen_ = 0;
};
