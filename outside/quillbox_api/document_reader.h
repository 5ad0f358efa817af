// Reads a browser document (anything answering IHTMLDocument2) into what an article stores: the
// address, title, charset, the whole page's markup and, when the document offers them through
// IPageContent, the resources it loaded and the HTTP status it came with; frame pages are added as
// resources of their own. None when the document is not one, or offers IPageContent and fails to
// give its content (the page is then not stored at all rather than stored without it).
#pragma once

#include "outside/quillbox_api/book_file.h"

#include <optional>

class IDispatch;

namespace book {

std::optional<ArticleContent> ReadDocument(IDispatch* document);

}  // namespace book
