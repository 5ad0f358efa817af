// Edit designers: objects a caller attaches to a document through its edit services (asked for
// with IServiceProvider::QueryService on the document) to see the page's events as the page
// handles them. Only the mouse events are reported; the event object gives the button.
#pragma once

#include "platform/com/band_interfaces.h"
#include "platform/html/html_document.h"

// {3050F7F9-98B5-11CF-BB82-00AA00BDCE0B}
inline constexpr GUID SID_SHTMLEditServices = {
    0x3050F7F9, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
// {6E8B1A42-0B7C-4F6E-9E53-1C2D1B5E8A31}
inline constexpr IID IID_IHTMLEditServices = {
    0x6E8B1A42, 0x0B7C, 0x4F6E, {0x9E, 0x53, 0x1C, 0x2D, 0x1B, 0x5E, 0x8A, 0x31}};
// {0D4F7B2E-5C1A-4B7D-8E2F-7A6C3B9D1E04}
inline constexpr IID IID_IHTMLEditDesigner = {
    0x0D4F7B2E, 0x5C1A, 0x4B7D, {0x8E, 0x2F, 0x7A, 0x6C, 0x3B, 0x9D, 0x1E, 0x04}};

// Event identifiers as designers receive them.
inline constexpr DISPID DISPID_MOUSEDOWN = -605;
inline constexpr DISPID DISPID_MOUSEMOVE = -606;
inline constexpr DISPID DISPID_MOUSEUP = -607;
inline constexpr DISPID DISPID_EVMETH_ONMOUSEOUT = static_cast<DISPID>(0x80010009u);
inline constexpr DISPID DISPID_EVMETH_ONSELECTSTART = static_cast<DISPID>(0x8001000Cu);

// Buttons of IHTMLEventObj::get_button.
inline constexpr LONG kEventButtonLeft = 1;
inline constexpr LONG kEventButtonRight = 2;
inline constexpr LONG kEventButtonMiddle = 4;

class IHTMLEditDesigner : public IUnknown {
 public:
  virtual HRESULT PreHandleEvent(DISPID event, IHTMLEventObj* object) = 0;
  virtual HRESULT PostHandleEvent(DISPID event, IHTMLEventObj* object) = 0;
  virtual HRESULT TranslateAccelerator(DISPID event, IHTMLEventObj* object) = 0;
  virtual HRESULT PostEditorEventNotify(DISPID event, IHTMLEventObj* object) = 0;

 protected:
  ~IHTMLEditDesigner() = default;
};

class IHTMLEditServices : public IUnknown {
 public:
  virtual HRESULT AddDesigner(IHTMLEditDesigner* designer) = 0;
  virtual HRESULT RemoveDesigner(IHTMLEditDesigner* designer) = 0;

 protected:
  ~IHTMLEditServices() = default;
};
