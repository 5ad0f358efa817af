// A tiny in-process COM server for the object-creation tests: one class, served through the
// platform's in-process server helper, and the entry points DllGetClassObject and DllCanUnloadNow.
#include "platform/com/inproc_server.h"
#include "platform/com/query_interface.h"
#include "platform/com/ref_count.h"
#include "tests/platform/com/test_server_interface.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Shared by the adders, their factory and the exported counter, so the tests see one total.
qbx::com::ServerCounts& Counts() {
  static qbx::com::ServerCounts counts;
  return counts;
}

class Adder final : public ITestAdder {
  QBX_COM_REFCOUNT

 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    // ITestAdder derives from IDispatch and that from IUnknown in a single line, so one pointer
    // can serve the three interfaces.
    return QueryInterfaceOf(static_cast<ITestAdder*>(this), riid, object, {IID_IUnknown, IID_IDispatch, IID_ITestAdder});
  }
  HRESULT GetTypeInfoCount(UINT* count) override {
    // Zero tells a caller that there is no type information, which agrees with E_NOTIMPL from
    // GetTypeInfo.
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  HRESULT Add(LONG a, LONG b, LONG* sum) override {
    // A null result pointer is refused before anything is written.
    if (!sum) return E_POINTER;
    *sum = a + b;
    return S_OK;
  }

 private:
  // Private, so an adder cannot be put on the stack or deleted from outside; it ends through its
  // reference count.
  ~Adder() = default;
  qbx::com::ServerObjectCount counted_{Counts()};
};

}  // namespace

EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  static const qbx::com::ServedClass kClasses[] = {qbx::com::Serve<Adder>(CLSID_TestAdder)};
  return qbx::com::GetClassObject(Counts(), kClasses, clsid, riid, object);
}

// Answers S_FALSE while an object, a factory or a lock remains, which keeps the library loaded.
EXPORT HRESULT DllCanUnloadNow() { return Counts().CanUnloadNow(); }

// Tests look this up by name. It counts factories as well as adders, so one of each gives 2; locks
// are left out.
EXPORT LONG TestServerLiveCount() { return Counts().LiveObjects(); }
