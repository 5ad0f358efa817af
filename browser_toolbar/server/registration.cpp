/*
 * Writes and removes the registry entries through which COM, the shell and the browser find the
 * three bands. Each band gets a class key naming the module; the panel and taskbar bands then join
 * a component category, while the toolbar band is listed under the browser's own key. Both public
 * functions run their steps in a fixed order, and a reported failure ends the sequence with the
 * earlier steps left in place.
 */
#include "browser_toolbar/server/registration.h"

#include "browser_toolbar/server/band_classes.h"
#include "platform/com/band_interfaces.h"
#include "platform/com/com_ptr.h"
#include "platform/com/com_runtime.h"
#include "platform/com/component_categories.h"
#include "platform/registry/registry.h"
#include "shared_capture/settings/settings.h"

namespace {

// Creates the key when it does not exist yet. A null name writes the key's default value.
bool WriteClassValue(const std::string& subkey, const char* name, const std::string& data) {
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CLASSES_ROOT, subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                     KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // The size of a REG_SZ value includes the closing zero: "Apartment" has 9 characters and is
  // stored as 10 bytes.
  const LONG written = RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                     static_cast<DWORD>(data.size() + 1));
  RegCloseKey(key);
  return written == ERROR_SUCCESS;
}

bool RegisterClassKeys(REFCLSID clsid, const std::string& modulePath) {
  const std::string classKey = "CLSID\\" + GuidText(clsid);
  const std::string serverKey = classKey + "\\InprocServer32";
  // The class key must come out complete for success, as COM reads the module path and the
  // threading model from the InprocServer32 subkey.
  return WriteClassValue(classKey, nullptr, kBandDisplayName) &&
         WriteClassValue(serverKey, nullptr, modulePath) &&
         WriteClassValue(serverKey, "ThreadingModel", "Apartment");
}

bool ChangeCategory(REFCLSID clsid, const CATID& category, bool add) {
  CoInitialize(nullptr);
  HRESULT result;
  {
    // The inner block makes the pointer release the category manager before CoUninitialize, after
    // which its code may already be unloaded.
    ComPtr<ICatRegister> categories;
    result = CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                              IID_ICatRegister, categories.PutVoid());
    if (SUCCEEDED(result)) {
      CATID listed[1] = {category};
      result = add ? categories->RegisterClassImplCategories(clsid, 1, listed)
                   : categories->UnRegisterClassImplCategories(clsid, 1, listed);
    }
  }
  CoUninitialize();
  return SUCCEEDED(result);
}

bool RegisterToolbarValue() {
  const BYTE zeros[4] = {0, 0, 0, 0};
  // The class identifier is the name of the value, so registering again overwrites the same entry
  // instead of adding a second one.
  return WriteRegBinary(HKEY_LOCAL_MACHINE, kBrowserToolbarKey, GuidToText(CLSID_ToolbarBand).c_str(),
                        zeros, sizeof zeros) != FALSE;
}

bool RemoveToolbarValue() {
  return SHDeleteValue(HKEY_LOCAL_MACHINE, kBrowserToolbarKey,
                       GuidToText(CLSID_ToolbarBand).c_str()) == ERROR_SUCCESS;
}

void DeleteClassTree(REFCLSID clsid) {
  // Removes the class key together with its subkeys, InprocServer32 among them. No result is
  // passed on.
  SHDeleteKey(HKEY_CLASSES_ROOT, ("CLSID\\" + GuidText(clsid)).c_str());
}

}  // namespace

HRESULT RegisterBandClasses(const std::string& modulePath) {
  const bool registered = RegisterClassKeys(CLSID_PanelBand, modulePath) &&
                          ChangeCategory(CLSID_PanelBand, CATID_InfoBand, true) &&
                          RegisterClassKeys(CLSID_TaskbarBand, modulePath) &&
                          ChangeCategory(CLSID_TaskbarBand, CATID_DeskBand, true) &&
                          RegisterClassKeys(CLSID_ToolbarBand, modulePath) &&
                          RegisterToolbarValue();
  return registered ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterBandClasses() {
  // The category goes first because its entry lies beneath the class key, which the next step
  // deletes.
  if (!ChangeCategory(CLSID_PanelBand, CATID_InfoBand, false)) return SELFREG_E_CLASS;
  DeleteClassTree(CLSID_PanelBand);
  if (!ChangeCategory(CLSID_TaskbarBand, CATID_DeskBand, false)) return SELFREG_E_CLASS;
  DeleteClassTree(CLSID_TaskbarBand);
  DeleteClassTree(CLSID_ToolbarBand);
  // The class deletions report nothing, so at this point the result depends on the toolbar value
  // alone.
  return RemoveToolbarValue() ? S_OK : SELFREG_E_CLASS;
}
