// A tiny in-process COM server for the object-creation tests: one class, its factory, and the
// entry points DllGetClassObject and DllCanUnloadNow.
#include "platform/com/class_factory.h"
#include "platform/com/ref_count.h"
#include "tests/platform/com/test_server_interface.h"

#include <atomic>
#include <new>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::atomic<LONG> liveCount{0};

class Adder final : public ITestAdder {
  QBX_COM_REFCOUNT

 public:
  Adder() { ++liveCount; }
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_ITestAdder) {
      *object = static_cast<ITestAdder*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  HRESULT Add(LONG a, LONG b, LONG* sum) override {
    if (!sum) return E_POINTER;
    *sum = a + b;
    return S_OK;
  }

 private:
  ~Adder() { --liveCount; }
};

class Factory final : public IClassFactory {
  QBX_COM_REFCOUNT

 public:
  Factory() { ++liveCount; }
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    return CreateUnaggregated<Adder>(outer, riid, object);
  }
  HRESULT LockServer(BOOL) override { return E_NOTIMPL; }

 private:
  ~Factory() { --liveCount; }
};

}  // namespace

EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!(clsid == CLSID_TestAdder)) return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new (std::nothrow) Factory;
  if (!factory) return E_OUTOFMEMORY;
  const HRESULT result = factory->QueryInterface(riid, object);
  factory->Release();
  return result;
}

EXPORT HRESULT DllCanUnloadNow() { return liveCount == 0 ? S_OK : S_FALSE; }

EXPORT LONG TestServerLiveCount() { return liveCount; }
