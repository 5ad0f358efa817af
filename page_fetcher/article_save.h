// Hands the page's top-level document to a new ArticleSaver with the request's book, folder,
// title, address and profile, in the saver's calling order. Without the main application the
// saver cannot be created and nothing is saved.
#pragma once

#include "shared_capture/fetch_request/fetch_request.h"

#include <string>

class IDispatch;

// True when the saver stored the document; otherwise `cause` says what failed.
bool SaveWithArticleSaver(const FetchRequest& request, IDispatch* document, std::string* cause);
