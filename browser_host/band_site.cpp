/*
 * Gives a band one COM object through which it finds its window, reports focus and reaches the
 * browser. The object starts with one reference and deletes itself when the last is released.
 */
#include "browser_host/band_site.h"

BandSite* BandSite::Create(HWND window, IWebBrowser2* browser, FocusChange onFocus) {
  return new BandSite(window, browser, std::move(onFocus));
}

BandSite::BandSite(HWND window, IWebBrowser2* browser, FocusChange onFocus)
    : window_(window), browser_(ComPtr<IWebBrowser2>::Share(browser)), onFocus_(std::move(onFocus)) {}

HRESULT BandSite::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // IUnknown is always answered through the same base, since COM compares these pointers to tell
  // whether two interfaces belong to one object.
  if (riid == IID_IUnknown || riid == IID_IOleWindow) {
    *object = static_cast<IOleWindow*>(this);
  } else if (riid == IID_IInputObjectSite) {
    *object = static_cast<IInputObjectSite*>(this);
  } else if (riid == IID_IServiceProvider) {
    *object = static_cast<IServiceProvider*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG BandSite::AddRef() { return ++references_; }

ULONG BandSite::Release() {
  // The result is kept in a local because no member may be read after the delete.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT BandSite::GetWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = window_;
  return window_ ? S_OK : E_FAIL;
}

HRESULT BandSite::OnFocusChangeIS(IUnknown* object, BOOL hasFocus) {
  // The callback may be empty, as it is for sites made by BandBar.
  if (onFocus_) onFocus_(object, hasFocus != FALSE);
  return S_OK;
}

HRESULT BandSite::QueryService(REFGUID service, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!(service == SID_SWebBrowserApp) || !browser_) return E_NOINTERFACE;
  return browser_->QueryInterface(riid, object);
}
