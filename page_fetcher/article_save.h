// Hands a page's document (the live top-level document, or a file's page) to a new ArticleSaver with the request's book, folder,
// title, address and profile, in the saver's calling order. Without the main application the
// saver cannot be created and nothing is saved. Answers what became of the page, with the cause
// the saver gives when it refused it.
#pragma once

#include "shared_capture/fetch_request/fetch_request.h"

class IDispatch;

FetchOutcome SaveWithArticleSaver(const FetchRequest& request, IDispatch* document);
