/*
 * Turns an open HTML document into an article ready to be saved. Markup and resources come from
 * the page content interface when the document offers it, and otherwise the markup is rebuilt from
 * the object model. The frames are then walked recursively, each one appended to the article's
 * flat resource list as a text/html entry. One set of addresses is shared by the whole walk, so a
 * frame whose address is already known is neither added nor entered again.
 */
#include "outside/quillbox_api/document_reader.h"

#include "platform/com/com_ptr.h"
#include "platform/html/html_document.h"
#include "platform/html/interface_access.h"
#include "platform/html/page_content.h"

#include <set>

namespace book {
namespace {

// From the object model alone: the body's markup inside a minimal page.
std::string MarkupFromModel(IHTMLDocument2* document, const std::string& title) {
  ComPtr<IHTMLElement> body;
  std::string bodyMarkup;
  if (SUCCEEDED(document->get_body(body.Put())) && body) {
    bodyMarkup = TextOf([&](BSTR* v) { return body->get_outerHTML(v); });
  }
  // Keeps the title from being read as markup: "a < b & c" becomes "a &lt; b &amp; c".
  std::string escaped;
  for (char c : title) {
    if (c == '<') escaped += "&lt;";
    else if (c == '&') escaped += "&amp;";
    else escaped += c;
  }
  return "<html><head><title>" + escaped + "</title></head>" + bodyMarkup + "</html>";
}

void AddFrames(IHTMLDocument2* document, std::vector<PageResource>& resources,
               std::set<std::string>& seen, int depth);

void AddDocumentAsResource(IHTMLDocument2* frame, std::vector<PageResource>& resources,
                           std::set<std::string>& seen, int depth) {
  std::string url = TextOf([&](BSTR* v) { return frame->get_URL(v); });
  // Recording the address before descending also ends the recursion when frames contain each
  // other.
  if (url.empty() || !seen.insert(url).second) return;
  std::string markup;
  if (const auto content = ComPtr<IPageContent>::QueryFrom(frame, IID_IPageContent)) {
    // Unlike the top document, a frame that fails to give its markup falls back to the object
    // model below.
    if (FAILED(content->GetDocumentMarkup(&markup))) markup.clear();
    std::vector<PageResource> own;
    if (SUCCEEDED(content->GetResources(&own))) {
      for (PageResource& resource : own) {
        if (seen.insert(resource.url).second) resources.push_back(std::move(resource));
      }
    }
  }
  if (markup.empty()) markup = MarkupFromModel(frame, TextOf([&](BSTR* v) { return frame->get_title(v); }));
  resources.push_back({url, "text/html", markup});
  AddFrames(frame, resources, seen, depth + 1);
}

void AddFrames(IHTMLDocument2* document, std::vector<PageResource>& resources,
               std::set<std::string>& seen, int depth) {
  // The page's own frames are read at depth 0, so at most nine nested levels are stored.
  if (depth > 8) return;
  ComPtr<IHTMLFramesCollection2> frames;
  if (FAILED(document->get_frames(frames.Put())) || !frames) return;
  LONG length = 0;
  if (FAILED(frames->get_length(&length))) length = 0;
  for (LONG i = 0; i < length; ++i) {
    VARIANT index;
    index.vt = VT_I4;
    index.lVal = i;
    VARIANT result;
    if (FAILED(frames->item(&index, &result))) continue;
    if (result.vt == VT_DISPATCH) {
      if (const auto window = ComPtr<IHTMLWindow2>::QueryFrom(result.pdispVal, IID_IHTMLWindow2)) {
        ComPtr<IHTMLDocument2> frame;
        if (SUCCEEDED(window->get_document(frame.Put())) && frame) {
          AddDocumentAsResource(frame.Get(), resources, seen, depth);
        }
      }
    }
    // Releases the reference held in the variant; the window pointer took its own through the
    // query.
    VariantClear(&result);
  }
}

}  // namespace

std::optional<ArticleContent> ReadDocument(IDispatch* object) {
  const auto document = ComPtr<IHTMLDocument2>::QueryFrom(object, IID_IHTMLDocument2);
  if (!document) return std::nullopt;
  ArticleContent article;
  article.url = TextOf([&](BSTR* v) { return document->get_URL(v); });
  article.title = TextOf([&](BSTR* v) { return document->get_title(v); });
  // Whatever charset the page came in, its markup is stored as the text the browser decoded,
  // in UTF-8, from the page content as from the object model.
  article.charset = "UTF-8";
  // Starts with the page's own address, so a frame showing that same address is not stored again.
  std::set<std::string> seen{article.url};
  if (const auto content = ComPtr<IPageContent>::QueryFrom(document.Get(), IID_IPageContent)) {
    // A document that offers its whole content but cannot give it is not stored from its object
    // model instead: that would be a page without its resources passed off as the page.
    const bool given = SUCCEEDED(content->GetDocumentMarkup(&article.markup)) &&
                       SUCCEEDED(content->GetResources(&article.resources));
    LONG status = 0;
    // The status is optional: when it cannot be read, httpStatus stays 0 and the article is still
    // returned.
    if (given && SUCCEEDED(content->GetResponseStatus(&status))) article.httpStatus = status;
    if (!given) return std::nullopt;
    // Must come before the frame walk, so a frame already among the page's resources is not added
    // twice.
    for (const PageResource& resource : article.resources) seen.insert(resource.url);
  }
  if (article.markup.empty()) article.markup = MarkupFromModel(document.Get(), article.title);
  AddFrames(document.Get(), article.resources, seen, 0);
  return article;
}

}  // namespace book
