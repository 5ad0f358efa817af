// The hand tool: while the "HandTool" switch is on, a left press in the page starts dragging it,
// moving the mouse scrolls it vertically (up scrolls toward the end), and release, or leaving
// the page area, ends the drag; the page shows an open hand, a closed one while dragging, and
// text selection cannot start. The page's events come through a designer attached to each
// newly navigated document.
//
// The page is moved through its scrolling element: the body in a quirks-mode document, the
// document element in a standards-mode one (where the body does not scroll), clamped to
// 0 .. scroll height - client height.
#pragma once

#include "browser_toolbar/hand_tool/page_event_designer.h"
#include "browser_toolbar/hand_tool/script_event_handler.h"
#include "platform/com/band_interfaces.h"
#include "platform/com/com_ptr.h"
#include "platform/input/screen_types.h"

class HandTool final : private IPageEventOwner {
 public:
  // `enabled` is the band's "HandTool" switch, read at each event.
  explicit HandTool(const int& enabled);
  ~HandTool();
  HandTool(const HandTool&) = delete;
  HandTool& operator=(const HandTool&) = delete;

  void SetBrowser(IWebBrowser2* browser) { browser_ = ComPtr<IWebBrowser2>::Share(browser); }
  // Attaches the designer and the selection-start handler to the browser's current document,
  // then refreshes the cursor.
  void AttachToDocument();
  // The body's cursor after the switch or the drag changed.
  void RefreshCursor();

 private:
  // IPageEventOwner (the hand tool is a member of its band; it is not counted)
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT HandlePageEvent(DISPID event, IHTMLEventObj* object) override;

  void OnSelectStart(DISPID event, VARIANT* result);
  void MovePage();
  bool CursorOutsidePage();

  const int& enabled_;
  ComPtr<IWebBrowser2> browser_;
  PageEventDesigner* designer_;                  // one reference
  ScriptEventHandler<HandTool>* selectHandler_;  // one reference
  bool dragging_ = false;
  POINT last_{0, 0};
  LONG wanted_ = 0;
};
