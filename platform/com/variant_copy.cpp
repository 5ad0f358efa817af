// Apart from variant.cpp so that a binary that takes VariantInit and VariantClear from elsewhere
// does not get them twice.
#include "platform/com/dispatch.h"

HRESULT VariantCopy(VARIANT* target, const VARIANT* source) {
  if (!target || !source) return E_INVALIDARG;
  if (target == source) return S_OK;
  // Types are checked before anything changes, so a refused type leaves the target as it was.
  switch (source->vt) {
    case VT_EMPTY:
    case VT_I4:
    case VT_BOOL:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
      break;
    default:
      return DISP_E_BADVARTYPE;
  }
  // The copy is built aside, so that a failed string allocation returns with the target's old
  // value intact.
  VARIANT copy;
  copy.vt = source->vt;
  switch (source->vt) {
    case VT_I4: copy.lVal = source->lVal; break;
    case VT_BOOL: copy.boolVal = source->boolVal; break;
    case VT_BSTR:
      // Copying by stored length keeps embedded nulls; a null string stays null and is no failure.
      copy.bstrVal = source->bstrVal ? SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal))
                                     : nullptr;
      if (source->bstrVal && !copy.bstrVal) return E_OUTOFMEMORY;
      break;
    case VT_DISPATCH:
      copy.pdispVal = source->pdispVal;
      if (copy.pdispVal) copy.pdispVal->AddRef();
      break;
    case VT_UNKNOWN:
      copy.punkVal = source->punkVal;
      if (copy.punkVal) copy.punkVal->AddRef();
      break;
    default: break;
  }
  // The old value goes only now: the source may name the same object, which the new reference
  // keeps alive.
  VariantClear(target);
  *target = copy;
  return S_OK;
}
