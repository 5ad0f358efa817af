/*
 * Answers COM browser calls by forwarding them to the page of a Qt view, and passes browser events
 * on to connected sinks. The page is looked up again for each call, so calls that need it return
 * E_FAIL once the view is gone or detached. The interfaces share one object and one reference
 * count, which starts at one and deletes the object at zero. Sinks enter through Advise under a
 * cookie and leave through Unadvise, and Fire reaches them by cookie.
 */
#include "browser_host/web_browser.h"

#include "browser_host/host_page.h"
#include "platform/html/live/live_document.h"

#include <QWebEngineView>

#include <vector>

WebBrowser* WebBrowser::Create(QWebEngineView* view, HWND frame) { return new WebBrowser(view, frame); }

WebBrowser::WebBrowser(QWebEngineView* view, HWND frame) : view_(view), frame_(frame) {
  if (QWebEnginePage* page = Page()) {
    // The page is also the context of both connections, which lets Detach remove them by naming it
    // as sender and receiver.
    QObject::connect(page, &QWebEnginePage::loadStarted, page, [this] { busy_ = true; });
    QObject::connect(page, &QWebEnginePage::loadFinished, page, [this](bool) { busy_ = false; });
  }
}

WebBrowser::~WebBrowser() {
  // Sinks that never called Unadvise still hold the reference taken in Advise, given back here.
  for (auto& [cookie, sink] : sinks_) sink->Release();
}

QWebEnginePage* WebBrowser::Page() const { return view_ ? view_->page() : nullptr; }

void WebBrowser::Detach() {
  // Must come before view_ is cleared, because Page() reads it. Afterwards the page no longer
  // calls the lambdas that hold this object.
  if (QWebEnginePage* page = Page()) QObject::disconnect(page, nullptr, page, nullptr);
  view_ = nullptr;
}

HRESULT WebBrowser::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // IUnknown is answered through the same base as IWebBrowser2, so a caller comparing IUnknown
  // pointers sees one identity.
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IWebBrowser2) {
    *object = static_cast<IWebBrowser2*>(this);
  } else if (riid == IID_IConnectionPointContainer) {
    *object = static_cast<IConnectionPointContainer*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG WebBrowser::AddRef() { return ++references_; }

ULONG WebBrowser::Release() {
  // The count is kept in a local because the object may be gone by the return.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT WebBrowser::GetTypeInfoCount(UINT* count) {
  if (count) *count = 0;
  return S_OK;
}

HRESULT WebBrowser::GoBack() {
  if (!Page()) return E_FAIL;
  Page()->triggerAction(QWebEnginePage::Back);
  return S_OK;
}

HRESULT WebBrowser::GoForward() {
  if (!Page()) return E_FAIL;
  Page()->triggerAction(QWebEnginePage::Forward);
  return S_OK;
}

HRESULT WebBrowser::Navigate(BSTR url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) {
  if (!Page()) return E_FAIL;
  if (!url) return E_INVALIDARG;
  // fromUserInput accepts what a person would type, adding a scheme to a bare host name. The call
  // returns without waiting for the load.
  Page()->setUrl(QUrl::fromUserInput(QString::fromStdU16String(U16FromBstr(url))));
  return S_OK;
}

HRESULT WebBrowser::Refresh() {
  if (!Page()) return E_FAIL;
  Page()->triggerAction(QWebEnginePage::Reload);
  return S_OK;
}

HRESULT WebBrowser::Stop() {
  if (!Page()) return E_FAIL;
  Page()->triggerAction(QWebEnginePage::Stop);
  return S_OK;
}

HRESULT WebBrowser::get_Document(IDispatch** document) {
  if (!document) return E_POINTER;
  *document = nullptr;
  if (!Page()) return E_FAIL;
  // While the page waits for an answer in a dialog its scripts stand still, and every call on its
  // document would wait for its time-out: refused at once, and the person told why.
  if (auto* page = dynamic_cast<HostPage*>(Page()); page && page->RefuseWhileDialogShown()) {
    return E_FAIL;
  }
  *document = CreateLiveDocument(Page());
  // S_FALSE is a success code, so a caller using SUCCEEDED must still test the pointer for null.
  return *document ? S_OK : S_FALSE;
}

HRESULT WebBrowser::get_LocationName(BSTR* name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  if (!Page()) return E_FAIL;
  *name = BstrFromUtf8(Page()->title().toStdString());
  return S_OK;
}

HRESULT WebBrowser::get_LocationURL(BSTR* url) {
  if (!url) return E_POINTER;
  *url = nullptr;
  if (!Page()) return E_FAIL;
  *url = BstrFromUtf8(Page()->url().toString().toStdString());
  return S_OK;
}

HRESULT WebBrowser::get_Busy(VARIANT_BOOL* busy) {
  if (!busy) return E_POINTER;
  *busy = busy_ ? VARIANT_TRUE : VARIANT_FALSE;
  // Needs no page: after Detach this keeps answering the last state seen.
  return S_OK;
}

HRESULT WebBrowser::get_HWND(LONG* window) {
  if (!window) return E_POINTER;
  *window = static_cast<LONG>(HandleNumber(frame_));
  return S_OK;
}

HRESULT WebBrowser::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  if (!point) return E_POINTER;
  *point = nullptr;
  if (!(iid == DIID_DWebBrowserEvents2)) return CONNECT_E_NOCONNECTION;
  *point = static_cast<IConnectionPoint*>(this);
  // The browser is its own connection point, so this reference holds the whole browser.
  AddRef();
  return S_OK;
}

HRESULT WebBrowser::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = DIID_DWebBrowserEvents2;
  return S_OK;
}

HRESULT WebBrowser::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (!container) return E_POINTER;
  *container = static_cast<IConnectionPointContainer*>(this);
  AddRef();
  return S_OK;
}

HRESULT WebBrowser::Advise(IUnknown* sink, DWORD* cookie) {
  if (!sink || !cookie) return E_POINTER;
  *cookie = 0;
  void* events = nullptr;
  // Events are delivered through Invoke, so a sink without IDispatch is turned away. The reference
  // gained here passes to the map.
  if (FAILED(sink->QueryInterface(IID_IDispatch, &events)) || !events) {
    return CONNECT_E_CANNOTCONNECT;
  }
  *cookie = nextCookie_++;
  sinks_[*cookie] = static_cast<IDispatch*>(events);
  return S_OK;
}

HRESULT WebBrowser::Unadvise(DWORD cookie) {
  auto found = sinks_.find(cookie);
  if (found == sinks_.end()) return CONNECT_E_NOCONNECTION;
  IDispatch* sink = found->second;
  // The entry goes before the release, since releasing may run sink code that calls back into this
  // object.
  sinks_.erase(found);
  sink->Release();
  return S_OK;
}

void WebBrowser::Fire(DISPID id, const QString& address) {
  AddRef();  // a sink may drop the last hold on the browser while it is told
  // Cookies are copied first because a sink may connect or disconnect others during Invoke, which
  // could invalidate an iterator over the map. A sink added meanwhile misses this event.
  std::vector<DWORD> cookies;
  for (const auto& [cookie, sink] : sinks_) cookies.push_back(cookie);
  // Arguments in reverse order, as dispatch calls take them: the address (when given) first,
  // the browser last.
  VARIANT arguments[2];
  UINT count = 0;
  // Tests for null, not empty: an empty but non-null address is still sent. With an address count
  // ends at 2, without one at 1.
  if (!address.isNull()) {
    arguments[count].vt = VT_BSTR;
    arguments[count].bstrVal = BstrFromUtf8(address.toStdString());
    ++count;
  }
  arguments[count].vt = VT_DISPATCH;
  // Lent without a reference of its own, since the AddRef at the top covers the calls. That is why
  // the cleanup below frees just the string.
  arguments[count].pdispVal = static_cast<IWebBrowser2*>(this);
  ++count;
  DISPPARAMS params{arguments, nullptr, count, 0};
  for (DWORD cookie : cookies) {
    auto found = sinks_.find(cookie);
    if (found == sinks_.end()) continue;  // disconnected by an earlier sink
    IDispatch* sink = found->second;
    // Keeps the sink alive through its own call if it disconnects itself, which drops the map's
    // reference.
    sink->AddRef();
    sink->Invoke(id, IID_IUnknown, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    sink->Release();
  }
  for (UINT i = 0; i < count; ++i) {
    if (arguments[i].vt == VT_BSTR) SysFreeString(arguments[i].bstrVal);
  }
  // Must stay last, as it may delete this object.
  Release();
}
