/*
 * Lets the user drag the page up and down with the left button. AttachToDocument hooks two helper
 * objects into the current document: the designer brings mouse events to HandlePageEvent, and the
 * selection handler brings selection starts to OnSelectStart. A press sets dragging_ and records
 * the pointer and scroll position, moves go to MovePage, and release or leaving the page clears
 * dragging_. RefreshCursor follows each of these changes, since it picks the cursor from dragging_
 * and the switch. Both hooks belong to one document, so AttachToDocument has to run again after a
 * navigation.
 */
#include "browser_toolbar/hand_tool/hand_tool.h"

#include "browser_toolbar/hand_tool/hand_cursor.h"
#include "browser_toolbar/server/module_counts.h"
#include "platform/html/edit_designer.h"
#include "platform/input/window_functions.h"
#include "shared_capture/settings/settings.h"

#include <QString>

namespace {

// Null when there is no browser, no document, or a document that is not HTML.
ComPtr<IHTMLDocument2> DocumentOf(IWebBrowser2* browser) {
  if (!browser) return {};
  ComPtr<IDispatch> document;
  if (FAILED(browser->get_Document(document.Put())) || !document) return {};
  return ComPtr<IHTMLDocument2>::QueryFrom(document.Get(), IID_IHTMLDocument2);
}

ComPtr<IHTMLElement> BodyOf(IHTMLDocument2* document) {
  ComPtr<IHTMLElement> body;
  if (!document || document->get_body(body.Put()) != S_OK) return {};
  return body;
}

// The element that scrolls the page: the document element of a standards-mode document, else
// the body.
ComPtr<IHTMLElement> ScrollingElementOf(IHTMLDocument2* document) {
  if (!document) return {};
  if (auto modes = ComPtr<IHTMLDocument5>::QueryFrom(document, IID_IHTMLDocument5)) {
    BSTR mode = nullptr;
    const bool standards = SUCCEEDED(modes->get_compatMode(&mode)) && mode &&
                           QString::fromUtf16(mode) == QStringLiteral("CSS1Compat");
    SysFreeString(mode);
    auto root = ComPtr<IHTMLDocument3>::QueryFrom(document, IID_IHTMLDocument3);
    ComPtr<IHTMLElement> element;
    // A standards-mode document whose root element cannot be had falls back to the body below.
    if (standards && root && root->get_documentElement(element.Put()) == S_OK) return element;
  }
  return BodyOf(document);
}

void SetCursor(IHTMLElement* element, const std::string& value) {
  // Lets callers pass on the result of a lookup that found nothing.
  if (!element) return;
  ComPtr<IHTMLStyle> style;
  if (FAILED(element->get_style(style.Put())) || !style) return;
  BSTR wide = BstrFromUtf8(value);
  style->put_cursor(wide);
  SysFreeString(wide);
}

}  // namespace

// Both helpers start with one reference, which the tool holds until its destructor. The switch is
// kept by reference, so the variable behind it must outlive the tool.
HandTool::HandTool(const int& enabled)
    : enabled_(enabled),
      designer_(new PageEventDesigner(this)),
      selectHandler_(new ScriptEventHandler<HandTool>(this, &HandTool::OnSelectStart,
                                                      DISPID_EVMETH_ONSELECTSTART, ModuleCounts())) {}

HandTool::~HandTool() {
  // Events that still arrive go nowhere.
  designer_->ClearOwner();
  // The document may still hold references, so the helpers can outlive the tool; their pointers to
  // it are cleared before its own references are given up.
  selectHandler_->ClearOwner();
  designer_->Release();
  selectHandler_->Release();
}

HRESULT HandTool::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // Hands out the pointer without AddRef, as this object's lifetime is not counted.
  return riid == IID_IUnknown ? (*object = static_cast<IPageEventOwner*>(this), S_OK) : E_NOINTERFACE;
}

void HandTool::AttachToDocument() {
  const ComPtr<IHTMLDocument2> document = DocumentOf(browser_.Get());
  if (!document) return;
  if (auto provider = ComPtr<IServiceProvider>::QueryFrom(document.Get(), IID_IServiceProvider)) {
    ComPtr<IHTMLEditServices> services;
    if (SUCCEEDED(provider->QueryService(SID_SHTMLEditServices, IID_IHTMLEditServices,
                                         services.PutVoid())) &&
        services) {
      services->AddDesigner(designer_);
    }
  }
  // This VARIANT must not be cleared afterwards: that would release the reference the tool itself
  // keeps for its destructor.
  VARIANT handler;
  VariantInit(&handler);
  handler.vt = VT_DISPATCH;
  handler.pdispVal = selectHandler_;
  document->put_onselectstart(handler);  // the document takes its own reference
  RefreshCursor();
}

// Callers set dragging_ first, because it chooses between the open and the closed hand. With the
// switch off, "auto" gives the page its normal cursor back.
void HandTool::RefreshCursor() {
  const std::string value =
      enabled_ ? CursorStyleValue(HandCursorPath(ProgramFolder(), dragging_)) : std::string("auto");
  const ComPtr<IHTMLDocument2> document = DocumentOf(browser_.Get());
  const ComPtr<IHTMLElement> body = BodyOf(document.Get());
  SetCursor(body.Get(), value);
  // In a standards-mode page the body may be shorter than the page area.
  const ComPtr<IHTMLElement> scrolling = ScrollingElementOf(document.Get());
  // When the body is the scrolling element it already has its cursor, so only an HTML root is set
  // here.
  BSTR tag = nullptr;
  if (scrolling && SUCCEEDED(scrolling->get_tagName(&tag)) && tag &&
      QString::fromUtf16(tag) == QStringLiteral("HTML")) {
    SetCursor(scrolling.Get(), value);
  }
  SysFreeString(tag);
}

// A false result cancels the event, and with it the selection. With the switch off the result is
// left alone and selection works as usual.
void HandTool::OnSelectStart(DISPID, VARIANT* result) {
  if (!result || !enabled_) return;
  VariantClear(result);
  result->vt = VT_BOOL;
  result->boolVal = VARIANT_FALSE;
}

HRESULT HandTool::HandlePageEvent(DISPID event, IHTMLEventObj* object) {
  switch (event) {
    case DISPID_MOUSEDOWN: {
      LONG button = 0;
      // The button value must be exactly the left one; a press with other buttons held as well
      // starts no drag.
      if (!enabled_ || !object || FAILED(object->get_button(&button)) || button != kEventButtonLeft)
        break;
      dragging_ = true;
      // Where the press was, before the cursor is changed: changing it waits for the page, and
      // the pointer goes on moving meanwhile; those moves are the drag's.
      POINT cursor{0, 0};
      if (GetCursorPos(&cursor)) last_ = cursor;
      const auto element = ComPtr<IHTMLElement2>::QueryFrom(
          ScrollingElementOf(DocumentOf(browser_.Get()).Get()).Get(), IID_IHTMLElement2);
      LONG top = 0;
      if (element && SUCCEEDED(element->get_scrollTop(&top))) wanted_ = top;
      RefreshCursor();
      break;
    }
    case DISPID_MOUSEMOVE:
      if (enabled_ && dragging_) MovePage();
      break;
    case DISPID_MOUSEUP:
      // Does not ask for the switch, so a drag still ends if the tool was turned off during it.
      if (!dragging_) break;
      dragging_ = false;
      RefreshCursor();
      break;
    case DISPID_EVMETH_ONMOUSEOUT:
      // Leaving an element inside the page area goes on dragging; so does a page area whose
      // place cannot be had.
      if (!dragging_ || !CursorOutsidePage()) break;
      dragging_ = false;
      RefreshCursor();
      break;
    default:
      break;
  }
  return S_FALSE;
}

void HandTool::MovePage() {
  POINT cursor{0, 0};
  if (!GetCursorPos(&cursor)) return;
  // Moving up from y 300 to y 280 adds 20 and scrolls toward the end. The target and last_ change
  // together, so a move whose later steps fail is made up for by the next one.
  wanted_ += last_.y - cursor.y;
  last_ = cursor;
  const auto element = ComPtr<IHTMLElement2>::QueryFrom(
      ScrollingElementOf(DocumentOf(browser_.Get()).Get()).Get(), IID_IHTMLElement2);
  if (!element) return;
  LONG scrollHeight = 0;
  LONG clientHeight = 0;
  if (FAILED(element->get_scrollHeight(&scrollHeight)) ||
      FAILED(element->get_clientHeight(&clientHeight)))
    return;
  // With a scroll height of 2000 and a client height of 600 the target stops at 1400. The test
  // against 0 comes second because a page shorter than its window gives a negative limit here: 400
  // - 600 = -200 becomes 0.
  if (wanted_ + clientHeight > scrollHeight) wanted_ = scrollHeight - clientHeight;
  if (wanted_ < 0) wanted_ = 0;
  element->put_scrollTop(wanted_);
}

// Answers false, meaning still inside, when any part of the page's place or the pointer cannot be
// read.
bool HandTool::CursorOutsidePage() {
  const ComPtr<IHTMLDocument2> document = DocumentOf(browser_.Get());
  if (!document) return false;
  ComPtr<IHTMLWindow2> window;
  if (FAILED(document->get_parentWindow(window.Put())) || !window) return false;
  auto screen = ComPtr<IHTMLWindow3>::QueryFrom(window.Get(), IID_IHTMLWindow3);
  const auto element =
      ComPtr<IHTMLElement2>::QueryFrom(ScrollingElementOf(document.Get()).Get(), IID_IHTMLElement2);
  RECT page{0, 0, 0, 0};
  LONG width = 0;
  LONG height = 0;
  if (!screen || !element || FAILED(screen->get_screenLeft(&page.left)) ||
      FAILED(screen->get_screenTop(&page.top)) || FAILED(element->get_clientWidth(&width)) ||
      FAILED(element->get_clientHeight(&height)))
    return false;
  // The client size leaves out the scroll bars, so a pointer over them is outside.
  page.right = page.left + width;
  page.bottom = page.top + height;
  POINT cursor{0, 0};
  if (!GetCursorPos(&cursor)) return false;
  return !PtInRect(page, cursor);
}
