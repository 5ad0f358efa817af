// The browser of a band's site and its page, asked anew at every use: the site's service
// provider answers SID_SWebBrowserApp with the browser, whose document is the page.
#pragma once

#include "platform/com/band_interfaces.h"
#include "platform/com/com_ptr.h"

// Null when the site has no service provider or it gives no browser.
ComPtr<IWebBrowser2> BrowserOfSite(IUnknown* site);
// The page's document; null when any step fails.
ComPtr<IDispatch> DocumentOfSite(IUnknown* site);
// True when the document's selection has a text range of at least one character; any failure
// counts as no selection.
bool HasTextSelection(IDispatch* document);
