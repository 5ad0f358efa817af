#include "platform/html/live/live_elements.h"

#include <QVariantList>

namespace qbx::live {

QString HandlesOf(const QString& list) {
  return "return Array.prototype.map.call(" + list +
         ", function (e) { return [reg(e), e.tagName.toUpperCase()]; });";
}

std::vector<ElementHandle> ReadHandles(const QVariant& value) {
  std::vector<ElementHandle> handles;
  for (const QVariant& pair : value.toList()) {
    const QVariantList fields = pair.toList();
    if (fields.size() == 2) handles.push_back({fields[0].toInt(), fields[1].toString()});
  }
  return handles;
}

HRESULT LiveStyle::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IHTMLStyle) {
    *object = static_cast<IHTMLStyle*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT LiveStyle::Put(const char* property, BSTR value) {
  const QString text = QString::fromUtf16(value ? value : u"");
  const auto done = RunInFrame(target_, QString("var e = el(%1); if (!e) return null;"
                                                "e.style[%2] = %3; return true;")
                                            .arg(element_)
                                            .arg(ScriptString(property), ScriptString(text)));
  return done ? S_OK : E_FAIL;
}

HRESULT LiveStyle::Get(const char* property, BSTR* value) {
  return TextResult(value, RunInFrame(target_, QString("var e = el(%1); if (!e) return null;"
                                                       "return e.style[%2];")
                                                   .arg(element_)
                                                   .arg(ScriptString(property))));
}

HRESULT LiveElement::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  const QString& tag = handle_.tagName;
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

std::optional<QVariant> LiveElement::Run(const QString& expression) {
  return RunInFrame(target_, QString("var e = el(%1); if (!e) return null; return %2;")
                                 .arg(handle_.number)
                                 .arg(expression));
}

HRESULT LiveElement::Text(const char* expression, BSTR* value) {
  return TextResult(value, Run(expression));
}

HRESULT LiveElement::Number(const char* expression, LONG* value) {
  if (!value) return E_POINTER;
  *value = 0;
  const auto answer = Run(expression);
  if (!answer) return E_FAIL;
  *value = static_cast<LONG>(answer->toLongLong());
  return S_OK;
}

HRESULT LiveElement::getAttribute(BSTR name, LONG, VARIANT* value) {
  if (!value) return E_POINTER;
  VariantInit(value);
  const auto answer = Run(QString("[e.getAttribute(%1)]").arg(ScriptString(QString::fromUtf16(name ? name : u""))));
  if (!answer) return E_FAIL;
  const QVariantList list = answer->toList();
  if (list.isEmpty() || list[0].isNull() || !list[0].isValid()) return S_OK;  // VT_EMPTY: absent
  value->vt = VT_BSTR;
  value->bstrVal = NewBstr(list[0].toString());
  return S_OK;
}

HRESULT LiveElement::get_tagName(BSTR* value) {
  if (!value) return E_POINTER;
  *value = NewBstr(handle_.tagName);
  return S_OK;
}

HRESULT LiveElement::get_style(IHTMLStyle** style) {
  if (!style) return E_POINTER;
  *style = new LiveStyle(target_, handle_.number);
  return S_OK;
}

HRESULT LiveElement::put_scrollTop(LONG value) {
  return Run(QString("(e.scrollTop = %1, true)").arg(value)) ? S_OK : E_FAIL;
}

HRESULT LiveCollection::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IHTMLElementCollection) {
    *object = static_cast<IHTMLElementCollection*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT LiveCollection::get_length(LONG* length) {
  if (!length) return E_POINTER;
  *length = static_cast<LONG>(elements_.size());
  return S_OK;
}

HRESULT LiveCollection::item(VARIANT name, VARIANT index, IDispatch** element) {
  if (!element) return E_POINTER;
  *element = nullptr;
  const VARIANT& which = index.vt == VT_EMPTY ? name : index;
  if (which.vt == VT_I4) {
    if (which.lVal < 0 || static_cast<size_t>(which.lVal) >= elements_.size()) return E_INVALIDARG;
    *element = static_cast<IHTMLElement*>(new LiveElement(target_, elements_[which.lVal]));
    return S_OK;
  }
  if (which.vt == VT_BSTR) {
    // By id or name: the first element of the collection that carries it.
    QStringList numbers;
    for (const ElementHandle& handle : elements_) numbers << QString::number(handle.number);
    const auto found = RunInFrame(
        target_, QString("var want = %1; var all = [%2];"
                         "for (var i = 0; i < all.length; i++) { var e = el(all[i]);"
                         "  if (e && (e.id === want || e.getAttribute('name') === want)) return i; }"
                         "return -1;")
                     .arg(ScriptString(QString::fromUtf16(which.bstrVal ? which.bstrVal : u"")),
                          numbers.join(',')));
    const int at = found ? found->toInt() : -1;
    if (at < 0) return E_INVALIDARG;
    *element = static_cast<IHTMLElement*>(new LiveElement(target_, elements_[at]));
    return S_OK;
  }
  return E_INVALIDARG;
}

HRESULT LiveCollection::tags(VARIANT tagName, IDispatch** collection) {
  if (!collection) return E_POINTER;
  *collection = nullptr;
  if (tagName.vt != VT_BSTR) return E_INVALIDARG;
  const QString wanted = QString::fromUtf16(tagName.bstrVal ? tagName.bstrVal : u"").toUpper();
  std::vector<ElementHandle> matching;
  for (const ElementHandle& handle : elements_)
    if (handle.tagName == wanted) matching.push_back(handle);
  *collection = new LiveCollection(target_, std::move(matching));
  return S_OK;
}

}  // namespace qbx::live
