// What every caller of the article saver does around its calls: create it, hand it a text as a
// BSTR made from the caller's UTF-8 and freed after the call, and read the saver's words for a
// failure.
#pragma once

#include "platform/com/com_ptr.h"
#include "platform/com/com_runtime.h"
#include "shared_capture/article_saver/article_saver.h"

#include <string>

// The registered article saver, or none when it cannot be created (the main application is not
// installed).
inline ComPtr<IArticleSaver> NewArticleSaver() {
  ComPtr<IArticleSaver> saver;
  if (FAILED(CoCreateInstance(CLSID_ArticleSaver, nullptr, CLSCTX_INPROC_SERVER, IID_IArticleSaver,
                              saver.PutVoid()))) {
    return {};
  }
  return saver;
}

// Calls `setter` (SetBookFile, SetURL, ...) of `saver` with `text`.
template <typename Setter>
HRESULT CallSaverWithText(IArticleSaver* saver, Setter setter, const std::string& text) {
  BSTR value = BstrFromUtf8(text);
  const HRESULT result = (saver->*setter)(value);
  SysFreeString(value);
  return result;
}

// The saver's own words for why its last save call failed; "" when it has none.
inline std::string SaverErrorText(IArticleSaver* saver) {
  std::string text;
  if (const auto errors = ComPtr<IArticleSaverError>::QueryFrom(saver, IID_IArticleSaverError)) {
    BSTR cause = nullptr;
    if (errors->GetErrorText(&cause) == S_OK && cause) text = Utf8FromBstr(cause);
    SysFreeString(cause);
  }
  return text;
}
