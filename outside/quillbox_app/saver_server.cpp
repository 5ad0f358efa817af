// The exports of the ArticleSaver library: the class object for CoCreateInstance, unloading, and
// self-registration.
#include "outside/quillbox_app/article_saver.h"
#include "outside/quillbox_app/saver_registration.h"
#include "platform/com/class_factory.h"
#include "platform/folders/folders.h"

#include <atomic>

#define QBX_EXPORT extern "C" __attribute__((visibility("default")))

namespace qbx::saver {
namespace {

std::atomic<long> g_locks{0};

class SaverFactory final : public IClassFactory {
 public:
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
  // One static class object for the library's life.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }

  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    return CreateUnaggregated<ArticleSaver>(outer, riid, object);
  }
  HRESULT LockServer(BOOL lock) override {
    if (lock) ++g_locks;
    else --g_locks;
    return S_OK;
  }
};

SaverFactory g_factory;

}  // namespace
}  // namespace qbx::saver

QBX_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!(clsid == CLSID_ArticleSaver)) return CLASS_E_CLASSNOTAVAILABLE;
  return qbx::saver::g_factory.QueryInterface(riid, object);
}

QBX_EXPORT HRESULT DllCanUnloadNow() {
  return qbx::saver::ArticleSaver::LiveObjects() == 0 && qbx::saver::g_locks == 0 ? S_OK : S_FALSE;
}

QBX_EXPORT HRESULT DllRegisterServer() {
  const std::string self = ModuleFile(reinterpret_cast<const void*>(&DllRegisterServer));
  if (self.empty()) return E_FAIL;
  return qbx::saver::RegisterArticleSaver(self) ? S_OK : E_FAIL;
}

QBX_EXPORT HRESULT DllUnregisterServer() {
  return qbx::saver::UnregisterArticleSaver() ? S_OK : E_FAIL;
}
