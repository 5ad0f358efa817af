/*
 * Connects the hot-key calls to one process-wide table and the grabber below it. The session at
 * the first call decides which grabber is used from then on. Registrations go down through the
 * table to the grabber; a press comes back through the pressed function, which looks up its
 * registration and posts WM_HOTKEY.
 */
#include "platform/input/hot_keys.h"

#include "platform/input/headless_key_grabber.h"
#include "platform/input/hot_key_press.h"
#include "platform/input/hot_key_table.h"
#include "platform/input/input_session.h"
#include "platform/input/xcb_key_grabber.h"
#include "platform/module/module.h"
#include "platform/windows/window_station.h"

#include <memory>

namespace qbx::input {

namespace {

// The process's one table and its desktop, made at the first hot-key call (on the UI thread,
// after the application object exists).
struct HotKeys {
  std::unique_ptr<KeyGrabber> grabber;
  // Borrowed from `grabber`; stays null while the X11 grabber is in use.
  HeadlessKeyGrabber* headless = nullptr;
  std::unique_ptr<HotKeyTable> table;
};

std::unique_ptr<KeyGrabber> MakeGrabber(HeadlessKeyGrabber*& headless) {
  const Session session = CurrentSession();
  if (session == Session::kX11) {
    auto x11 = std::make_unique<XcbKeyGrabber>();
    if (x11->Connected()) return x11;
  }
  // Also reached on X11 when the connection failed; `grabsPossible` is then false and Grab answers
  // kUnsupported.
  auto made = std::make_unique<HeadlessKeyGrabber>(session == Session::kHeadless);
  headless = made.get();
  return made;
}

HotKeys& Instance() {
  static HotKeys* keys = [] {
    auto* made = new HotKeys;
    made->grabber = MakeGrabber(made->headless);
    made->table = std::make_unique<HotKeyTable>(*made->grabber);
    // The captured table pointer stays valid because the HotKeys object is never deleted.
    made->grabber->SetPressedFunction([table = made->table.get()](const KeyCombination& pressed) {
      const auto registration = table->Find(pressed);
      if (!registration) return;
      // Ctrl+Alt+A has modifiers 0x0003 and key 0x41, giving 0x00410003.
      const LPARAM lParam = static_cast<LPARAM>((pressed.virtualKey << 16) | pressed.modifiers);
      PostMessage(HandleFromNumber(registration->window), WM_HOTKEY,
                  static_cast<WPARAM>(registration->id), lParam);
    });
    return made;
  }();
  return *keys;
}

}  // namespace

bool PressHeadlessHotKey(UINT modifiers, UINT virtualKey) {
  HotKeys& keys = Instance();
  if (!keys.headless) return false;
  keys.headless->Press({modifiers, virtualKey});
  return true;
}

}  // namespace qbx::input

BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey) {
  const DWORD error = qbx::input::Instance().table->Register(HandleNumber(window), id,
                                                              {modifiers, virtualKey});
  // Set on success too, so GetLastError then gives 0.
  SetLastError(error);
  return error == 0 ? TRUE : FALSE;
}

BOOL UnregisterHotKey(HWND window, int id) {
  const DWORD error = qbx::input::Instance().table->Unregister(HandleNumber(window), id);
  SetLastError(error);
  return error == 0 ? TRUE : FALSE;
}
