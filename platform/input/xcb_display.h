// A connection of the input layer's own to the X server of $DISPLAY, and its root window.
#pragma once

#include <cstdint>

struct xcb_connection_t;

namespace qbx::input {

class XcbDisplay final {
 public:
  XcbDisplay();
  ~XcbDisplay();
  XcbDisplay(const XcbDisplay&) = delete;
  XcbDisplay& operator=(const XcbDisplay&) = delete;

  // Null when the server could not be reached.
  xcb_connection_t* Connection() const { return connection_; }
  std::uint32_t Root() const { return root_; }

 private:
  xcb_connection_t* connection_ = nullptr;
  std::uint32_t root_ = 0;
};

}  // namespace qbx::input
