// The library's four exports. Nothing else is exported (exports.map).
#include "browser_toolbar/panel_band/panel_band.h"
#include "browser_toolbar/server/band_classes.h"
#include "browser_toolbar/server/module_counts.h"
#include "browser_toolbar/server/registration.h"
#include "browser_toolbar/taskbar_band/taskbar_band.h"
#include "browser_toolbar/toolbar_band/toolbar_band.h"
#include "platform/com/class_factory.h"
#include "platform/com/com_runtime.h"
#include "platform/folders/folders.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The server's own factory answers LockServer with E_NOTIMPL: a lock never keeps the library
// loaded, only live objects (the factories among them) do.
const qbx::com::ServedClass kBandClasses[] = {
    qbx::com::Serve<PanelBand>(CLSID_PanelBand),
    qbx::com::Serve<TaskbarBand>(CLSID_TaskbarBand),
    qbx::com::Serve<ToolbarBand>(CLSID_ToolbarBand),
};

}  // namespace

EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  return qbx::com::GetClassObject(ModuleCounts(), kBandClasses, clsid, riid, object,
                                  qbx::com::LockServerAnswer::kNotImplemented);
}

EXPORT HRESULT DllCanUnloadNow() { return ModuleCounts().CanUnloadNow(); }

EXPORT HRESULT DllRegisterServer() {
  const std::string path = ModuleFile(reinterpret_cast<const void*>(&DllRegisterServer));
  if (path.empty() || path.size() >= MAX_PATH) return SELFREG_E_CLASS;
  return RegisterBandClasses(path);
}

EXPORT HRESULT DllUnregisterServer() { return UnregisterBandClasses(); }
