#include "page_fetcher/article_save.h"

#include "shared_capture/article_saver/article_saver.h"
#include "platform/com/com_ptr.h"
#include "platform/com/com_runtime.h"
#include "platform/html/html_document.h"
#include "platform/html/live/live_document.h"

namespace {

// The saver's string operations take a BSTR made from the request's text and freed after the
// call.
template <typename Setter>
void CallWithText(IArticleSaver* saver, Setter setter, const std::string& text) {
  BSTR value = BstrFromUtf8(text);
  (saver->*setter)(value);
  SysFreeString(value);
}

void HandOver(IArticleSaver* saver, const FetchRequest& request, IDispatch* document) {
  if (!request.BookFileName.empty()) {
    CallWithText(saver, &IArticleSaver::SetBookFile, request.BookFileName);
    saver->SetFlagA(0);
  }
  if (!request.Title.empty()) CallWithText(saver, &IArticleSaver::SetTitle, request.Title);
  const std::string& address =
      request.SourceURL.empty() ? request.DownloadURL : request.SourceURL;
  if (!address.empty()) CallWithText(saver, &IArticleSaver::SetURL, address);
  saver->SetFolderID(request.FolderID);
  if (!request.ProfileName.empty()) {
    CallWithText(saver, &IArticleSaver::SetProfileName, request.ProfileName);
  }
  saver->SaveWholeDocument(document);
}

}  // namespace

void SaveWithArticleSaver(const FetchRequest& request, QWebEnginePage& page) {
  ComPtr<IArticleSaver> saver;
  if (FAILED(CoCreateInstance(CLSID_ArticleSaver, nullptr, CLSCTX_INPROC_SERVER, IID_IArticleSaver,
                              saver.PutVoid())) ||
      !saver) {
    return;  // no main application: nothing is saved
  }
  if (const auto document = ComPtr<IHTMLDocument2>::Adopt(CreateLiveDocument(&page))) {
    HandOver(saver.Get(), request, document.Get());
  }
}
