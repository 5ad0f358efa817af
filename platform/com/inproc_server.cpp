/*
 * Supplies the body of a server's DllGetClassObject: GetClassObject finds the class id in a table
 * and hands out a new ClassFactory, which forwards CreateInstance to that entry's create function.
 */
#include "platform/com/inproc_server.h"

#include "platform/com/query_interface.h"
#include "platform/com/ref_count.h"

#include <new>

namespace qbx::com {
namespace {

class ClassFactory final : public IClassFactory {
  QBX_COM_REFCOUNT

 public:
  ClassFactory(ServerCounts& counts, const ServedClass& served, LockServerAnswer locking)
      : counts_(counts), counted_(counts), served_(served), locking_(locking) {}

  HRESULT QueryInterface(REFIID riid, void** object) override {
    return QueryInterfaceOf(static_cast<IClassFactory*>(this), riid, object, {IID_IUnknown, IID_IClassFactory});
  }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    return served_.create(outer, riid, object);
  }
  HRESULT LockServer(BOOL lock) override {
    // Servers set up this way refuse lock and unlock alike, leaving the counts unchanged.
    if (locking_ == LockServerAnswer::kNotImplemented) return E_NOTIMPL;
    counts_.Lock(lock);
    return S_OK;
  }

 private:
  ~ClassFactory() = default;

  // A reference, so the ServerCounts must outlive every factory.
  ServerCounts& counts_;
  ServerObjectCount counted_;
  // A copy, so a factory does not depend on the caller's table staying alive.
  ServedClass served_;
  LockServerAnswer locking_;
};

}  // namespace

HRESULT GetClassObject(ServerCounts& counts, std::span<const ServedClass> classes, REFCLSID clsid,
                       REFIID riid, void** object, LockServerAnswer locking) {
  if (!object) return E_POINTER;
  *object = nullptr;
  for (const ServedClass& served : classes) {
    if (!(served.clsid == clsid)) continue;
    auto* factory = new (std::nothrow) ClassFactory(counts, served, locking);
    if (!factory) return E_OUTOFMEMORY;
    const HRESULT result = factory->QueryInterface(riid, object);
    // Drops the creation reference: after a successful query the caller holds the only one, after
    // a failed query the factory is destroyed here.
    factory->Release();
    return result;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

}  // namespace qbx::com
