// The page designer of the hand tool: attached to each newly navigated document, it passes the
// page's events to its owner and leaves the browser's own handling untouched (S_FALSE
// everywhere). Its owner is cleared when the owner goes, so later events are dropped.
#pragma once

#include "platform/com/inproc_server.h"
#include "platform/html/edit_designer.h"

#include <atomic>

// The owner's side: one method after IUnknown's.
class IPageEventOwner : public IUnknown {
 public:
  virtual HRESULT HandlePageEvent(DISPID event, IHTMLEventObj* object) = 0;

 protected:
  ~IPageEventOwner() = default;
};

class PageEventDesigner final : public IHTMLEditDesigner {
 public:
  // One reference for the caller; `owner` is not referenced (the owner clears it first).
  explicit PageEventDesigner(IPageEventOwner* owner);

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT PreHandleEvent(DISPID, IHTMLEventObj*) override { return S_FALSE; }
  HRESULT PostHandleEvent(DISPID event, IHTMLEventObj* object) override;
  HRESULT TranslateAccelerator(DISPID, IHTMLEventObj*) override { return S_FALSE; }
  HRESULT PostEditorEventNotify(DISPID, IHTMLEventObj*) override { return S_FALSE; }

  void ClearOwner() { owner_ = nullptr; }

 private:
  ~PageEventDesigner() = default;
  std::atomic<ULONG> references_{1};
  IPageEventOwner* owner_;
  qbx::com::ServerObjectCount counted_;
};
