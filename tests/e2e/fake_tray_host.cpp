/*
 * Plays the owner of a tray selection over a bare xcb connection. The constructor connects and
 * creates an input-only window, Appear makes that window the selection's owner and then broadcasts
 * the fact, and the destructor disconnects, upon which the server drops both window and ownership.
 * After a failed connection Appear answers false.
 */
#include "tests/e2e/fake_tray_host.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The 0 has the server create the atom if it does not exist yet; without a reply the result is
// XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* connection, const std::string& name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
      nullptr);
  const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

}  // namespace

FakeTrayHost::FakeTrayHost() {
  connection_ = xcb_connect(nullptr, &screen_);
  if (xcb_connection_has_error(connection_)) return;
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  // Steps to the screen that xcb_connect took from the display name; for screen 0 the iterator
  // stays put.
  for (int i = 0; i < screen_; ++i) xcb_screen_next(&it);
  root_ = it.data->root;
  window_ = xcb_generate_id(connection_);
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_flush(connection_);
}

FakeTrayHost::~FakeTrayHost() {
  if (connection_) xcb_disconnect(connection_);
}

bool FakeTrayHost::Appear() {
  if (!connection_ || xcb_connection_has_error(connection_)) return false;
  const xcb_atom_t selection = Atom(connection_, "_NET_SYSTEM_TRAY_S" + std::to_string(screen_));
  xcb_set_selection_owner(connection_, window_, selection, XCB_CURRENT_TIME);
  // Setting an owner brings no reply, so the server is asked who owns the selection now, before
  // anything is announced.
  xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
      connection_, xcb_get_selection_owner(connection_, selection), nullptr);
  const bool owned = owner && owner->owner == window_;
  std::free(owner);
  if (!owned) return false;

  xcb_client_message_event_t event;
  std::memset(&event, 0, sizeof event);
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = root_;
  event.type = Atom(connection_, "MANAGER");
  event.data.data32[0] = XCB_CURRENT_TIME;
  event.data.data32[1] = selection;
  event.data.data32[2] = window_;
  // Reaches the clients that selected StructureNotify on the root window.
  xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection_);
  return true;
}
