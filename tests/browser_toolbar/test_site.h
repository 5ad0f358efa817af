// The site a band test gives its band: the window it lives in, the place it reports focus to and
// the browser as a service, each only when the test gives it.
#pragma once

#include "platform/com/band_interfaces.h"

#include <atomic>
#include <vector>

// A site with the parts a test asks for.
class TestSite final : public IOleWindow, public IInputObjectSite, public IServiceProvider {
 public:
  TestSite(HWND window, bool inputSite, IWebBrowser2* browser)
      : window_(window), inputSite_(inputSite), browser_(browser) {}
  HRESULT QueryInterface(REFIID riid, void** object) override {
    *object = nullptr;
    if (riid == IID_IUnknown || (riid == IID_IOleWindow && window_)) {
      *object = static_cast<IOleWindow*>(this);
    } else if (riid == IID_IInputObjectSite && inputSite_) {
      *object = static_cast<IInputObjectSite*>(this);
    } else if (riid == IID_IServiceProvider && browser_) {
      *object = static_cast<IServiceProvider*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references; }
  ULONG Release() override { return --references; }
  HRESULT GetWindow(HWND* window) override {
    *window = window_;
    return S_OK;
  }
  HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT OnFocusChangeIS(IUnknown*, BOOL hasFocus) override {
    focusReports.push_back(hasFocus != FALSE);
    return S_OK;
  }
  HRESULT QueryService(REFGUID service, REFIID riid, void** object) override {
    *object = nullptr;
    if (!(service == SID_SWebBrowserApp)) return E_NOINTERFACE;
    return browser_->QueryInterface(riid, object);
  }

  IUnknown* Unknown() { return static_cast<IOleWindow*>(this); }

  std::atomic<ULONG> references{1};
  std::vector<bool> focusReports;

 private:
  HWND window_;
  bool inputSite_;
  IWebBrowser2* browser_;
};
