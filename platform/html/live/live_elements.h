// Elements of a live page, their inline styles, and collections of them. An element object holds
// the number under which its frame's script registry keeps the element. Elements taken from a
// collection read their kind's values through the collection's walk while the collection lives,
// and their style changes are queued to go with the next script (see live_walk.h).
#pragma once

#include "platform/html/html_document.h"
#include "platform/html/live/live_bridge.h"
#include "platform/html/live/live_walk.h"
#include "platform/html/shared_objects.h"
#include "platform/html/snapshot_object.h"

#include <QString>

#include <memory>
#include <vector>

namespace qbx::live {

// While `walk` lives, a change is queued (answered S_OK) rather than waited for.
class LiveStyle final : public StyleByName {
 public:
  LiveStyle(LiveTarget target, int element, std::weak_ptr<CollectionWalk> walk)
      : target_(std::move(target)), element_(element), walk_(std::move(walk)) {}

 private:
  ~LiveStyle() override = default;
  HRESULT Put(const char* property, BSTR value) override;
  HRESULT Get(const char* property, BSTR* value) override;
  LiveTarget target_;
  int element_;
  std::weak_ptr<CollectionWalk> walk_;
};

class LiveElement final : public IHTMLElement,
                          public IHTMLElement2,
                          public IHTMLObjectElement,
                          public IHTMLEmbedElement,
                          public IHTMLImgElement {
  QBX_COM_REFCOUNT
  QBX_SNAPSHOT_NO_SCRIPTING
 public:
  LiveElement(LiveTarget target, ElementHandle handle, std::weak_ptr<CollectionWalk> walk = {})
      : target_(std::move(target)), handle_(std::move(handle)), walk_(std::move(walk)) {}
  HRESULT QueryInterface(REFIID riid, void** object) override;

  HRESULT getAttribute(BSTR name, LONG flags, VARIANT* value) override;
  HRESULT get_tagName(BSTR* value) override;
  HRESULT get_innerHTML(BSTR* value) override { return Text("e.innerHTML", value); }
  HRESULT get_outerHTML(BSTR* value) override { return Text("e.outerHTML", value); }
  HRESULT get_innerText(BSTR* value) override { return Text("e.innerText", value); }
  HRESULT get_style(IHTMLStyle** style) override;

  HRESULT get_scrollTop(LONG* value) override { return Number("e.scrollTop", value); }
  HRESULT put_scrollTop(LONG value) override;
  HRESULT get_scrollHeight(LONG* value) override { return Number("e.scrollHeight", value); }
  HRESULT get_clientHeight(LONG* value) override { return Number("e.clientHeight", value); }
  HRESULT get_clientWidth(LONG* value) override { return Number("e.clientWidth", value); }

  HRESULT get_classid(BSTR* value) override { return Text(WalkValue::ClassId, value); }
  HRESULT get_src(BSTR* value) override { return Text(WalkValue::Source, value); }
  HRESULT get_width(LONG* value) override { return Number(WalkValue::Width, value); }
  HRESULT get_height(LONG* value) override { return Number(WalkValue::Height, value); }

 private:
  ~LiveElement() = default;
  std::optional<QVariant> Run(const QString& expression);
  // From the walk when it can tell, else asked of the page.
  std::optional<QVariant> Read(WalkValue which);
  HRESULT Text(const char* expression, BSTR* value);
  HRESULT Text(WalkValue which, BSTR* value);
  HRESULT Number(const char* expression, LONG* value);
  HRESULT Number(WalkValue which, LONG* value);
  LiveTarget target_;
  ElementHandle handle_;
  std::weak_ptr<CollectionWalk> walk_;
};

// A collection fixed when it was made (the elements it names stay live). Its walk lives as long
// as it does.
class LiveCollection final : public FixedElementList<ElementHandle> {
 public:
  LiveCollection(LiveTarget target, std::vector<ElementHandle> elements)
      : FixedElementList(std::move(elements)),
        target_(std::move(target)),
        walk_(std::make_shared<CollectionWalk>(target_, entries_)) {}

 private:
  ~LiveCollection() override = default;
  IHTMLElement* NewElement(const ElementHandle& handle) override;
  std::string TagOf(const ElementHandle& handle) const override { return handle.tagName.toStdString(); }
  IHTMLElementCollection* NewList(std::vector<ElementHandle> elements) override;
  std::optional<std::size_t> IndexOfName(const std::string& want) override;
  LiveTarget target_;
  std::shared_ptr<CollectionWalk> walk_;
};

// Script text that maps a list of elements `list` to [number, tagName] pairs.
QString HandlesOf(const QString& list);
// Reads the pairs back.
std::vector<ElementHandle> ReadHandles(const QVariant& value);

}  // namespace qbx::live
