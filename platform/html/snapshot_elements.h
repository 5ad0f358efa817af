// The element side of the snapshot document: elements found in the markup, their styles, and
// collections of them.
#pragma once

#include "platform/html/html_document.h"
#include "platform/html/markup_scan.h"
#include "platform/html/shared_objects.h"
#include "platform/html/snapshot_object.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Styles set on a snapshot element are kept for the element's life.
class SnapshotStyle final : public StyleByName {
 private:
  ~SnapshotStyle() override = default;
  HRESULT Put(const char* property, BSTR value) override;
  HRESULT Get(const char* property, BSTR* value) override;
  std::map<std::string, std::string> properties_;
};

class SnapshotElement final : public IHTMLElement,
                              public IHTMLElement2,
                              public IHTMLObjectElement,
                              public IHTMLEmbedElement,
                              public IHTMLImgElement {
  QBX_COM_REFCOUNT
  QBX_SNAPSHOT_NO_SCRIPTING
 public:
  // `markup` is the whole page the element was found in (shared with the document).
  SnapshotElement(std::shared_ptr<const std::string> markup, ScannedElement scanned);

  const std::string& TagName() const { return scanned_.tagName; }
  const std::string* Attribute(std::string_view name) const { return scanned_.Attribute(name); }

  HRESULT QueryInterface(REFIID riid, void** object) override;

  HRESULT getAttribute(BSTR name, LONG flags, VARIANT* value) override;
  HRESULT get_tagName(BSTR* value) override;
  HRESULT get_innerHTML(BSTR* value) override;
  HRESULT get_outerHTML(BSTR* value) override;
  HRESULT get_innerText(BSTR* value) override;
  HRESULT get_style(IHTMLStyle** style) override;

  // A snapshot is not laid out: no scrolling, no size.
  HRESULT get_scrollTop(LONG* value) override { return Zero(value); }
  HRESULT put_scrollTop(LONG) override { return S_OK; }
  HRESULT get_scrollHeight(LONG* value) override { return Zero(value); }
  HRESULT get_clientHeight(LONG* value) override { return Zero(value); }
  HRESULT get_clientWidth(LONG* value) override { return Zero(value); }

  HRESULT get_classid(BSTR* value) override { return AttributeText("classid", value); }
  HRESULT get_src(BSTR* value) override { return AttributeText("src", value); }
  // The width and height attributes as given in the markup (0 when absent).
  HRESULT get_width(LONG* value) override { return AttributeNumber("width", value); }
  HRESULT get_height(LONG* value) override { return AttributeNumber("height", value); }

 private:
  ~SnapshotElement();
  static HRESULT Zero(LONG* value);
  HRESULT AttributeText(const char* name, BSTR* value);
  HRESULT AttributeNumber(const char* name, LONG* value);

  std::shared_ptr<const std::string> markup_;
  ScannedElement scanned_;
  SnapshotStyle* style_ = nullptr;
};

class SnapshotCollection final : public FixedElementList<SnapshotElement*> {
 public:
  // Holds a reference on each element.
  explicit SnapshotCollection(std::vector<SnapshotElement*> elements);

 private:
  ~SnapshotCollection() override;
  IHTMLElement* NewElement(SnapshotElement* const& element) override;
  std::string TagOf(SnapshotElement* const& element) const override { return element->TagName(); }
  IHTMLElementCollection* NewList(std::vector<SnapshotElement*> elements) override;
  std::optional<std::size_t> IndexOfName(const std::string& want) override;
};
