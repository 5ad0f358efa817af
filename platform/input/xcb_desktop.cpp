/*
 * Answers questions about the X11 desktop with blocking xcb requests and maps the X windows found
 * back to published window handles. TopLevelAt and ActiveTopLevel both arrive at a child of the
 * root window, and PublishedTopLevelIn then looks for the published window that lies in it. Since
 * a window manager may put a window inside a frame, both sides are compared by their root child,
 * not by their own ids. Without a connection the queries give nothing and SetOpacity does nothing.
 */
#include "platform/input/xcb_desktop.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <xcb/xcb.h>

namespace qbx::input {

namespace {

// Owns a reply that xcb allocated with malloc; a null reply is allowed, since free accepts it, and
// must be tested before use.
template <typename Reply>
struct Freed {
  Reply* reply;
  ~Freed() { std::free(reply); }
  Reply* operator->() const { return reply; }
  explicit operator bool() const { return reply != nullptr; }
};

// With only_if_exists set, the server answers none for a name that no client has interned, instead
// of creating the atom.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name, std::uint8_t only_if_exists = 0) {
  Freed<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, only_if_exists, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr)};
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

}  // namespace

// display_ is declared before connection_ and root_, so their initializers read a display that is
// already open.
XcbDesktop::XcbDesktop() = default;

std::optional<POINT> XcbDesktop::CursorPos() {
  if (!connection_) return std::nullopt;
  Freed<xcb_query_pointer_reply_t> reply{
      xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr)};
  if (!reply) return std::nullopt;
  return POINT{reply->root_x, reply->root_y};
}

// Kept on this side only: the server is not told, and TopLevelAt skips the root children listed
// here.
void XcbDesktop::SetSeeThrough(std::uint32_t xWindow, bool seeThrough) {
  if (seeThrough) {
    seeThrough_.insert(xWindow);
  } else {
    seeThrough_.erase(xWindow);
  }
}

void XcbDesktop::SetOpacity(std::uint32_t xWindow, std::uint8_t alpha) {
  if (!connection_ || xWindow == 0) return;
  const xcb_atom_t atom = Atom(connection_, "_NET_WM_WINDOW_OPACITY");
  if (atom == XCB_ATOM_NONE) return;
  if (alpha == 255) {
    xcb_delete_property(connection_, xWindow, atom);  // fully opaque, as without the property
  } else {
    // Repeats the byte four times to spread 0 to 255 over the property's 32 bits: 128 (0x80)
    // becomes 0x80808080.
    const std::uint32_t value = static_cast<std::uint32_t>(alpha) * 0x01010101u;
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, xWindow, atom, XCB_ATOM_CARDINAL, 32, 1,
                        &value);
  }
  // No reply is awaited here, so without the flush the request could stay in xcb's buffer.
  xcb_flush(connection_);
}

// Climbs one parent per round trip. For a window in a frame, the first step finds the frame and
// the second finds the root as its parent, so the frame is returned. The root itself, a vanished
// window or a nesting deeper than 16 gives 0. Callers must have checked the connection.
std::uint32_t XcbDesktop::RootChildOf(std::uint32_t window) {
  for (int depth = 0; depth < 16 && window != 0; ++depth) {
    Freed<xcb_query_tree_reply_t> tree{
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr)};
    if (!tree) return 0;
    if (tree->parent == root_) return window;
    window = tree->parent;
  }
  return 0;
}

std::uintptr_t XcbDesktop::PublishedTopLevelIn(const std::vector<ProcessLayout>& layouts,
                                               std::uint32_t rootChild) {
  for (const ProcessLayout& layout : layouts) {
    for (const WindowPlace& place : layout.windows) {
      if (place.parent == 0 && place.xWindow != 0 && place.visible &&
          RootChildOf(place.xWindow) == rootChild) {
        return place.handle;
      }
    }
  }
  return 0;
}

std::uintptr_t XcbDesktop::TopLevelAt(const std::vector<ProcessLayout>& layouts, POINT point) {
  if (!connection_) return 0;
  Freed<xcb_query_tree_reply_t> tree{
      xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr)};
  if (!tree) return 0;
  const xcb_window_t* children = xcb_query_tree_children(tree.reply);
  const int count = xcb_query_tree_children_length(tree.reply);
  // Asked all at once, answered in one round trip.
  std::vector<xcb_get_window_attributes_cookie_t> attributes;
  std::vector<xcb_get_geometry_cookie_t> geometries;
  for (int i = 0; i < count; ++i) {
    attributes.push_back(xcb_get_window_attributes(connection_, children[i]));
    geometries.push_back(xcb_get_geometry(connection_, children[i]));
  }
  xcb_window_t top = XCB_WINDOW_NONE;
  for (int i = count - 1; i >= 0; --i) {  // the children come bottom first
    Freed<xcb_get_window_attributes_reply_t> attribute{
        xcb_get_window_attributes_reply(connection_, attributes[i], nullptr)};
    Freed<xcb_get_geometry_reply_t> geometry{
        xcb_get_geometry_reply(connection_, geometries[i], nullptr)};
    // Tested only after both replies are taken, so the loop runs on below the window found and
    // every reply is collected and freed.
    if (top != XCB_WINDOW_NONE || !attribute || !geometry) continue;
    if (attribute->map_state != XCB_MAP_STATE_VIEWABLE ||
        attribute->_class == XCB_WINDOW_CLASS_INPUT_ONLY || seeThrough_.count(children[i])) {
      continue;
    }
    const int border = geometry->border_width;
    // The position is that of the border's outer corner, while the width leaves the border out: x
    // 10, width 100 and border 2 reach to 114.
    const RECT rect{geometry->x, geometry->y, geometry->x + geometry->width + 2 * border,
                    geometry->y + geometry->height + 2 * border};
    if (PtInRect(rect, point)) top = children[i];
  }
  // Only the topmost window counts: when it belongs to no published window the answer is 0, even
  // if a published one lies beneath it.
  if (top == XCB_WINDOW_NONE) return 0;
  const std::uintptr_t topLevel = PublishedTopLevelIn(layouts, top);
  return topLevel;
}

std::uintptr_t XcbDesktop::ActiveTopLevel(const std::vector<ProcessLayout>& layouts) {
  if (!connection_) return 0;
  xcb_window_t active = XCB_WINDOW_NONE;
  // A window manager names the active window; without one the input focus is the active window.
  if (const xcb_atom_t atom = Atom(connection_, "_NET_ACTIVE_WINDOW", 1); atom != XCB_ATOM_NONE) {
    Freed<xcb_get_property_reply_t> property{xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, root_, atom, XCB_ATOM_WINDOW, 0, 1), nullptr)};
    // Anything but exactly one 32-bit window id leaves active at none, and the input focus is
    // asked instead.
    if (property && xcb_get_property_value_length(property.reply) == 4) {
      std::memcpy(&active, xcb_get_property_value(property.reply), 4);
    }
  }
  if (active == XCB_WINDOW_NONE) {
    Freed<xcb_get_input_focus_reply_t> focus{
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)};
    // Pointer-root is a focus mode and not a window id, so it must not reach RootChildOf.
    if (focus && focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT) active = focus->focus;
  }
  if (active == XCB_WINDOW_NONE || active == root_) return 0;
  const std::uint32_t rootChild = RootChildOf(active);
  return rootChild ? PublishedTopLevelIn(layouts, rootChild) : 0;
}

}  // namespace qbx::input
