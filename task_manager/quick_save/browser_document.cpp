/*
 * Finds an HTML document from a window, either by climbing from the focus window through its
 * parents or by asking the single window under the cursor. Both ways give an empty pointer when no
 * document is found, so callers have to test the result.
 */
#include "task_manager/quick_save/browser_document.h"

#include "platform/input/window_functions.h"
#include "platform/windows/window_station.h"
#include "shared_capture/document_access/document_access.h"

namespace {

HWND FocusWindow() {
  if (const HWND focus = GetFocus()) return focus;
  const HWND foreground = GetForegroundWindow();
  if (!foreground) return nullptr;
  const DWORD self = GetCurrentThreadId();
  const DWORD other = GetWindowThreadProcessId(foreground, nullptr);
  if (other == 0 || other == self) return nullptr;
  // GetFocus sees only the focus of the calling thread's input queue, so the two queues are joined
  // for this one query and parted at once; staying attached would tie the input handling of both
  // threads together.
  AttachThreadInput(self, other, TRUE);
  const HWND focus = GetFocus();
  AttachThreadInput(self, other, FALSE);
  return focus;
}

ComPtr<IHTMLDocument2> DocumentOf(HWND window) {
  ComPtr<IHTMLDocument2> document;
  if (!DocumentFromWindow(window, document.Put())) document.Reset();
  return document;
}

}  // namespace

ComPtr<IHTMLDocument2> DocumentFromFocus() {
  const HWND desktop = GetDesktopWindow();
  for (HWND window = FocusWindow(); window && window != desktop; window = GetParent(window)) {
    if (auto document = DocumentOf(window)) return document;
  }
  return {};
}

ComPtr<IHTMLDocument2> DocumentUnderCursor() {
  POINT cursor{};
  if (!GetCursorPos(&cursor)) return {};
  const HWND window = WindowFromPoint(cursor);
  if (!window) return {};
  return DocumentOf(window);
}
