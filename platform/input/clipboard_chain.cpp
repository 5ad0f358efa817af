#include "platform/input/clipboard_chain.h"

#include "platform/input/clipboard_chain_state.h"
#include "platform/windows/window_station.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qbx::input {

namespace {

ClipboardChainState& Chain() {
  static auto* chain = new ClipboardChainState;
  return *chain;
}

void TellHead() {
  if (const std::uintptr_t head = Chain().Head()) {
    SendMessage(HandleFromNumber(head), WM_DRAWCLIPBOARD, 0, 0);
  }
}

// QClipboard follows the desktop's clipboard owner (on X11 through the XFixes selection
// notices), so one connection serves every kind of session.
void WatchClipboard() {
  static bool watching = false;
  if (watching) return;
  auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!application) return;
  watching = true;
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, application,
                   [](QClipboard::Mode mode) {
                     if (mode == QClipboard::Clipboard) TellHead();
                   });
}

}  // namespace

}  // namespace qbx::input

HWND SetClipboardViewer(HWND window) {
  if (!window) return nullptr;
  qbx::input::WatchClipboard();
  const std::uintptr_t next = qbx::input::Chain().Join(HandleNumber(window));
  SendMessage(window, WM_DRAWCLIPBOARD, 0, 0);
  return HandleFromNumber(next);
}

BOOL ChangeClipboardChain(HWND remove, HWND next) {
  if (!remove) return FALSE;
  // The window that leaves is not told of its own leaving: the notice goes to the head after it.
  qbx::input::Chain().Leave(HandleNumber(remove), HandleNumber(next));
  if (const std::uintptr_t head = qbx::input::Chain().Head(); head != 0) {
    SendMessage(HandleFromNumber(head), WM_CHANGECBCHAIN, reinterpret_cast<WPARAM>(remove),
                reinterpret_cast<LPARAM>(next));
  }
  return TRUE;
}

HWND GetClipboardViewer() { return HandleFromNumber(qbx::input::Chain().Head()); }
