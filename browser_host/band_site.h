// The site the host gives each band: the window the band lives in (IOleWindow), the place it
// reports focus to (IInputObjectSite) and the browser as a service (IServiceProvider with
// SID_SWebBrowserApp).
#pragma once

#include "platform/com/band_interfaces.h"
#include "platform/com/com_ptr.h"

#include <atomic>
#include <functional>

class BandSite final : public IOleWindow, public IInputObjectSite, public IServiceProvider {
 public:
  using FocusChange = std::function<void(IUnknown* band, bool hasFocus)>;
  // One reference for the caller.
  static BandSite* Create(HWND window, IWebBrowser2* browser, FocusChange onFocus);

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetWindow(HWND* window) override;
  HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT OnFocusChangeIS(IUnknown* object, BOOL hasFocus) override;
  HRESULT QueryService(REFGUID service, REFIID riid, void** object) override;

 private:
  BandSite(HWND window, IWebBrowser2* browser, FocusChange onFocus);
  ~BandSite() = default;

  std::atomic<ULONG> references_{1};
  HWND window_;
  ComPtr<IWebBrowser2> browser_;
  FocusChange onFocus_;
};
