#include "platform/html/snapshot_elements.h"

#include <cstdlib>
#include <strings.h>

HRESULT SnapshotText(BSTR* out, const std::string& text) {
  if (!out) return E_POINTER;
  *out = BstrFromUtf8(text);
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT SnapshotStyle::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IHTMLStyle) {
    *object = static_cast<IHTMLStyle*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT SnapshotStyle::Put(const std::string& property, BSTR value) {
  properties_[property] = Utf8FromBstr(value);
  return S_OK;
}

HRESULT SnapshotStyle::Get(const std::string& property, BSTR* value) {
  auto found = properties_.find(property);
  return SnapshotText(value, found == properties_.end() ? std::string() : found->second);
}

SnapshotElement::SnapshotElement(std::shared_ptr<const std::string> markup,
                                 ScannedElement scanned)
    : markup_(std::move(markup)), scanned_(std::move(scanned)) {}

SnapshotElement::~SnapshotElement() {
  if (style_) style_->Release();
}

HRESULT SnapshotElement::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  const std::string& tag = scanned_.tagName;
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IHTMLElement) {
    *object = static_cast<IHTMLElement*>(this);
  } else if (riid == IID_IHTMLElement2) {
    *object = static_cast<IHTMLElement2*>(this);
  } else if (riid == IID_IHTMLObjectElement && tag == "OBJECT") {
    *object = static_cast<IHTMLObjectElement*>(this);
  } else if (riid == IID_IHTMLEmbedElement && tag == "EMBED") {
    *object = static_cast<IHTMLEmbedElement*>(this);
  } else if (riid == IID_IHTMLImgElement && tag == "IMG") {
    *object = static_cast<IHTMLImgElement*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

HRESULT SnapshotElement::getAttribute(BSTR name, LONG, VARIANT* value) {
  if (!value) return E_POINTER;
  VariantInit(value);
  std::string key = Utf8FromBstr(name);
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
  return SnapshotText(value, TextOfMarkup(std::string_view(*markup_).substr(
                                 scanned_.innerBegin, scanned_.innerEnd - scanned_.innerBegin)));
}

HRESULT SnapshotElement::get_style(IHTMLStyle** style) {
  if (!style) return E_POINTER;
  if (!style_) style_ = new SnapshotStyle();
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
    : elements_(std::move(elements)) {
  for (SnapshotElement* element : elements_) static_cast<IHTMLElement*>(element)->AddRef();
}

SnapshotCollection::~SnapshotCollection() {
  for (SnapshotElement* element : elements_) static_cast<IHTMLElement*>(element)->Release();
}

HRESULT SnapshotCollection::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IHTMLElementCollection) {
    *object = static_cast<IHTMLElementCollection*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT SnapshotCollection::get_length(LONG* length) {
  if (!length) return E_POINTER;
  *length = static_cast<LONG>(elements_.size());
  return S_OK;
}

HRESULT SnapshotCollection::item(VARIANT name, VARIANT index, IDispatch** element) {
  if (!element) return E_POINTER;
  *element = nullptr;
  const VARIANT& which = index.vt == VT_I4 ? index : name;
  if (which.vt != VT_I4) return E_INVALIDARG;
  if (which.lVal < 0 || static_cast<std::size_t>(which.lVal) >= elements_.size()) return E_INVALIDARG;
  IHTMLElement* found = elements_[static_cast<std::size_t>(which.lVal)];
  found->AddRef();
  *element = found;
  return S_OK;
}

HRESULT SnapshotCollection::tags(VARIANT tagName, IDispatch** collection) {
  if (!collection) return E_POINTER;
  *collection = nullptr;
  if (tagName.vt != VT_BSTR) return E_INVALIDARG;
  std::string wanted = Utf8FromBstr(tagName.bstrVal);
  std::vector<SnapshotElement*> matching;
  for (SnapshotElement* element : elements_) {
    if (strcasecmp(element->TagName().c_str(), wanted.c_str()) == 0) matching.push_back(element);
  }
  *collection = new SnapshotCollection(std::move(matching));
  return S_OK;
}
