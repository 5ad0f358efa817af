// A script event handler the page calls by dispatch identifier 0: it calls its owner's member
// with the event identifier it was made for and the result VARIANT (which the member may set to
// cancel the event). Holds its owner without a reference; the owner clears it when it goes.
#pragma once

#include "platform/com/inproc_server.h"
#include "platform/html/dispatch.h"

#include <atomic>

template <typename Owner>
class ScriptEventHandler final : public IDispatch {
 public:
  using Member = void (Owner::*)(DISPID event, VARIANT* result);

  ScriptEventHandler(Owner* owner, Member member, DISPID event, qbx::com::ServerCounts& counts)
      : owner_(owner), member_(member), event_(event), counted_(counts) {}

  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *object = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) override { return S_OK; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                 UINT*) override {
    if (id == DISPID_VALUE && owner_) (owner_->*member_)(event_, result);
    return S_OK;
  }

  void ClearOwner() { owner_ = nullptr; }

 private:
  ~ScriptEventHandler() = default;
  std::atomic<ULONG> references_{1};
  Owner* owner_;
  Member member_;
  DISPID event_;
  qbx::com::ServerObjectCount counted_;
};
