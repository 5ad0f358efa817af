// The exports of the ArticleSaver library: the class object for CoCreateInstance, unloading, and
// self-registration.
#include "outside/quillbox_app/article_saver.h"
#include "outside/quillbox_app/saver_registration.h"
#include "platform/com/inproc_server.h"
#include "platform/folders/folders.h"


#define QBX_EXPORT extern "C" __attribute__((visibility("default")))

QBX_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  // Built on the first call and kept, so later requests use the same table.
  static const qbx::com::ServedClass kClasses[] = {
      qbx::com::Serve<qbx::saver::ArticleSaver>(CLSID_ArticleSaver)};
  return qbx::com::GetClassObject(qbx::saver::SaverServerCounts(), kClasses, clsid, riid, object);
}

// Asks the same counts that DllGetClassObject hands to GetClassObject.
QBX_EXPORT HRESULT DllCanUnloadNow() { return qbx::saver::SaverServerCounts().CanUnloadNow(); }

QBX_EXPORT HRESULT DllRegisterServer() {
  // The function's own address identifies the module holding it, which gives the library's path
  // rather than that of the process that loaded it.
  const std::string self = ModuleFile(reinterpret_cast<const void*>(&DllRegisterServer));
  if (self.empty()) return E_FAIL;
  return qbx::saver::RegisterArticleSaver(self) ? S_OK : E_FAIL;
}

QBX_EXPORT HRESULT DllUnregisterServer() {
  // Also succeeds when the class was not registered.
  return qbx::saver::UnregisterArticleSaver() ? S_OK : E_FAIL;
}
