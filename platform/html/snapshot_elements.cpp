/*
 * Answers the element interfaces from scanned markup. An element shares the page's text and cuts
 * its HTML and inner text out of it by the scanner's offsets, while attributes come from the
 * scanned list. Styles live in a separate object made on first use. Collections hold a counted
 * reference on each of their elements.
 */
#include "platform/html/snapshot_elements.h"

#include <cstdlib>

// Success depends on a non-null BSTR, so a failed conversion is reported as E_OUTOFMEMORY.
HRESULT SnapshotText(BSTR* out, const std::string& text) {
  if (!out) return E_POINTER;
  *out = BstrFromUtf8(text);
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT SnapshotStyle::Put(const char* property, BSTR value) {
  properties_[property] = Utf8FromBstr(value);
  return S_OK;
}

// A property that was never put reads as an empty string with S_OK, not as an error.
HRESULT SnapshotStyle::Get(const char* property, BSTR* value) {
  auto found = properties_.find(property);
  return SnapshotText(value, found == properties_.end() ? std::string() : found->second);
}

// The offsets in `scanned` must come from this very markup, as the getters cut by them unchecked.
SnapshotElement::SnapshotElement(std::shared_ptr<const std::string> markup,
                                 ScannedElement scanned)
    : markup_(std::move(markup)), scanned_(std::move(scanned)) {}

SnapshotElement::~SnapshotElement() {
  if (style_) style_->Release();
}

HRESULT SnapshotElement::QueryInterface(REFIID riid, void** object) {
  return QueryElementInterface(this, scanned_.tagName, riid, object);
}

HRESULT SnapshotElement::getAttribute(BSTR name, LONG, VARIANT* value) {
  if (!value) return E_POINTER;
  // A missing attribute leaves the value VT_EMPTY and still returns S_OK, so callers must look at
  // `vt`.
  VariantInit(value);
  std::string key = Utf8FromBstr(name);
  // Scanned names are in lower case; without this a request for "SRC" would find nothing.
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (const std::string* found = scanned_.Attribute(key)) {
    value->vt = VT_BSTR;
    value->bstrVal = BstrFromUtf8(*found);
  }
  return S_OK;
}

HRESULT SnapshotElement::get_tagName(BSTR* value) { return SnapshotText(value, scanned_.tagName); }

HRESULT SnapshotElement::get_innerHTML(BSTR* value) {
  return SnapshotText(value, markup_->substr(scanned_.innerBegin,
                                             scanned_.innerEnd - scanned_.innerBegin));
}

HRESULT SnapshotElement::get_outerHTML(BSTR* value) {
  return SnapshotText(value, markup_->substr(scanned_.outerBegin,
                                             scanned_.outerEnd - scanned_.outerBegin));
}

HRESULT SnapshotElement::get_innerText(BSTR* value) {
  // The string_view cuts out the content without copying it first.
  return SnapshotText(value, TextOfMarkup(std::string_view(*markup_).substr(
                                 scanned_.innerBegin, scanned_.innerEnd - scanned_.innerBegin)));
}

HRESULT SnapshotElement::get_style(IHTMLStyle** style) {
  if (!style) return E_POINTER;
  if (!style_) style_ = new SnapshotStyle();
  // The element keeps the first reference until its destructor, and this one is the caller's.
  // Later calls return the same object, so styles put earlier are still there.
  style_->AddRef();
  *style = style_;
  return S_OK;
}

HRESULT SnapshotElement::Zero(LONG* value) {
  if (!value) return E_POINTER;
  *value = 0;
  return S_OK;
}

HRESULT SnapshotElement::AttributeText(const char* name, BSTR* value) {
  const std::string* found = scanned_.Attribute(name);
  return SnapshotText(value, found ? *found : std::string());
}

HRESULT SnapshotElement::AttributeNumber(const char* name, LONG* value) {
  if (!value) return E_POINTER;
  const std::string* found = scanned_.Attribute(name);
  *value = found ? static_cast<LONG>(std::atol(found->c_str())) : 0;
  return S_OK;
}

SnapshotCollection::SnapshotCollection(std::vector<SnapshotElement*> elements)
    : FixedElementList(std::move(elements)) {
  // `tags` passes bare pointers on to NewList, so the new collection takes its own references here
  // and can outlive the one it was filtered from. The destructor gives back one for each entry.
  for (SnapshotElement* element : entries_) static_cast<IHTMLElement*>(element)->AddRef();
}

SnapshotCollection::~SnapshotCollection() {
  for (SnapshotElement* element : entries_) static_cast<IHTMLElement*>(element)->Release();
}

IHTMLElement* SnapshotCollection::NewElement(SnapshotElement* const& element) {
  static_cast<IHTMLElement*>(element)->AddRef();
  return element;
}

IHTMLElementCollection* SnapshotCollection::NewList(std::vector<SnapshotElement*> elements) {
  return new SnapshotCollection(std::move(elements));
}

std::optional<std::size_t> SnapshotCollection::IndexOfName(const std::string& want) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::string* id = entries_[i]->Attribute("id");
    const std::string* name = entries_[i]->Attribute("name");
    // Compares with case. The earliest entry wins whether its id or its name matches, so a name at
    // position 0 comes before an id at position 3.
    if ((id && *id == want) || (name && *name == want)) return i;
  }
  return std::nullopt;
}
