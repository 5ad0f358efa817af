// The host's browser object as its bands see it: IWebBrowser2 over the frame's page, and the
// DWebBrowserEvents2 connection point. The frame fires the events through it: 252 once the
// engine has started a load, 259 when the page is complete, 253 and 103 when the browser quits.
#pragma once

#include "platform/com/band_interfaces.h"

#include <QPointer>
#include <QWebEnginePage>

#include <atomic>
#include <map>

class QWebEngineView;

class WebBrowser final : public IWebBrowser2, public IConnectionPointContainer, public IConnectionPoint {
 public:
  // One reference for the caller. `view` is not owned; once it is gone every call fails.
  static WebBrowser* Create(QWebEngineView* view, HWND frame);

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  // IDispatch: the browser is called through its table only.
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
  // IWebBrowser2
  HRESULT GoBack() override;
  HRESULT GoForward() override;
  HRESULT Navigate(BSTR url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData,
                   VARIANT* headers) override;
  HRESULT Refresh() override;
  HRESULT Stop() override;
  HRESULT get_Document(IDispatch** document) override;
  HRESULT get_LocationName(BSTR* name) override;
  HRESULT get_LocationURL(BSTR* url) override;
  HRESULT get_Busy(VARIANT_BOOL* busy) override;
  HRESULT get_HWND(LONG* window) override;
  // IConnectionPointContainer
  HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;
  // IConnectionPoint: DWebBrowserEvents2
  HRESULT GetConnectionInterface(IID* iid) override;
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT Unadvise(DWORD cookie) override;

  // Calls every connected sink's Invoke with `id` and the arguments (the first is the browser,
  // as the events name their window; a second may be the address). A sink may disconnect itself
  // or another one meanwhile.
  void Fire(DISPID id, const QString& address = {});
  size_t ConnectedSinks() const { return sinks_.size(); }
  // The page is gone (the frame closes): every later call fails.
  void Detach();

 private:
  WebBrowser(QWebEngineView* view, HWND frame);
  ~WebBrowser();
  QWebEnginePage* Page() const;

  std::atomic<ULONG> references_{1};
  QPointer<QWebEngineView> view_;
  HWND frame_;
  bool busy_ = false;
  std::map<DWORD, IDispatch*> sinks_;  // one reference each
  DWORD nextCookie_ = 1;
};
