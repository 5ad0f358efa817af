/*
 * Passes the request's settings and the document to a newly created article saver and turns its
 * answer into a FetchOutcome. HandOver makes the calls, ending with the save, and on a failed
 * result FailureText supplies the cause. Empty texts are not passed on; the folder is set in every
 * case.
 */
#include "page_fetcher/article_save.h"

#include "shared_capture/article_saver/saver_calls.h"
#include "platform/com/com_ptr.h"
#include "platform/com/com_runtime.h"
#include "platform/html/html_document.h"

#include <cstdio>

namespace {

HRESULT HandOver(IArticleSaver* saver, const FetchRequest& request, IDispatch* document) {
  if (!request.BookFileName.empty()) {
    CallSaverWithText(saver, &IArticleSaver::SetBookFile, request.BookFileName);
    saver->SetFlagA(0);
  }
  if (!request.Title.empty()) CallSaverWithText(saver, &IArticleSaver::SetTitle, request.Title);
  // The source address takes precedence; the download address stands in when there is none.
  const std::string& address =
      request.SourceURL.empty() ? request.DownloadURL : request.SourceURL;
  if (!address.empty()) CallSaverWithText(saver, &IArticleSaver::SetURL, address);
  saver->SetFolderID(request.FolderID);
  if (!request.ProfileName.empty()) {
    CallSaverWithText(saver, &IArticleSaver::SetProfileName, request.ProfileName);
  }
  return saver->SaveWholeDocument(document);
}

// The saver's own words for its failure, or the result code when it has none.
std::string FailureText(IArticleSaver* saver, HRESULT result) {
  std::string text = SaverErrorText(saver);
  if (text.empty()) {
    char code[16];
    // HRESULT is signed and failures are negative; the cast prints E_FAIL as 0x80004005. That
    // takes 11 bytes with the terminator.
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result));
    text = std::string("the article saver failed (") + code + ")";
  }
  return text;
}

}  // namespace

FetchOutcome SaveWithArticleSaver(const FetchRequest& request, IDispatch* document) {
  const ComPtr<IArticleSaver> saver = NewArticleSaver();
  if (!saver) {
    return {false, "nothing was saved: the main application's article saver is not installed"};
  }
  const HRESULT result = HandOver(saver.Get(), request, document);
  // FAILED is true only for negative results, so S_FALSE counts as saved too.
  const FetchOutcome outcome =
      FAILED(result) ? FetchOutcome{false, FailureText(saver.Get(), result)} : FetchOutcome{true, ""};
  return outcome;
}
