// The non-scriptable IDispatch part shared by the document objects (their reference counting is
// QBX_COM_REFCOUNT). A class lists its interfaces in QueryInterface itself; these macros only
// fill in the rest.
#pragma once

#include "platform/com/ref_count.h"
#include "platform/html/dispatch.h"

// Snapshot objects are reached through their interfaces only; they have no type information and
// cannot be scripted by name.
#define QBX_SNAPSHOT_NO_SCRIPTING                                                     \
 public:                                                                              \
  HRESULT GetTypeInfoCount(UINT* count) override {                                    \
    if (!count) return E_POINTER;                                                     \
    *count = 0;                                                                       \
    return S_OK;                                                                      \
  }                                                                                   \
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }         \
  HRESULT GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) override {            \
    return E_NOTIMPL;                                                                 \
  }                                                                                   \
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) \
      override {                                                                      \
    return E_NOTIMPL;                                                                 \
  }

// Hands out `text` as a new BSTR; E_POINTER for a missing out-argument.
HRESULT SnapshotText(BSTR* out, const std::string& text);
