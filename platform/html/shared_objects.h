// Pieces the snapshot and the live object model share: a selection held as text, a style whose
// properties are put and got by name, the interfaces an element answers for its tag and those of
// a window, and a fixed list of elements behind IHTMLElementCollection.
#pragma once

#include "platform/html/html_document.h"
#include "platform/html/snapshot_object.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A selection read once: its markup and its text, with the range over them.
IHTMLSelectionObject* NewHeldSelection(std::string html, std::string text);

// Compares tag names without regard to ASCII case.
bool SameTagName(std::string_view a, std::string_view b);

class StyleByName : public IHTMLStyle {
  QBX_COM_REFCOUNT
  QBX_SNAPSHOT_NO_SCRIPTING
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override;
  HRESULT put_visibility(BSTR value) override { return Put("visibility", value); }
  HRESULT get_visibility(BSTR* value) override { return Get("visibility", value); }
  HRESULT put_display(BSTR value) override { return Put("display", value); }
  HRESULT get_display(BSTR* value) override { return Get("display", value); }
  HRESULT put_cursor(BSTR value) override { return Put("cursor", value); }
  HRESULT get_cursor(BSTR* value) override { return Get("cursor", value); }

 protected:
  virtual ~StyleByName() = default;
  virtual HRESULT Put(const char* property, BSTR value) = 0;
  virtual HRESULT Get(const char* property, BSTR* value) = 0;
};

// The element interfaces of `element` it answers with its upper-case `tag`: every element is an
// IHTMLElement and IHTMLElement2; OBJECT, EMBED and IMG elements are also their own kind.
template <typename Element>
HRESULT QueryElementInterface(Element* element, std::string_view tag, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IHTMLElement) {
    *object = static_cast<IHTMLElement*>(element);
  } else if (riid == IID_IHTMLElement2) {
    *object = static_cast<IHTMLElement2*>(element);
  } else if (riid == IID_IHTMLObjectElement && tag == "OBJECT") {
    *object = static_cast<IHTMLObjectElement*>(element);
  } else if (riid == IID_IHTMLEmbedElement && tag == "EMBED") {
    *object = static_cast<IHTMLEmbedElement*>(element);
  } else if (riid == IID_IHTMLImgElement && tag == "IMG") {
    *object = static_cast<IHTMLImgElement*>(element);
  } else {
    return E_NOINTERFACE;
  }
  static_cast<IHTMLElement*>(element)->AddRef();
  return S_OK;
}

// The interfaces of a window: IHTMLWindow2 (which is also its own frames collection) and
// IHTMLWindow3.
template <typename Window>
HRESULT QueryWindowInterface(Window* window, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IHTMLWindow2 ||
      riid == IID_IHTMLFramesCollection2) {
    *object = static_cast<IHTMLWindow2*>(window);
  } else if (riid == IID_IHTMLWindow3) {
    *object = static_cast<IHTMLWindow3*>(window);
  } else {
    return E_NOINTERFACE;
  }
  static_cast<IHTMLWindow2*>(window)->AddRef();
  return S_OK;
}

// A collection fixed when it was made. `Entry` is how it keeps one element; a kind of collection
// says how an entry becomes an element object, what its tag is and how it makes a collection of
// some of its entries.
template <typename Entry>
class FixedElementList : public IHTMLElementCollection {
  QBX_COM_REFCOUNT
  QBX_SNAPSHOT_NO_SCRIPTING
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IHTMLElementCollection) {
      *object = static_cast<IHTMLElementCollection*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT get_length(LONG* length) override {
    if (!length) return E_POINTER;
    *length = static_cast<LONG>(entries_.size());
    return S_OK;
  }
  // By position (VT_I4) or by id or name (VT_BSTR); `index` when it is given, else `name`.
  HRESULT item(VARIANT name, VARIANT index, IDispatch** element) override {
    if (!element) return E_POINTER;
    *element = nullptr;
    const VARIANT& which = index.vt == VT_EMPTY ? name : index;
    std::optional<std::size_t> at;
    if (which.vt == VT_I4 && which.lVal >= 0 && static_cast<std::size_t>(which.lVal) < entries_.size()) {
      at = static_cast<std::size_t>(which.lVal);
    } else if (which.vt == VT_BSTR) {
      at = IndexOfName(Utf8FromBstr(which.bstrVal));
    }
    if (!at || *at >= entries_.size()) return E_INVALIDARG;
    *element = NewElement(entries_[*at]);
    return *element ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT tags(VARIANT tagName, IDispatch** collection) override {
    if (!collection) return E_POINTER;
    *collection = nullptr;
    if (tagName.vt != VT_BSTR) return E_INVALIDARG;
    const std::string wanted = Utf8FromBstr(tagName.bstrVal);
    std::vector<Entry> matching;
    for (const Entry& entry : entries_) {
      if (SameTagName(TagOf(entry), wanted)) matching.push_back(entry);
    }
    *collection = NewList(std::move(matching));
    return S_OK;
  }

 protected:
  explicit FixedElementList(std::vector<Entry> entries) : entries_(std::move(entries)) {}
  virtual ~FixedElementList() = default;
  // An element object for `entry`, with a reference for the caller.
  virtual IHTMLElement* NewElement(const Entry& entry) = 0;
  virtual std::string TagOf(const Entry& entry) const = 0;
  virtual IHTMLElementCollection* NewList(std::vector<Entry> entries) = 0;
  // The first entry that carries `want` as its id or name.
  virtual std::optional<std::size_t> IndexOfName(const std::string& want) = 0;

  std::vector<Entry> entries_;
};
