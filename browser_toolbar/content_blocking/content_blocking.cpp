/*
 * Hides Flash and animated GIF elements in the document the browser currently shows.
 * ApplyContentBlocking gets the document, and for each flag set one pass walks the elements of a
 * tag through ForEachElement and sends those that match to Hide. Flash is judged by the element's
 * own text alone, its class identifier or source address. A GIF is judged by the copy of its file
 * in the URL cache, so an image without a usable stored copy stays visible. Nothing is remembered
 * between calls, so a newly loaded document needs a new call.
 */
#include "browser_toolbar/content_blocking/content_blocking.h"

#include "browser_toolbar/content_blocking/gif_frames.h"
#include "platform/com/com_ptr.h"
#include "platform/html/html_document.h"
#include "platform/html/interface_access.h"
#include "platform/url_cache/url_cache.h"
#include "platform/module/module.h"

#include <QString>

#include <functional>
#include <vector>

namespace {

// Without braces, as the identifier stands after "CLSID:" in a classid attribute.
constexpr char16_t kFlashClassId[] = u"D27CDB6E-AE6D-11CF-96B8-444553540000";
// The limit itself is still blockable, since the test is for smaller sizes.
constexpr long kMinimumBlockedSize = 16;

bool EqualsIgnoringCase(const std::u16string& a, const std::u16string& b) {
  return QString::compare(QString::fromStdU16String(a), QString::fromStdU16String(b),
                          Qt::CaseInsensitive) == 0;
}

// Makes a new string that the caller has to free, with SysFreeString or by clearing the VARIANT
// that holds it.
BSTR NewBstr(const char16_t* text) { return SysAllocString(reinterpret_cast<const OLECHAR*>(text)); }

// Calls `each` for every element of the tag in the document.
void ForEachElement(IHTMLDocument2* document, const char16_t* tag,
                    const std::function<void(IDispatch*)>& each) {
  ComPtr<IHTMLElementCollection> all;
  if (FAILED(document->get_all(all.Put())) || !all) return;
  VARIANT name;
  VariantInit(&name);
  name.vt = VT_BSTR;
  name.bstrVal = NewBstr(tag);
  ComPtr<IDispatch> found;
  const HRESULT result = all->tags(name, found.Put());
  // Frees the tag name before the result is looked at, so that the failing path does not leak it.
  VariantClear(&name);
  if (FAILED(result) || !found) return;
  auto elements = ComPtr<IHTMLElementCollection>::QueryFrom(found.Get(), IID_IHTMLElementCollection);
  LONG length = 0;
  if (!elements || FAILED(elements->get_length(&length))) return;
  for (LONG i = 0; i < length; ++i) {
    // The collection takes its positions as VARIANTs; VT_I4 owns no memory, so nothing has to be
    // cleared after the call.
    VARIANT index;
    VariantInit(&index);
    index.vt = VT_I4;
    index.lVal = i;
    ComPtr<IDispatch> element;
    if (SUCCEEDED(elements->item(index, index, element.Put())) && element) each(element.Get());
  }
}

void Hide(IDispatch* element) {
  auto html = ComPtr<IHTMLElement>::QueryFrom(element, IID_IHTMLElement);
  ComPtr<IHTMLStyle> style;
  if (!html || FAILED(html->get_style(style.Put())) || !style) return;
  BSTR hidden = NewBstr(u"hidden");
  style->put_visibility(hidden);
  SysFreeString(hidden);
}

// Hides each element of the tag whose text (read through the interface) the rule accepts.
template <typename Interface>
void HideMatching(IHTMLDocument2* document, const char16_t* tag, REFIID iid,
                  HRESULT (Interface::*read)(BSTR*), bool (*rule)(const std::u16string&)) {
  // The same walk serves different interfaces: the member pointer says which text to read, and the
  // rule judges it. An element that lacks the interface or fails the read is passed over.
  ForEachElement(document, tag, [&](IDispatch* element) {
    auto typed = ComPtr<Interface>::QueryFrom(element, iid);
    BSTR text = nullptr;
    if (!typed || FAILED((typed.Get()->*read)(&text))) return;
    const bool matches = rule(U16FromBstr(text));
    SysFreeString(text);
    if (matches) Hide(element);
  });
}

// The two ways a page embeds Flash: OBJECT names the control by class identifier, EMBED is
// recognised by the extension of its source.
void BlockFlash(IHTMLDocument2* document) {
  HideMatching(document, u"OBJECT", IID_IHTMLObjectElement, &IHTMLObjectElement::get_classid,
               IsFlashClassId);
  HideMatching(document, u"EMBED", IID_IHTMLEmbedElement, &IHTMLEmbedElement::get_src,
               IsFlashSource);
}

// The stored copy of the address, when it came with response headers.
std::string StoredCopyOf(const std::string& address) {
  DWORD size = 0;
  // The first call has no buffer and is expected to fail with ERROR_INSUFFICIENT_BUFFER, leaving
  // the needed size in size. Another error, such as no entry for the address, means no stored
  // copy.
  if (GetUrlCacheEntryInfoA(address.c_str(), nullptr, &size) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return {};
  std::vector<unsigned char> buffer(size);
  auto* entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data());
  if (!GetUrlCacheEntryInfoA(address.c_str(), entry, &size)) return {};
  if (entry->dwHeaderInfoSize == 0 || !entry->lpszLocalFileName) return {};
  // The file name points into buffer, so it is copied into the returned string before the buffer
  // goes.
  return entry->lpszLocalFileName;
}

// The cheap tests come first: size, then address, then the cache lookup, and only then is the file
// opened and its images counted.
bool ImageIsBlocked(IDispatch* element) {
  auto image = ComPtr<IHTMLImgElement>::QueryFrom(element, IID_IHTMLImgElement);
  if (!image) return false;
  LONG width = 0;
  LONG height = 0;
  // When either size cannot be read the image is not taken for small, and the later tests decide.
  const bool sizeKnown = SUCCEEDED(image->get_width(&width)) && SUCCEEDED(image->get_height(&height));
  if (TooSmallToBlock(sizeKnown, width, height)) return false;
  const std::string address = TextOf([&](BSTR* v) { return image->get_src(v); });
  if (address.empty()) return false;
  const std::string copy = StoredCopyOf(address);
  return !copy.empty() && IsAnimatedGifCopy(copy);
}

void BlockGifs(IHTMLDocument2* document) {
  ForEachElement(document, u"IMG", [](IDispatch* element) {
    if (ImageIsBlocked(element)) Hide(element);
  });
}

}  // namespace

// Any nonzero switch counts as on: (1, 0) gives 1, (0, 5) gives 2, and (1, 1) gives 3.
int BlockingFlags(int blockFlash, int blockGif) {
  return (blockFlash ? kBlockFlashFlag : 0) + (blockGif ? kBlockGifFlag : 0);
}

bool IsFlashClassId(const std::u16string& classId) {
  // The length test comes first because substr(6) throws on a text shorter than 6 characters.
  return classId.size() >= 6 && EqualsIgnoringCase(classId.substr(0, 6), u"CLSID:") &&
         EqualsIgnoringCase(classId.substr(6), kFlashClassId);
}

bool IsFlashSource(const std::u16string& source) {
  const std::size_t dot = source.rfind(u'.');
  return dot != std::u16string::npos && EqualsIgnoringCase(source.substr(dot), u".swf");
}

// 15 x 400 is too small, 16 x 16 is not.
bool TooSmallToBlock(bool sizeKnown, long width, long height) {
  return sizeKnown && (width < kMinimumBlockedSize || height < kMinimumBlockedSize);
}

bool IsAnimatedGifCopy(const std::string& localFile) {
  const std::size_t dot = localFile.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string extension = localFile.substr(dot);
  if (QString::compare(QString::fromStdString(extension), ".gif", Qt::CaseInsensitive) != 0)
    return false;
  // A GIF with a single image gives 1 and stays visible, as does a file that cannot be opened or
  // parsed, which gives 0.
  return qbx::blocking::GifFrameCountOfFile(localFile) > 1;
}

void ApplyContentBlocking(IWebBrowser2* browser, int flags) {
  ComPtr<IDispatch> document;
  if (browser && SUCCEEDED(browser->get_Document(document.Put())) && document) {
    if (auto html = ComPtr<IHTMLDocument2>::QueryFrom(document.Get(), IID_IHTMLDocument2)) {
      if (flags & kBlockFlashFlag) BlockFlash(html.Get());
      if (flags & kBlockGifFlag) BlockGifs(html.Get());
    }
  }
  // The library carries no sound to play once a pass is done; none is played.
}
