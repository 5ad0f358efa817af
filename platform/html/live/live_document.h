// The document interfaces over a page that is loaded in the browser engine. Every call asks the
// page through a script and waits for the answer (a local event loop runs meanwhile, with a
// time-out), so callers use it like any other document. The top-level document also answers
// IPageContent: the page's markup and every resource it loaded, captured through the engine's
// single-file archive (lazy images are made to load first).
#pragma once

#include "platform/html/document_snapshot.h"
#include "platform/html/html_document.h"

class QWebEnginePage;

// A new document over the page's top-level frame, with one reference held by the caller. The
// document does not keep the page alive; once the page is gone every call fails with E_FAIL.
IHTMLDocument2* CreateLiveDocument(QWebEnginePage* page);

// What the page looks like now: address, title, charset, markup of the page and of each frame it
// can reach, selection markup and text, and, when `withResources`, every resource it loaded (the
// page's markup is then the captured one, without scripts, as the resources go with it). A host
// answering for a document of another process should ask for the resources, or the stored page
// will lack its images.
DocumentSnapshot SnapshotFromLivePage(QWebEnginePage* page, bool withResources);
