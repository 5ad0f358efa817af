/*
 * Turns a class id into an object: the registry gives the library's path, the library is loaded
 * once and kept in a process-wide map, and its DllGetClassObject supplies the factory that
 * CoCreateInstance uses. The categories manager is built in and skips both registry and library.
 * The map is guarded by librariesMutex, while the initialization counts belong to each thread and
 * are not checked before creating an object. When a thread's count returns to zero, the map is
 * swept for libraries that agree to go.
 */
#include "platform/com/com_runtime.h"

#include "platform/com/com_ptr.h"
#include "platform/com/component_categories.h"
#include "platform/module/module.h"
#include "platform/registry/registry.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

thread_local int comInitializations = 0;
thread_local int oleInitializations = 0;

std::mutex librariesMutex;
// Libraries stay loaded while objects of them may live; CoFreeUnusedLibraries asks them.
std::map<std::string, HMODULE>& Libraries() {
  // Never deleted, so the map remains usable while static objects are being destroyed at exit.
  static auto* libraries = new std::map<std::string, HMODULE>;
  return *libraries;
}

bool InprocServerPath(REFCLSID clsid, std::string* path) {
  const std::string subkey = "CLSID\\" + GuidText(clsid) + "\\InprocServer32";
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, subkey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  DWORD type = 0;
  DWORD size = 0;
  LONG status = RegQueryValueEx(key, nullptr, nullptr, &type, nullptr, &size);
  // One zero byte more than the reported size ends the text even if the stored value has no
  // terminator: a size of 10 gets 11 bytes.
  std::vector<BYTE> data(size + 1, 0);
  if (status == ERROR_SUCCESS && type == REG_SZ) {
    status = RegQueryValueEx(key, nullptr, nullptr, &type, data.data(), &size);
  }
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ) return false;
  *path = reinterpret_cast<const char*>(data.data());
  return !path->empty();
}

HRESULT LoadServer(const std::string& path, HMODULE* module) {
  // Held across both lookup and load, so two threads asking for the same path cannot each load it;
  // every map entry stands for one LoadLibrary and gets one FreeLibrary.
  std::lock_guard lock(librariesMutex);
  auto& libraries = Libraries();
  if (const auto found = libraries.find(path); found != libraries.end()) {
    *module = found->second;
    return S_OK;
  }
  HMODULE loaded = LoadLibrary(path.c_str());
  if (!loaded) return HRESULT_FROM_WIN32(GetLastError());
  libraries.emplace(path, loaded);
  *module = loaded;
  return S_OK;
}

}  // namespace

HRESULT CoInitialize(void*) { return comInitializations++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
  if (comInitializations == 0) return;
  if (--comInitializations == 0) CoFreeUnusedLibraries();
}

HRESULT OleInitialize(void*) {
  CoInitialize(nullptr);
  // The answer follows the OLE count alone: after an earlier CoInitialize, the first OleInitialize
  // of a thread still returns S_OK.
  return oleInitializations++ == 0 ? S_OK : S_FALSE;
}

void OleUninitialize() {
  if (oleInitializations == 0) return;
  --oleInitializations;
  CoUninitialize();
}

int ComInitializationCount() { return comInitializations; }

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // CLSCTX_ALL passes, as 0x17 & 0x3 is 0x3; CLSCTX_LOCAL_SERVER alone gives 0x4 & 0x3 = 0 and is
  // refused.
  if ((context & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)) == 0) return REGDB_E_CLASSNOTREG;
  std::string path;
  if (!InprocServerPath(clsid, &path)) return REGDB_E_CLASSNOTREG;
  HMODULE module = nullptr;
  if (const HRESULT loaded = LoadServer(path, &module); FAILED(loaded)) return loaded;
  const auto getClassObject =
      reinterpret_cast<DllGetClassObjectFunction>(GetProcAddress(module, "DllGetClassObject"));
  if (!getClassObject) return CO_E_ERRORINDLL;
  const HRESULT result = getClassObject(clsid, riid, object);
  if (FAILED(result)) *object = nullptr;
  return result;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid,
                         void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // Tested before the context and the registry, so neither can make this class unavailable.
  if (clsid == CLSID_StdComponentCategoriesMgr) {
    return CreateStdComponentCategoriesManager(outer, riid, object);
  }
  ComPtr<IClassFactory> factory;
  const HRESULT got = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, factory.PutVoid());
  if (FAILED(got)) return got;
  if (!factory) return E_UNEXPECTED;
  const HRESULT created = factory->CreateInstance(outer, riid, object);
  if (FAILED(created)) *object = nullptr;
  return created;
}

void CoFreeUnusedLibraries() {
  std::lock_guard lock(librariesMutex);
  auto& libraries = Libraries();
  for (auto it = libraries.begin(); it != libraries.end();) {
    const auto canUnloadNow =
        reinterpret_cast<DllCanUnloadNowFunction>(GetProcAddress(it->second, "DllCanUnloadNow"));
    // A library without this export stays loaded, since it has no way to say that its objects are
    // gone.
    if (canUnloadNow && canUnloadNow() == S_OK) {
      FreeLibrary(it->second);
      it = libraries.erase(it);
    } else {
      ++it;
    }
  }
}
