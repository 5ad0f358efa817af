// The title of the page that a content window of any process answers for; "" when it answers
// with no document (or not within the request's time).
#pragma once

#include "platform/html/html_document.h"
#include "shared_capture/document_access/document_access.h"

#include <string>

inline std::string DocumentTitle(HWND content) {
  IHTMLDocument2* document = nullptr;
  if (!DocumentFromWindow(content, &document) || !document) return {};
  BSTR title = nullptr;
  document->get_title(&title);
  std::string text = Utf8FromBstr(title);
  SysFreeString(title);
  document->Release();
  return text;
}
