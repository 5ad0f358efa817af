// IClassFactory: what an in-process server's DllGetClassObject hands out.
#pragma once

#include "platform/com/com_base.h"

#include <new>

// {00000001-0000-0000-C000-000000000046}
inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000,
                                          {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

class IClassFactory : public IUnknown {
 public:
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};

// The exports of an in-process server, looked up by these names.
using DllGetClassObjectFunction = HRESULT (*)(REFCLSID clsid, REFIID riid, void** object);
using DllCanUnloadNowFunction = HRESULT (*)();

// The body of CreateInstance for a class without aggregation: a new `Object` (made with one
// reference of its own) asked for `riid`, then that first reference released, so the caller holds
// the only one, or nothing when the object has no such interface.
template <typename Object>
HRESULT CreateUnaggregated(IUnknown* outer, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  auto* created = new (std::nothrow) Object;
  if (!created) return E_OUTOFMEMORY;
  const HRESULT result = created->QueryInterface(riid, object);
  created->Release();
  return result;
}
