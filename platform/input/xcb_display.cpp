/*
 * Opens the connection and closes it with the object; failure leaves null and root 0.
 */
#include "platform/input/xcb_display.h"

#include <xcb/xcb.h>

namespace qbx::input {

XcbDisplay::XcbDisplay() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  // xcb_connect returns an object even on failure, and that must be released too.
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return;
  }
  connection_ = connection;
  root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

XcbDisplay::~XcbDisplay() {
  if (connection_) xcb_disconnect(connection_);
}

}  // namespace qbx::input
