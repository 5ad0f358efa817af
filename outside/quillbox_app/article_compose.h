// What each save operation stores: the whole document, its selection, or given markup, as an
// article with the resources it needs to show offline.
#pragma once

#include "outside/quillbox_api/book_file.h"

#include <optional>
#include <string>

class IDispatch;

namespace qbx::saver {

// The page as the document gives it (markup of the whole page, every resource it loaded, frames).
std::optional<book::ArticleContent> ComposeWholeDocument(IDispatch* document);

// The selection's markup in a page of its own, with the resources it refers to; none when the
// document has no selection.
std::optional<book::ArticleContent> ComposeSelection(IDispatch* document);

// Given markup as the article: a fragment is put in a page of its own. The title is the page's
// <title> when there is one.
book::ArticleContent ComposeHtmlText(const std::string& html);

}  // namespace qbx::saver
