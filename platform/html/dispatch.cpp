/*
 * Clears a VARIANT by its type tag, freeing the string or releasing the object it owns;
 * VariantInit only overwrites, so it suits values that own nothing.
 */
#include "platform/html/dispatch.h"

void VariantInit(VARIANT* value) {
  if (!value) return;
  value->vt = VT_EMPTY;
  value->lVal = 0;
}

HRESULT VariantClear(VARIANT* value) {
  if (!value) return E_INVALIDARG;
  if (value->vt == VT_BSTR) {
    SysFreeString(value->bstrVal);
  } else if ((value->vt == VT_DISPATCH || value->vt == VT_UNKNOWN) && value->punkVal) {
    if (value->vt == VT_DISPATCH) {
      value->pdispVal->Release();
    } else {
      value->punkVal->Release();
    }
  }
  VariantInit(value);
  return S_OK;
}
