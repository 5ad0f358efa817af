/*
 * Collects the book, folder, title and address a COM caller sets, then composes an article from a
 * document or markup and stores it. The setters only keep their values, so they must come before
 * the save call they are meant for, and the values stay for later saves on the same object. A save
 * call clears the error text, composes the article and hands it to Store, which picks the target
 * book. A failure leaves its cause for GetErrorText.
 */
#include "outside/quillbox_app/article_saver.h"

#include "outside/quillbox_app/article_compose.h"
#include "outside/quillbox_app/save_target.h"
#include "platform/com/query_interface.h"
#include "platform/html/html_document.h"

namespace qbx::saver {
namespace {

// A null BSTR becomes an empty string, so passing null to a text setter clears what was set
// before.
std::string Text(BSTR value) { return value ? Utf8FromBstr(value) : std::string(); }

}  // namespace

qbx::com::ServerCounts& SaverServerCounts() {
  static qbx::com::ServerCounts counts;
  return counts;
}

HRESULT ArticleSaver::QueryInterface(REFIID riid, void** object) {
  if (riid == IID_IArticleSaverError) {
    return QueryInterfaceOf(static_cast<IArticleSaverError*>(this), riid, object,
                            {IID_IArticleSaverError});
  }
  // IUnknown is answered from the IArticleSaver base whichever interface was asked, because COM
  // compares IUnknown pointers to tell objects apart.
  return QueryInterfaceOf(static_cast<IArticleSaver*>(this), riid, object,
                          {IID_IUnknown, IID_IDispatch, IID_IArticleSaver});
}

HRESULT ArticleSaver::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT ArticleSaver::SetBookFile(BSTR bookPath) {
  book_ = Text(bookPath);
  return S_OK;
}
HRESULT ArticleSaver::SetFlagA(LONG value) {
  flagA_ = value;
  return S_OK;
}
HRESULT ArticleSaver::SetFolderID(LONG folderId) {
  folderId_ = folderId;
  return S_OK;
}
HRESULT ArticleSaver::SetTitle(BSTR title) {
  title_ = Text(title);
  return S_OK;
}
HRESULT ArticleSaver::SetURL(BSTR url) {
  url_ = Text(url);
  return S_OK;
}
HRESULT ArticleSaver::SetFlagB(LONG value) {
  flagB_ = value;
  return S_OK;
}
HRESULT ArticleSaver::SetProfileName(BSTR profile) {
  profile_ = Text(profile);
  return S_OK;
}

// Without an error the caller gets a null string and S_FALSE, which still counts as success for
// SUCCEEDED.
HRESULT ArticleSaver::GetErrorText(BSTR* text) {
  if (!text) return E_POINTER;
  *text = error_.empty() ? nullptr : BstrFromUtf8(error_);
  return error_.empty() ? S_FALSE : S_OK;
}

HRESULT ArticleSaver::Failed(std::string cause, HRESULT result) {
  error_ = std::move(cause);
  return result;
}

HRESULT ArticleSaver::Store(book::ArticleContent article) {
  // What the caller set wins over what the document says about itself.
  if (!title_.empty()) article.title = title_;
  if (!url_.empty()) article.url = url_;
  // The title is never stored empty: an untitled page takes its address, and one without an
  // address becomes "Untitled".
  if (article.title.empty()) article.title = article.url.empty() ? "Untitled" : article.url;
  std::string error;
  // StoreArticle answers the new article's id, and 0 means failure.
  if (StoreArticle(ResolveTarget(book_, folderId_), article, &error) == 0)
    return Failed(std::move(error));
  return S_OK;
}

HRESULT ArticleSaver::SaveWholeDocument(IDispatch* document) {
  error_.clear();
  if (!document) return Failed("no document was given", E_INVALIDARG);
  auto article = ComposeWholeDocument(document);
  return article ? Store(std::move(*article)) : Failed("the page could not be read");
}

HRESULT ArticleSaver::SaveHtmlText(BSTR html) {
  error_.clear();
  const std::string text = Text(html);
  if (text.empty()) return Failed("no markup was given", E_INVALIDARG);
  return Store(ComposeHtmlText(text));
}

HRESULT ArticleSaver::SaveSelection(IDispatch* document) {
  error_.clear();
  if (!document) return Failed("no document was given", E_INVALIDARG);
  auto article = ComposeSelection(document);
  return article ? Store(std::move(*article)) : S_FALSE;  // nothing selected: nothing to store
}

HRESULT ArticleSaver::SaveMoreItems(IDispatch* document, LONG, LONG) {
  error_.clear();
  if (!document) return Failed("no document was given", E_INVALIDARG);
  // Both articles are composed before the user is asked, since the offer needs the page's title
  // and whether a selection exists.
  auto selection = ComposeSelection(document);
  auto whole = ComposeWholeDocument(document);
  if (!whole) return Failed("the page could not be read");
  MoreItemsOffer offer{title_.empty() ? whole->title : title_, url_.empty() ? whole->url : url_,
                       selection.has_value()};
  const MoreItemsChoice choice = ChooseMoreItems(offer);
  if (!choice.accepted) return S_FALSE;
  // Store prefers title_ over the article's own title, so the chosen title is passed on through
  // it.
  if (!choice.title.empty()) title_ = choice.title;
  // S_FALSE passes the SUCCEEDED test below, so the selection can be stored without the whole
  // page; after a failed page save it is not.
  HRESULT result = S_FALSE;
  if (choice.wholePage) result = Store(std::move(*whole));
  if (choice.selection && selection && SUCCEEDED(result)) {
    const std::string pageTitle = title_;
    // With "News" as title the page is stored as "News" and the selection as "News (selection)";
    // the page title is put back afterwards.
    if (!title_.empty()) title_ += " (selection)";
    result = Store(std::move(*selection));
    title_ = pageTitle;
  }
  return result;
}

}  // namespace qbx::saver
