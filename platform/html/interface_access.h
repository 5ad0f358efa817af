// Small helpers for callers of the document interfaces: asking an object for another of its
// interfaces, and reading a text property into UTF-8.
#pragma once

#include "platform/html/dispatch.h"

#include <string>

// `Interface` of `object` with a reference for the caller; nullptr when it has none.
template <typename Interface>
Interface* QueryAs(IUnknown* object, REFIID iid) {
  void* out = nullptr;
  if (!object || FAILED(object->QueryInterface(iid, &out))) return nullptr;
  return static_cast<Interface*>(out);
}

// The text a getter such as `[&](BSTR* v) { return element->get_title(v); }` hands out, freed
// after reading; empty when it fails or hands out none.
template <typename Getter>
std::string TextOf(Getter get) {
  BSTR value = nullptr;
  if (FAILED(get(&value)) || !value) return {};
  std::string text = Utf8FromBstr(value);
  SysFreeString(value);
  return text;
}
