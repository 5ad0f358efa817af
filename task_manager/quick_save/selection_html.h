// The markup of what is selected on a page: the document's own selection, else the first frame
// (in index order, searched in depth) whose document has one.
#pragma once

#include "platform/html/html_document.h"

#include <string>

// "" when nothing is selected anywhere; a call that fails counts as nothing found there.
std::string SelectionHtml(IHTMLDocument2* document);
