#include "page_fetcher/saver_creation.h"

#include "outside/quillbox_app/article_saver_interface.h"
#include "platform/module/module.h"
#include "platform/registry/registry.h"

#include <string>

// The standard class factory's table. Outside any anonymous namespace on purpose: with no class
// derived from it in sight, the compiler would otherwise take every call for the pure one.
class IFetchlingClassFactory : public IUnknown {
 public:
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;

 protected:
  ~IFetchlingClassFactory() = default;
};

namespace {

constexpr IID kIidClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);

std::string RegisteredServer(const CLSID& clsid) {
  const std::string subkey = "CLSID\\" + GuidText(clsid) + "\\InprocServer32";
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, subkey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return {};
  }
  char buffer[1024] = {};
  DWORD size = sizeof buffer - 1;
  DWORD type = 0;
  const LONG result =
      RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  return result == ERROR_SUCCESS && type == REG_SZ ? std::string(buffer) : std::string();
}

}  // namespace

IArticleSaver* CreateArticleSaver() {
  const std::string library = RegisteredServer(CLSID_ArticleSaver);
  if (library.empty()) return nullptr;
  // The library stays loaded until the program ends: objects it made may outlive this call.
  HMODULE module = LoadLibrary(library.c_str());
  if (!module) return nullptr;
  auto getClassObject = reinterpret_cast<GetClassObject>(GetProcAddress(module, "DllGetClassObject"));
  if (!getClassObject) return nullptr;
  IFetchlingClassFactory* factory = nullptr;
  if (FAILED(getClassObject(CLSID_ArticleSaver, kIidClassFactory,
                            reinterpret_cast<void**>(&factory))) ||
      !factory) {
    return nullptr;
  }
  IArticleSaver* saver = nullptr;
  const HRESULT created =
      factory->CreateInstance(nullptr, IID_IArticleSaver, reinterpret_cast<void**>(&saver));
  factory->Release();
  return SUCCEEDED(created) ? saver : nullptr;
}
