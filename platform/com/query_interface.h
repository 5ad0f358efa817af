// The usual QueryInterface of an object of ours that answers each of a list of interface
// identifiers with one interface pointer of itself.
#pragma once

#include "platform/com/com_base.h"

#include <initializer_list>

// `self` with a reference for the caller when `riid` is one of `iids`; else null and
// E_NOINTERFACE. E_POINTER when `object` is null.
template <typename Interface>
HRESULT QueryInterfaceOf(Interface* self, REFIID riid, void** object,
                         std::initializer_list<IID> iids) {
  if (!object) return E_POINTER;
  for (const IID& iid : iids) {
    if (iid == riid) {
      *object = self;
      self->AddRef();
      return S_OK;
    }
  }
  *object = nullptr;
  return E_NOINTERFACE;
}
