/*
 * Turns a document, its selection or plain markup into an article ready to be stored. A whole
 * document is left to book::ReadDocument; the other two ways build the markup here and wrap it
 * with PageAround where it is not a page yet. For a selection, the references are made absolute
 * first, and the addresses found in that markup then pick which of the page's loaded resources go
 * along.
 */
#include "outside/quillbox_app/article_compose.h"

#include "platform/html/capture/html_references.h"
#include "platform/html/capture/page_archive.h"
#include "outside/quillbox_api/document_reader.h"
#include "platform/com/com_ptr.h"
#include "platform/html/html_document.h"
#include "platform/html/interface_access.h"
#include "platform/html/page_content.h"

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QUrl>

namespace qbx::saver {
namespace {

std::string Escaped(const std::string& text) {
  return QString::fromStdString(text).toHtmlEscaped().toStdString();
}

std::string PageAround(const std::string& title, const std::string& body) {
  // The title is plain text and must be escaped; the body is markup already and goes in untouched.
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + Escaped(title) +
         "</title></head><body>" + body + "</body></html>";
}

// The addresses that `markup` (read as a document at `base`) refers to as resources.
QSet<QString> ReferencedAddresses(const std::string& markup, const std::string& base) {
  QSet<QString> addresses;
  const QUrl baseUrl(QString::fromStdString(base));
  // The rewriter serves as a mere walk over the references: the callback collects addresses, and
  // the returned markup is dropped.
  capture::RewriteHtmlReferences(QByteArray::fromStdString(markup), [&](const QByteArray& reference) {
    QUrl resolved = baseUrl.resolved(QUrl(QString::fromUtf8(reference)));
    // A fragment names a spot within a resource, so "pic.svg#a" and "pic.svg" have to count as one
    // address. ComposeSelection strips and encodes the resource addresses the same way; the two
    // forms must stay alike or nothing would match.
    resolved.setFragment(QString());
    addresses.insert(resolved.toString(QUrl::FullyEncoded));
    return std::nullopt;
  });
  return addresses;
}

}  // namespace

std::optional<book::ArticleContent> ComposeWholeDocument(IDispatch* document) {
  return book::ReadDocument(document);
}

std::optional<book::ArticleContent> ComposeSelection(IDispatch* object) {
  const auto document = ComPtr<IHTMLDocument2>::QueryFrom(object, IID_IHTMLDocument2);
  if (!document) return std::nullopt;
  book::ArticleContent article;
  article.url = TextOf([&](BSTR* v) { return document->get_URL(v); });
  article.title = TextOf([&](BSTR* v) { return document->get_title(v); });
  article.charset = "UTF-8";
  std::string selected;
  ComPtr<IHTMLSelectionObject> selection;
  if (SUCCEEDED(document->get_selection(selection.Put())) && selection) {
    ComPtr<IDispatch> rangeObject;
    if (SUCCEEDED(selection->createRange(rangeObject.Put())) && rangeObject) {
      if (const auto range = ComPtr<IHTMLTxtRange>::QueryFrom(rangeObject.Get(), IID_IHTMLTxtRange)) {
        selected = TextOf([&](BSTR* v) { return range->get_htmlText(v); });
      }
    }
  }
  // A failure at any step above leaves the text empty, so it ends here just like a missing or
  // blank selection.
  if (QString::fromStdString(selected).trimmed().isEmpty()) return std::nullopt;
  // The selection keeps its references as written; made absolute, they need no base address.
  selected = capture::AbsoluteReferences(QByteArray::fromStdString(selected),
                                         QString::fromStdString(article.url)).toStdString();
  article.markup = PageAround(article.title, selected);
  // Only what the selection shows is kept of the page's resources.
  if (const auto content = ComPtr<IPageContent>::QueryFrom(document.Get(), IID_IPageContent)) {
    // Taken from the bare selection, not from the wrapped page.
    const QSet<QString> wanted = ReferencedAddresses(selected, article.url);
    std::vector<PageResource> resources;
    // If the resources cannot be had, the article is still returned, with its markup alone.
    if (SUCCEEDED(content->GetResources(&resources))) {
      for (PageResource& resource : resources) {
        QUrl url(QString::fromStdString(resource.url));
        url.setFragment(QString());
        if (wanted.contains(url.toString(QUrl::FullyEncoded))) article.resources.push_back(std::move(resource));
      }
    }
  }
  return article;
}

book::ArticleContent ComposeHtmlText(const std::string& html) {
  book::ArticleContent article;
  article.charset = "UTF-8";
  const QString text = QString::fromStdString(html);
  // The lazy group stops at the first closing tag, and the dot also matches line breaks, so a
  // title spread over several lines is found.
  static const QRegularExpression kTitle(R"(<title[^>]*>(.*?)</title>)",
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
  const auto title = kTitle.match(text);
  if (title.hasMatch()) article.title = title.captured(1).trimmed().toStdString();
  // The character after the name must be a blank or '>': "<html lang=..." counts as a whole page,
  // "<htmlx>" does not.
  static const QRegularExpression kWholePage(R"(<html[\s>])", QRegularExpression::CaseInsensitiveOption);
  // A whole page is stored as given; a fragment without a title gets a page with an empty one.
  article.markup = kWholePage.match(text).hasMatch() ? html : PageAround(article.title, html);
  return article;
}

}  // namespace qbx::saver
