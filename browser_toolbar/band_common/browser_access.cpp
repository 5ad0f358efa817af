/*
 * Walks from a band's site to its browser, its document and the selected text, one interface at a
 * time, and ends with null or false at the first failure.
 */
#include "browser_toolbar/band_common/browser_access.h"

#include "platform/html/html_document.h"

ComPtr<IWebBrowser2> BrowserOfSite(IUnknown* site) {
  auto services = ComPtr<IServiceProvider>::QueryFrom(site, IID_IServiceProvider);
  if (!services) return {};
  ComPtr<IWebBrowser2> browser;
  if (FAILED(services->QueryService(SID_SWebBrowserApp, IID_IWebBrowser2, browser.PutVoid()))) {
    return {};
  }
  return browser;
}

ComPtr<IDispatch> DocumentOfSite(IUnknown* site) {
  const ComPtr<IWebBrowser2> browser = BrowserOfSite(site);
  if (!browser) return {};
  ComPtr<IDispatch> document;
  if (FAILED(browser->get_Document(document.Put()))) return {};
  // May be null even after success, as get_Document can return S_FALSE without a document.
  return document;
}

bool HasTextSelection(IDispatch* document) {
  auto html = ComPtr<IHTMLDocument2>::QueryFrom(document, IID_IHTMLDocument2);
  if (!html) return false;
  ComPtr<IHTMLSelectionObject> selection;
  if (FAILED(html->get_selection(selection.Put())) || !selection) return false;
  ComPtr<IDispatch> range;
  if (FAILED(selection->createRange(range.Put())) || !range) return false;
  // A selection of controls rather than text does not offer this interface and counts as none.
  auto text = ComPtr<IHTMLTxtRange>::QueryFrom(range.Get(), IID_IHTMLTxtRange);
  if (!text) return false;
  BSTR value = nullptr;
  if (FAILED(text->get_text(&value))) return false;
  // Measured before the string is freed; a null string has length 0.
  const bool some = SysStringLen(value) > 0;
  SysFreeString(value);
  return some;
}
