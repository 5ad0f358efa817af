// Reads a browser document (anything answering IHTMLDocument2) into what an article stores: the
// address, title, charset, the whole page's markup and, when the document offers them through
// IPageContent, the resources it loaded; frame pages are added as resources of their own.
#pragma once

#include "outside/quillbox_api/book_file.h"

#include <optional>

class IDispatch;

namespace book {

std::optional<ArticleContent> ReadDocument(IDispatch* document);

}  // namespace book
