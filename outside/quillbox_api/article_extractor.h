// Writes a stored article as a page that opens offline: the HTML file at the path given, and its
// resources in a folder "<name>_files" beside it, with every reference of the page (and of its
// style sheets and frames) that names a stored resource pointing at the local copy.
#pragma once

#include "outside/quillbox_api/book_file.h"

#include <string>

namespace book {

bool WriteArticleFiles(const ArticleContent& article, const std::string& htmlPath);

}  // namespace book
