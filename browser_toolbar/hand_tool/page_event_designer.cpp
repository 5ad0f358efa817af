/*
 * Passes to the owner the events that arrive through PostHandleEvent, and deletes itself when its
 * last reference is released.
 */
#include "browser_toolbar/hand_tool/page_event_designer.h"

#include "browser_toolbar/server/module_counts.h"

PageEventDesigner::PageEventDesigner(IPageEventOwner* owner)
    : owner_(owner), counted_(ModuleCounts()) {}

HRESULT PageEventDesigner::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IHTMLEditDesigner) {
    *object = static_cast<IHTMLEditDesigner*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG PageEventDesigner::AddRef() { return ++references_; }

ULONG PageEventDesigner::Release() {
  // Kept in a local because the object may be gone by the time the count is returned.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT PageEventDesigner::PostHandleEvent(DISPID event, IHTMLEventObj* object) {
  if (owner_) owner_->HandlePageEvent(event, object);
  // The owner's own result is not used.
  return S_FALSE;
}
