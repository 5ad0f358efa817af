/*
 * Saves a page by one of two routes, chosen by whether the main application is present.
 * SavePageOfWindow only finds the document and passes it to SaveWholePage, which makes the choice.
 */
#include "shared_capture/page_save/page_save.h"

#include "platform/com/com_ptr.h"
#include "platform/com/com_runtime.h"
#include "platform/ui/message_box.h"
#include "shared_capture/article_saver/saver_calls.h"
#include "shared_capture/book_client/book_client.h"
#include "shared_capture/document_access/document_access.h"

#include <string>

void SaveWholePage(IDispatch* document) {
  if (BookClient::MainApplicationPresent()) {
    if (ComPtr<IArticleSaver> saver = NewArticleSaver()) saver->SaveWholeDocument(document);
    return;
  }
  std::string book;
  int folderId = 0;
  BookClient::DefaultTarget(book, folderId);
  SaveRequest request{};
  request.Values[SaveRequest::kFolderIndex] = folderId;
  // A result of 0 means that the page was not saved.
  if (BookClient::SaveDocument(book.c_str(), document, &request) == 0) {
    MessageBox(nullptr, BookClient::LoadText("strCannotSaveWebPage").c_str(), nullptr, MB_OK);
  }
}

void SavePageOfWindow(HWND window) {
  IHTMLDocument2* document = nullptr;
  if (!DocumentFromWindow(window, &document) || !document) return;
  SaveWholePage(document);
  // The reference obtained from DocumentFromWindow is given back only after the save has finished
  // with the document.
  document->Release();
}
