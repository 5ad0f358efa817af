// Which kind of desktop this process runs on, decided in this one place for the whole input
// layer: an X11 session (Qt's "xcb" platform) gets the X11 implementations; a session without a
// display (Qt's "offscreen" and "minimal" platforms, or no GUI application at all) gets the
// headless ones; any other session (Wayland) cannot grab keys or look at other programs' windows,
// and the facilities that need that fail with ERROR_NOT_SUPPORTED.
#pragma once

namespace qbx::input {

enum class Session { kX11, kHeadless, kUnsupported };

Session CurrentSession();

}  // namespace qbx::input
