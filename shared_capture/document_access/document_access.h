// The HTML document of a browser content window, asked of the process that owns the window.
// The owner answers the registered message "WM_HTML_GETOBJECT" with a cookie for a snapshot of
// its page (document_answer.h); ObjectFromLresult turns the cookie into a document.
#pragma once

#include "platform/html/html_document.h"
#include "platform/win_types.h"

inline constexpr char kDocumentRequestMessage[] = "WM_HTML_GETOBJECT";
inline constexpr char kContentWindowClass[] = "Internet Explorer_Server";
inline constexpr UINT kDocumentRequestTimeoutMs = 1000;
// The page's whole content, promised by an answer, is asked for with this registered message
// when the document's IPageContent is first used, and waited for at most this long (capturing
// a page waits for its images, up to 15 s, and for what scrolling loads).
inline constexpr char kDocumentContentMessage[] = "QBX_HTML_GETCONTENT";
inline constexpr int kDocumentContentTimeoutMs = 60000;

// 1 and a document (one reference for the caller) when the window answers the request within
// kDocumentRequestTimeoutMs with a document, else 0. `*document` is cleared first. A window
// handle of 0 gives 0 without asking. Frames are not searched: the window must be the content
// window itself.
BOOL DocumentFromWindow(HWND window, IHTMLDocument2** document);

// The document that the answer `result` of a document request stands for, as interface `riid`
// (IID_IHTMLDocument2, IID_IDispatch or IID_IUnknown). The snapshot behind the answer is taken:
// a second call with the same answer fails. When the answer promised the page's whole content,
// the document's IPageContent asks its window for it and waits (kDocumentContentTimeoutMs, less
// when the window goes or says none comes); without it, IPageContent fails. S_OK, E_INVALIDARG for a null out-argument,
// E_NOINTERFACE for another interface, E_FAIL when the answer names no snapshot.
HRESULT ObjectFromLresult(LRESULT result, REFIID riid, WPARAM wParam, void** object);
