#include "outside/quillbox_api/document_reader.h"

#include "platform/html/html_document.h"
#include "platform/html/interface_access.h"
#include "platform/html/page_content.h"

#include <set>

namespace book {
namespace {

// From the object model alone: the body's markup inside a minimal page.
std::string MarkupFromModel(IHTMLDocument2* document, const std::string& title) {
  IHTMLElement* body = nullptr;
  std::string bodyMarkup;
  if (SUCCEEDED(document->get_body(&body)) && body) {
    bodyMarkup = TextOf([&](BSTR* v) { return body->get_outerHTML(v); });
    body->Release();
  }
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
  if (url.empty() || !seen.insert(url).second) return;
  std::string markup;
  if (IPageContent* content = QueryAs<IPageContent>(frame, IID_IPageContent)) {
    if (FAILED(content->GetDocumentMarkup(&markup))) markup.clear();
    std::vector<PageResource> own;
    if (SUCCEEDED(content->GetResources(&own))) {
      for (PageResource& resource : own) {
        if (seen.insert(resource.url).second) resources.push_back(std::move(resource));
      }
    }
    content->Release();
  }
  if (markup.empty()) markup = MarkupFromModel(frame, TextOf([&](BSTR* v) { return frame->get_title(v); }));
  resources.push_back({url, "text/html", markup});
  AddFrames(frame, resources, seen, depth + 1);
}

void AddFrames(IHTMLDocument2* document, std::vector<PageResource>& resources,
               std::set<std::string>& seen, int depth) {
  if (depth > 8) return;
  IHTMLFramesCollection2* frames = nullptr;
  if (FAILED(document->get_frames(&frames)) || !frames) return;
  LONG length = 0;
  if (FAILED(frames->get_length(&length))) length = 0;
  for (LONG i = 0; i < length; ++i) {
    VARIANT index;
    index.vt = VT_I4;
    index.lVal = i;
    VARIANT result;
    if (FAILED(frames->item(&index, &result))) continue;
    if (result.vt == VT_DISPATCH) {
      if (IHTMLWindow2* window = QueryAs<IHTMLWindow2>(result.pdispVal, IID_IHTMLWindow2)) {
        IHTMLDocument2* frame = nullptr;
        if (SUCCEEDED(window->get_document(&frame)) && frame) {
          AddDocumentAsResource(frame, resources, seen, depth);
          frame->Release();
        }
        window->Release();
      }
    }
    VariantClear(&result);
  }
  frames->Release();
}

}  // namespace

std::optional<ArticleContent> ReadDocument(IDispatch* object) {
  IHTMLDocument2* document = QueryAs<IHTMLDocument2>(object, IID_IHTMLDocument2);
  if (!document) return std::nullopt;
  ArticleContent article;
  article.url = TextOf([&](BSTR* v) { return document->get_URL(v); });
  article.title = TextOf([&](BSTR* v) { return document->get_title(v); });
  // Whatever charset the page came in, its markup is stored as the text the browser decoded,
  // in UTF-8, from the page content as from the object model.
  article.charset = "UTF-8";
  std::set<std::string> seen{article.url};
  if (IPageContent* content = QueryAs<IPageContent>(document, IID_IPageContent)) {
    // A document that offers its whole content but cannot give it is not stored from its object
    // model instead: that would be a page without its resources passed off as the page.
    const bool given = SUCCEEDED(content->GetDocumentMarkup(&article.markup)) &&
                       SUCCEEDED(content->GetResources(&article.resources));
    LONG status = 0;
    if (given && SUCCEEDED(content->GetResponseStatus(&status))) article.httpStatus = status;
    content->Release();
    if (!given) {
      document->Release();
      return std::nullopt;
    }
    for (const PageResource& resource : article.resources) seen.insert(resource.url);
  }
  if (article.markup.empty()) article.markup = MarkupFromModel(document, article.title);
  AddFrames(document, article.resources, seen, 0);
  document->Release();
  return article;
}

}  // namespace book
