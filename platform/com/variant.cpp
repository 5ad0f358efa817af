/*
 * Puts a VARIANT into its empty state and, going by vt, frees the string or releases the interface
 * pointer it owns before emptying it.
 */
#include "platform/com/dispatch.h"

void VariantInit(VARIANT* value) {
  if (!value) return;
  value->vt = VT_EMPTY;
  value->lVal = 0;
}

HRESULT VariantClear(VARIANT* value) {
  if (!value) return E_INVALIDARG;
  if (value->vt == VT_BSTR) {
    SysFreeString(value->bstrVal);
  } else if (value->vt == VT_DISPATCH && value->pdispVal) {
    value->pdispVal->Release();
  } else if (value->vt == VT_UNKNOWN && value->punkVal) {
    value->punkVal->Release();
  }
  VariantInit(value);
  return S_OK;
}
