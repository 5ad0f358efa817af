/*
 * Implements elements, inline styles and collections as thin objects around a registry number,
 * which scripts turn back into the element with el(number). A collection owns a walk that reads
 * common values for all its elements at once; elements and styles hold only a weak pointer to it
 * and ask the page themselves once the collection is gone. Scripts return null for an element that
 * no longer exists, and the calls report that as a failure.
 */
#include "platform/html/live/live_elements.h"

#include <QVariantList>

namespace qbx::live {

// reg(e) gives the element its number in the frame's registry. The map function is borrowed from
// Array because DOM collections have none of their own.
QString HandlesOf(const QString& list) {
  return "return Array.prototype.map.call(" + list +
         ", function (e) { return [reg(e), e.tagName.toUpperCase()]; });";
}

// Entries that are not pairs are skipped, and a value that is not a list gives an empty vector, so
// callers need to check only for emptiness.
std::vector<ElementHandle> ReadHandles(const QVariant& value) {
  std::vector<ElementHandle> handles;
  for (const QVariant& pair : value.toList()) {
    const QVariantList fields = pair.toList();
    if (fields.size() == 2) handles.push_back({fields[0].toInt(), fields[1].toString()});
  }
  return handles;
}

HRESULT LiveStyle::Put(const char* property, BSTR value) {
  const QString text = QString::fromUtf16(value ? value : u"");
  if (target_.page.isNull()) return E_FAIL;
  // S_OK here means queued, not applied: a missing element or a refused value goes unreported. The
  // try block keeps such a failure from breaking the script the change travels with.
  if (!walk_.expired()) {
    // A change of the walk's moment; what is asked of the page next is sent after it.
    RunLater(target_, QString("try { var e = el(%1); if (e) e.style[%2] = %3; } catch (x) {}")
                          .arg(element_)
                          .arg(ScriptString(property), ScriptString(text)));
    return S_OK;
  }
  // The number is filled in first, then property and text together in one arg call. Text that
  // itself contains something like %3 is therefore not taken for a placeholder.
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
  return QueryElementInterface(this, handle_.tagName.toStdString(), riid, object);
}

// Evaluates one expression with the element bound to e. An expression that yields null looks the
// same as a missing element, so callers for whom null is a valid result have to wrap it.
std::optional<QVariant> LiveElement::Run(const QString& expression) {
  return RunInFrame(target_, QString("var e = el(%1); if (!e) return null; return %2;")
                                 .arg(handle_.number)
                                 .arg(expression));
}

std::optional<QVariant> LiveElement::Read(WalkValue which) {
  // The lock keeps the walk alive during the read, because waiting for the page runs an event loop
  // in which the collection may be released. An empty outer result means the walk cannot tell and
  // the page is asked; an empty inner one is a known failure and is returned as such.
  if (const auto walk = walk_.lock()) {
    if (auto answer = walk->Value(handle_, which)) return *answer;
  }
  return Run(ExpressionOf(which));
}

namespace {

HRESULT NumberResult(LONG* value, const std::optional<QVariant>& answer) {
  if (!value) return E_POINTER;
  *value = 0;
  if (!answer) return E_FAIL;
  *value = static_cast<LONG>(answer->toLongLong());
  return S_OK;
}

}  // namespace

HRESULT LiveElement::Text(const char* expression, BSTR* value) {
  return TextResult(value, Run(expression));
}

HRESULT LiveElement::Text(WalkValue which, BSTR* value) {
  // Checked before reading, so that a bad call does not cost a round trip to the page.
  if (!value) return E_POINTER;
  return TextResult(value, Read(which));
}

HRESULT LiveElement::Number(const char* expression, LONG* value) {
  if (!value) return E_POINTER;
  return NumberResult(value, Run(expression));
}

HRESULT LiveElement::Number(WalkValue which, LONG* value) {
  if (!value) return E_POINTER;
  return NumberResult(value, Read(which));
}

HRESULT LiveElement::getAttribute(BSTR name, LONG, VARIANT* value) {
  if (!value) return E_POINTER;
  VariantInit(value);
  // The value is boxed in a list to tell an absent attribute, which arrives as [null] and gives
  // VT_EMPTY with S_OK, from a missing element, which gives no list and E_FAIL.
  const auto answer = Run(QString("[e.getAttribute(%1)]").arg(ScriptString(QString::fromUtf16(name ? name : u""))));
  if (!answer) return E_FAIL;
  const QVariantList list = answer->toList();
  if (list.isEmpty() || list[0].isNull() || !list[0].isValid()) return S_OK;  // VT_EMPTY: absent
  value->vt = VT_BSTR;
  value->bstrVal = NewBstr(list[0].toString());
  return S_OK;
}

// Comes from the handle without asking the page, so it still answers after the element or the page
// is gone.
HRESULT LiveElement::get_tagName(BSTR* value) {
  if (!value) return E_POINTER;
  *value = NewBstr(handle_.tagName);
  return S_OK;
}

HRESULT LiveElement::get_style(IHTMLStyle** style) {
  if (!style) return E_POINTER;
  *style = new LiveStyle(target_, handle_.number, walk_);
  return S_OK;
}

HRESULT LiveElement::put_scrollTop(LONG value) {
  // The comma expression makes the answer true whatever position the page settles on, so only a
  // missing answer counts as failure.
  return Run(QString("(e.scrollTop = %1, true)").arg(value)) ? S_OK : E_FAIL;
}

IHTMLElement* LiveCollection::NewElement(const ElementHandle& handle) {
  return new LiveElement(target_, handle, walk_);
}

// The sublist builds a walk of its own over just its elements and does not depend on this
// collection's lifetime.
IHTMLElementCollection* LiveCollection::NewList(std::vector<ElementHandle> elements) {
  return new LiveCollection(target_, std::move(elements));
}

// Returns the position in the collection, not the registry number: with numbers 7, 9 and 12 and a
// match on 9, the result is 1. The first match by id or name wins, and elements that are gone are
// passed over.
std::optional<std::size_t> LiveCollection::IndexOfName(const std::string& want) {
  QStringList numbers;
  for (const ElementHandle& handle : entries_) numbers << QString::number(handle.number);
  const auto found = RunInFrame(
      target_, QString("var want = %1; var all = [%2];"
                       "for (var i = 0; i < all.length; i++) { var e = el(all[i]);"
                       "  if (e && (e.id === want || e.getAttribute('name') === want)) return i; }"
                       "return -1;")
                   .arg(ScriptString(QString::fromStdString(want)), numbers.join(',')));
  const int at = found ? found->toInt() : -1;
  if (at < 0) return std::nullopt;
  return static_cast<std::size_t>(at);
}

}  // namespace qbx::live
