/*
 * Holds a selection as two strings, markup and text, and hands out ranges over them; also compares
 * tag names and answers the interfaces of a style. A range gets its own copies of the strings, so
 * it does not depend on the selection it came from.
 */
#include "platform/html/shared_objects.h"

#include <algorithm>

namespace {

class HeldTextRange final : public IHTMLTxtRange {
  QBX_COM_REFCOUNT
  QBX_SNAPSHOT_NO_SCRIPTING
 public:
  HeldTextRange(std::string html, std::string text)
      : html_(std::move(html)), text_(std::move(text)) {}
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IHTMLTxtRange) {
      *object = static_cast<IHTMLTxtRange*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT get_htmlText(BSTR* value) override { return SnapshotText(value, html_); }
  HRESULT get_text(BSTR* value) override { return SnapshotText(value, text_); }

 private:
  ~HeldTextRange() = default;
  std::string html_;
  std::string text_;
};

class HeldSelection final : public IHTMLSelectionObject {
  QBX_COM_REFCOUNT
  QBX_SNAPSHOT_NO_SCRIPTING
 public:
  HeldSelection(std::string html, std::string text)
      : html_(std::move(html)), text_(std::move(text)) {}
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IHTMLSelectionObject) {
      *object = static_cast<IHTMLSelectionObject*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT createRange(IDispatch** range) override {
    if (!range) return E_POINTER;
    *range = new HeldTextRange(html_, text_);
    return S_OK;
  }
  HRESULT get_type(BSTR* value) override {
    // Either string is enough for "Text": a selected image with markup but no text is not "None".
    return SnapshotText(value, html_.empty() && text_.empty() ? "None" : "Text");
  }

 private:
  ~HeldSelection() = default;
  std::string html_;
  std::string text_;
};

// Changes only a to z, whatever the locale; bytes of non-ASCII characters stay as they are and
// must match exactly.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

IHTMLSelectionObject* NewHeldSelection(std::string html, std::string text) {
  return new HeldSelection(std::move(html), std::move(text));
}

bool SameTagName(std::string_view a, std::string_view b) {
  // Given both ends, std::equal answers false for names of different length instead of reading
  // past the shorter one.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

HRESULT StyleByName::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IHTMLStyle) {
    *object = static_cast<IHTMLStyle*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}
